// The engine's own exceptions, with their fixed messages.
#pragma once

#include "platform/Exceptions.h"

class EInvalidLine : public Exception {
public:
    EInvalidLine() : Exception("Invalid line!") {}
};

class EInvalidForeBmp : public Exception {
public:
    EInvalidForeBmp() : Exception("Invalid foreground bitmap!") {}
};

// A text whose supersampled raster or coverage mask would pass the engine's
// pixel budget; refused before any of it is allocated or drawn.
class ETextTooLarge : public Exception {
public:
    ETextTooLarge() : Exception("The text is too large to draw at this size.") {}
};
