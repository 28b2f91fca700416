/*
 * Accepts a picture when both sides are within the limit, a side equal to it included, and
 * otherwise throws with the format, limit and actual size in the message.
 */
#include "platform/pictures/FormatLimits.h"

#include "platform/Exceptions.h"

#include <string>

void CheckFormatSize(const char* Format, int64_t Width, int64_t Height, int64_t MaxSide) {
    if (Width <= MaxSide && Height <= MaxSide)
        return;
    const std::string Name(Format);
    const std::string Side = std::to_string(MaxSide);
    throw EInvalidGraphicOperation(Name + ": a " + Name + " picture is at most " + Side + " x " +
                                   Side + " pixels; this one is " + std::to_string(Width) + " x " +
                                   std::to_string(Height) + ".");
}
