// A command line that cannot be used; the message is one line for the user.
#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

class EUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raises EUsageError with Message.
[[noreturn]] void Usage(const QString& Message);

// Text as a whole number from Low to High, the value of --Option; anything
// else raises EUsageError saying what is wrong.
int WholeArgument(const QString& Option, const QString& Text, int Low, int High);

// The index in Names of Text (blanks around it and case ignored, "center" read
// as "centre"), the value of --Option; anything else raises EUsageError
// naming the choices.
int ChoiceArgument(const QString& Option, const QString& Text, const QStringList& Names);
