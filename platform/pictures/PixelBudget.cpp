/*
 * Refuses pictures over a pixel limit by throwing, and words byte counts for messages. A picture
 * exactly at the limit passes: 8192 x 8192 is 1 << 26.
 */
#include "platform/pictures/PixelBudget.h"

#include "platform/Exceptions.h"

void CheckPixelBudget(int64_t Width, int64_t Height, const std::string& What, int64_t Limit) {
    // Each side is bounded first, so that the product cannot overflow.
    if (Width <= Limit && Height <= Limit && Width * Height <= Limit)
        return;
    throw EOutOfResources(What + " would be " + std::to_string(Width) + " x " +
                          std::to_string(Height) + " pixels; at most " +
                          std::to_string(Limit >> 20) + " million pixels are drawn.");
}

std::string MegabytesText(int64_t Bytes) {
    if (Bytes >= (int64_t(10) << 30))
        return std::to_string(Bytes >> 30) + " GB";
    if (Bytes >= (int64_t(1) << 30))
        return std::to_string(Bytes >> 30) + "." +
               std::to_string(((Bytes >> 20) & 1023) * 10 / 1024) + " GB";
    if (Bytes >= (int64_t(1) << 20))
        return std::to_string(Bytes >> 20) + " MB";
    return std::to_string((Bytes + 1023) >> 10) + " KB";
}
