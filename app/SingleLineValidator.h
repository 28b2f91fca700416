// TSingleLineValidator: keeps a line edit's text on one line. Line breaks that
// arrive by pasting (or any other way) become blanks in the edit itself, so
// that what it shows, what the preview draws and what a save stores are one text.
#pragma once

#include <QValidator>

class TSingleLineValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;

    // A CR LF pair is one break and becomes one blank.
    static QString Joined(const QString& Text, int* Cursor = nullptr);

    State validate(QString& Input, int& Position) const override;
};
