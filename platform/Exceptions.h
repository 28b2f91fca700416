// The platform's exception classes. Each carries the message text the user sees.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& Message) : std::runtime_error(Message) {}
    std::string Message() const { return what(); }
};

// A persistent object was asked to copy from an object it cannot copy.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A picture file that cannot be read, or an operation a graphic does not support.
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

class EInvalidGraphicOperation : public Exception {
public:
    using Exception::Exception;
};

// A bitmap or font that could not be created.
class EOutOfResources : public Exception {
public:
    using Exception::Exception;
};

// A file that could not be created or written, and one that could not be opened.
class EFCreateError : public Exception {
public:
    using Exception::Exception;
    EFCreateError(const std::string& Message, std::string Reason)
        : Exception(Message), FReason(std::move(Reason)) {}
    // Why, without the file's name.
    const std::string& Reason() const { return FReason; }

private:
    std::string FReason;
};

class EWriteError : public Exception {
public:
    using Exception::Exception;
};

class EFOpenError : public Exception {
public:
    using Exception::Exception;
    EFOpenError(const std::string& Message, std::string Reason)
        : Exception(Message), FReason(std::move(Reason)) {}
    // Why, without the file's name, as a clause ("it is a folder").
    const std::string& Reason() const { return FReason; }

private:
    std::string FReason;
};
