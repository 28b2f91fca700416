#include "app/TextLinesEdit.h"

#include "document/TextLines.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <limits>

namespace {

bool IsBreak(QChar C) {
    return C == u'\n' || C == u'\r' || C == QChar::LineSeparator ||
           C == QChar::ParagraphSeparator || C == QChar(0x0085) || C == u'\v' || C == u'\f';
}

} // namespace

TTextLinesEdit::TTextLinesEdit(QWidget* Parent) : QPlainTextEdit(Parent) {
    setTabChangesFocus(true);
    // At least its lines; taller when the window has room.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setUndoRedoEnabled(false); // the design's own undo covers the text
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Connected first, so the text is tidy before any other receiver sees it.
    connect(this, &QPlainTextEdit::textChanged, this, &TTextLinesEdit::Tidy);
}

QString TTextLinesEdit::Normalized(const QString& Text, int Lines, int* Cursor, bool* Joined) {
    QString Result;
    Result.reserve(Text.size());
    const int At = Cursor != nullptr ? *Cursor : 0;
    int Dropped = 0;
    int Breaks = 0;
    for (qsizetype I = 0; I < Text.size(); ++I) {
        const QChar C = Text[I];
        if (C == u'\r' && I + 1 < Text.size() && Text[I + 1] == u'\n') {
            if (I < At)
                ++Dropped;
            continue; // the LF that follows is the break
        }
        if (IsBreak(C))
            Result += ++Breaks < Lines ? QChar(u'\n') : QChar(u' ');
        else if (C.category() == QChar::Other_Control || C == u'\t')
            Result += QChar(u' ');
        else
            Result += C;
    }
    if (Cursor != nullptr)
        *Cursor = At - Dropped;
    if (Joined != nullptr)
        *Joined = Breaks >= Lines;
    return Result;
}

QString TTextLinesEdit::text() const {
    // The raw text keeps no-break spaces, which toPlainText() would make blanks.
    QString Text = document()->toRawText();
    for (QChar& C : Text)
        if (C == QChar::ParagraphSeparator || C == QChar::LineSeparator)
            C = u'\n';
    return Text;
}

void TTextLinesEdit::setText(const QString& Text) {
    setPlainText(Normalized(Text, int(MaxTextLines)));
    moveCursor(QTextCursor::End);
}

int TTextLinesEdit::cursorPosition() const {
    return textCursor().position();
}

void TTextLinesEdit::Tidy() {
    if (FTidying)
        return;
    const QString Text = text();
    int Cursor = cursorPosition();
    bool Joined = false;
    const QString Tidy = Normalized(Text, int(MaxTextLines), &Cursor, &Joined);
    if (Tidy == Text)
        return;
    FTidying = true;
    QTextCursor Edit(document());
    Edit.select(QTextCursor::Document);
    Edit.insertText(Tidy);
    Edit.setPosition(std::min<int>(Cursor, int(Tidy.size())));
    setTextCursor(Edit);
    FTidying = false;
    if (Joined)
        emit LineLimitReached(true);
}

void TTextLinesEdit::keyPressEvent(QKeyEvent* Event) {
    const bool Enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
    if (Enter && (Event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0) {
        // One kind of break, and none past the last line a design holds.
        if (document()->blockCount() < int(MaxTextLines))
            textCursor().insertText(QStringLiteral("\n"));
        else
            emit LineLimitReached(false);
        Event->accept();
        ensureCursorVisible();
        return;
    }
    QPlainTextEdit::keyPressEvent(Event);
}

void TTextLinesEdit::insertFromMimeData(const QMimeData* Source) {
    if (Source == nullptr || !Source->hasText())
        return;
    // Every kind of break as a line feed; Tidy then keeps the lines within
    // the limit before anyone hears of the change.
    textCursor().insertText(Normalized(Source->text(), std::numeric_limits<int>::max()));
    ensureCursorVisible();
}

QSize TTextLinesEdit::sizeHint() const {
    const QMargins Frame = contentsMargins();
    // QPlainTextEdit lays a line out a pixel taller than the font's spacing.
    const int Height = (fontMetrics().lineSpacing() + 1) * VisibleLines() +
                       int(2 * document()->documentMargin()) + Frame.top() + Frame.bottom();
    return QSize(QPlainTextEdit::sizeHint().width(), Height);
}

QSize TTextLinesEdit::minimumSizeHint() const {
    return QSize(QPlainTextEdit::minimumSizeHint().width(), sizeHint().height());
}
