// A command line that cannot be used; the message is one line for the user.
#pragma once

#include <stdexcept>

class EUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
