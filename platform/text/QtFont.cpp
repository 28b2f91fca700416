#include "platform/text/QtFont.h"

#include "platform/Canvas.h"

#include <QFontMetrics>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int DefaultPixelSize = 16; // 12 points at 96 pixels per inch
constexpr int MaxPixelSize = 32767;

int ClampPixelSize(double Pixels) {
    return static_cast<int>(std::clamp(std::round(Pixels), 1.0, double(MaxPixelSize)));
}

// A positive height asks for the cell height (ascent + descent), so scale the
// em size by the face's ratio of cell to em.
int PixelSizeFor(QFont Font, int32_t Height) {
    if (Height < 0)
        return ClampPixelSize(-double(Height));
    if (Height == 0)
        return DefaultPixelSize;
    constexpr int Probe = 1000;
    Font.setPixelSize(Probe);
    const double Cell = QFontMetricsF(Font).height();
    return ClampPixelSize(Cell > 0 ? double(Height) * Probe / Cell : double(Height));
}

} // namespace

QString ToQString(const UnicodeString& Text) {
    return QString::fromStdU16String(Text);
}

UnicodeString FromQString(const QString& Text) {
    return Text.toStdU16String();
}

std::string ToUtf8(const UnicodeString& Text) {
    return ToQString(Text).toStdString();
}

UnicodeString FromUtf8(const std::string& Text) {
    return FromQString(QString::fromStdString(Text));
}

QFont ToQFont(const TLogFont& LogFont) {
    QFont Font(ToQString(LogFont.FaceName));
    Font.setHintingPreference(QFont::PreferNoHinting);
    Font.setStyleStrategy(
        LogFont.Quality == NONANTIALIASED_QUALITY
            ? QFont::NoAntialias
            : QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    Font.setWeight(static_cast<QFont::Weight>(
        std::clamp(LogFont.Weight == 0 ? FW_NORMAL : LogFont.Weight, 1, 1000)));
    Font.setItalic(LogFont.Italic != 0);
    Font.setUnderline(LogFont.Underline != 0);
    Font.setStrikeOut(LogFont.StrikeOut != 0);
    Font.setPixelSize(PixelSizeFor(Font, LogFont.Height));
    if (LogFont.Width != 0) {
        const int Average = QFontMetrics(Font).averageCharWidth();
        if (Average > 0)
            Font.setStretch(std::clamp(
                static_cast<int>(std::lround(100.0 * std::abs(LogFont.Width) / Average)), 1, 4000));
    }
    return Font;
}

namespace {

// Qt adds advances in 26.6 fixed point, so a line past 2^25 pixels wraps
// round to a small or negative width. Below this the one measure is exact.
constexpr int64_t ExactAdvance = int64_t(1) << 24;

} // namespace

int32_t AdvanceOf(const QFontMetrics& Metrics, const QString& Text) {
    const int64_t Widest = std::max(Metrics.maxWidth(), 1);
    if (int64_t(Text.size()) * Widest < ExactAdvance)
        return Metrics.horizontalAdvance(Text);
    // Measured in pieces that cannot wrap, only to tell whether it is too wide.
    const qsizetype Piece = std::max<qsizetype>(1, qsizetype(ExactAdvance / Widest));
    int64_t Sum = 0;
    for (qsizetype At = 0; At < Text.size() && Sum < ExactAdvance; At += Piece)
        Sum += Metrics.horizontalAdvance(Text.mid(At, Piece));
    return Sum < ExactAdvance ? Metrics.horizontalAdvance(Text) : TextTooWide;
}
