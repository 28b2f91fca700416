/*
 * Checks the values of command line options and reports a bad one by throwing EUsageError through
 * Usage. Since Usage never returns, the code after each check can rely on it.
 */
#include "cli/UsageError.h"

void Usage(const QString& Message) {
    throw EUsageError(Message.toStdString());
}

int ChoiceArgument(const QString& Option, const QString& Text, const QStringList& Names) {
    QString Name = Text.trimmed().toLower();
    if (Name == QLatin1String("center"))
        Name = QStringLiteral("centre");
    // The comparison is exact and Text is in lower case by now, so Names must be in lower case
    // too, with "centre" spelt so.
    const qsizetype Index = Names.indexOf(Name);
    if (Index < 0)
        Usage(QStringLiteral("--%1: '%2' is not one of %3")
                  .arg(Option, Text.trimmed(), Names.join(QLatin1String(", "))));
    return int(Index);
}

int WholeArgument(const QString& Option, const QString& Text, int Low, int High) {
    bool Valid = false;
    const int Value = Text.trimmed().toInt(&Valid);
    if (!Valid)
        Usage(QStringLiteral("--%1: '%2' is not a whole number").arg(Option, Text));
    // Both limits are allowed: with 1 to 64, 64 passes and 65 is refused.
    if (Value < Low || Value > High)
        Usage(QStringLiteral("--%1: %2 is out of range (%3 to %4)")
                  .arg(Option)
                  .arg(Value)
                  .arg(Low)
                  .arg(High));
    return Value;
}
