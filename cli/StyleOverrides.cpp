/*
 * Parses the values of --stroke and --glow into overrides and lays them over a design. Parts left
 * out stay unset in the override, and ApplyTo then leaves the design's own value alone. Wrong
 * input ends in Usage, which throws, so a parser returns only complete, checked values.
 */
#include "cli/StyleOverrides.h"

#include "cli/UsageError.h"
#include "document/Design.h"
#include "document/DesignKeys.h"

#include <QStringList>

namespace {

TColor Colour(const QString& Option, const QString& Text) {
    const std::optional<TColor> Color = ParseColorArgument(Text);
    if (!Color)
        Usage(QStringLiteral("--%1: '%2' is not a colour (a name such as white, #RRGGBB, or "
                             "a number as in a design file)")
                  .arg(Option, Text));
    return *Color;
}

} // namespace

std::optional<TColor> ParseColorArgument(const QString& Text) {
    const QString Trimmed = Text.trimmed();
    bool Number = false;
    // A plain number is tried first: 255 is red, as blue lies in the high byte, and 16777216 is
    // one past the limit and gives nothing. Text that is no number, such as #FF0000, goes on to
    // ParseColorValue.
    const qlonglong Value = Trimmed.toLongLong(&Number);
    if (Number)
        return Value >= 0 && Value <= 0xFFFFFF ? std::optional<TColor>(TColor(Value))
                                               : std::nullopt;
    return ParseColorValue(Trimmed.toStdU16String());
}

TStrokeOverride ParseStrokeOverride(const QString& Text) {
    const QStringList Parts = Text.split(u',');
    if (Parts.size() > 3)
        Usage(QStringLiteral("--stroke: expected WIDTH[,COLOR[,outside|centre|inside]], not '%1'")
                  .arg(Text));
    TStrokeOverride Stroke;
    // Splitting gives at least one part even for an empty text, so Parts[0] exists and
    // WholeArgument refuses it when empty.
    Stroke.Width = WholeArgument(QStringLiteral("stroke"), Parts[0], 1, 64);
    // An empty colour can be skipped to reach the position: "4,,inside" gives width 4, no colour
    // and position 2.
    if (Parts.size() > 1 && !Parts[1].trimmed().isEmpty())
        Stroke.Color = Colour(QStringLiteral("stroke"), Parts[1]);
    // The position is the index in this list, so the order of the names must stay that of
    // TStrokeOverride::Position.
    if (Parts.size() > 2)
        Stroke.Position = ChoiceArgument(
            QStringLiteral("stroke"), Parts[2],
            {QStringLiteral("outside"), QStringLiteral("centre"), QStringLiteral("inside")});
    return Stroke;
}

TGlowOverride ParseGlowOverride(const QString& Text) {
    const QStringList Parts = Text.split(u',');
    if (Parts.size() > 2)
        Usage(QStringLiteral("--glow: expected SIZE[,COLOR], not '%1'").arg(Text));
    TGlowOverride Glow;
    // Size 0 is accepted, and ApplyTo still switches the glow on with it.
    Glow.Size = WholeArgument(QStringLiteral("glow"), Parts[0], 0, 100);
    if (Parts.size() > 1 && !Parts[1].trimmed().isEmpty())
        Glow.Color = Colour(QStringLiteral("glow"), Parts[1]);
    return Glow;
}

void TStyleOverrides::ApplyTo(TDesign& Design) const {
    if (Stroke) {
        Design.Stroke = true;
        Design.StrokeWidth = Stroke->Width;
        if (Stroke->Color)
            Design.StrokeColor = *Stroke->Color;
        if (Stroke->Position)
            Design.StrokePosition = *Stroke->Position;
    }
    if (Glow) {
        Design.Glow = true;
        Design.GlowSize = Glow->Size;
        if (Glow->Color)
            Design.GlowColor = *Glow->Color;
    }
}
