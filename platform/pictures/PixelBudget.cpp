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
