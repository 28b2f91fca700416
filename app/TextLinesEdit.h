// TTextLinesEdit: the design's text, a few lines tall. Enter starts a new line
// (up to the design's 20); line breaks that arrive by pasting or dropping keep
// their lines, whatever their kind (CR LF, CR, LF, the Unicode separators), and
// the breaks past the twentieth line become blanks, so nothing typed is lost
// and what the edit shows, what the preview draws and what a save stores are
// one text. Reaching the limit is announced, so the window can say why Enter
// did nothing. Tab moves on to the next control.
#pragma once

#include <QPlainTextEdit>

class TTextLinesEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TTextLinesEdit(QWidget* Parent = nullptr);

    // The lines joined by line feeds.
    QString text() const;
    // Replaces the text, with the cursor at its end.
    void setText(const QString& Text);
    int cursorPosition() const;

    // Text with its line breaks as line feeds, at most Lines lines: the
    // breaks past that become blanks. Other control characters become blanks
    // too. Cursor, if given, follows the characters it stood after; Joined,
    // if given, says whether breaks past the limit became blanks.
    static QString Normalized(const QString& Text, int Lines, int* Cursor = nullptr,
                              bool* Joined = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The design's last line was reached: Enter was pressed on it (Joined
    // false), or more lines arrived and those past it were joined to it.
    void LineLimitReached(bool Joined);

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void insertFromMimeData(const QMimeData* Source) override;

private:
    // Keeps the text within the rules after any change.
    void Tidy();
    int VisibleLines() const { return 2; }

    bool FTidying = false;
};
