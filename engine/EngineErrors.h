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
