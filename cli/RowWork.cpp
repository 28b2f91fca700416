/*
 * Multiplies a picture's pixel count by a price for each pixel. RowWorkOf fills in the size and
 * takes the price from CostOf, measuring the text when a margin is given; Units() and Text() then
 * need only those three numbers.
 */
#include "cli/RowWork.h"

#include "platform/Canvas.h"

#include <algorithm>
#include <limits>

namespace {

int32_t CostOf(const TDesign& Design, const TRenderSettings& Settings) {
    const int32_t Samples = ScaleOf(Settings.Quality) * ScaleOf(Settings.Quality);
    int32_t Cost = 1 + Samples;
    // With 16 samples, stroke and glow give 1 + 16 + 8 = 25, or 50 when transparent.
    for (const bool Style : {Design.Stroke, Design.Glow, Design.InnerShadow, Design.Bevel})
        Cost += Style ? 4 : 0;
    Cost += Design.Shadow ? 2 : 0;
    Cost += Design.Blur > 0 ? 2 : 0;
    return Design.Transparent || Settings.FitMargin ? 2 * Cost : Cost;
}

} // namespace

int64_t TRowWork::Units() const {
    const int64_t Pixels = Width * Height;
    // Dividing first tests for overflow without causing it; a product too large becomes the
    // highest value, still over a smaller budget.
    if (Cost > 0 && Pixels > std::numeric_limits<int64_t>::max() / Cost)
        return std::numeric_limits<int64_t>::max();
    return Pixels * Cost;
}

QString TRowWork::Text() const {
    return QStringLiteral("%1 x %2 pixels, %3 units a pixel: %4 million units")
        .arg(Width)
        .arg(Height)
        .arg(Cost)
        .arg(Millions());
}

TRowWork RowWorkOf(const TDesign& Design, const TRenderSettings& Settings) {
    TRowWork Work;
    Work.Cost = CostOf(Design, Settings);
    if (Settings.FitMargin) {
        const TSize Box = DesignTextBox(Design, Settings);
        if (Box.cx >= TextTooWide || Box.cy >= TextTooWide)
            return TRowWork{};
        // Margin 10 at scale 2 adds 2 * (10 + 16) * 2 = 104.
        const int64_t Edge = 2 * (int64_t(std::max(*Settings.FitMargin, 0)) + 16) * Settings.Scale;
        Work.Width = std::max<int64_t>(Box.cx, 1) + Edge;
        Work.Height = std::max<int64_t>(Box.cy, 1) + Edge;
    } else {
        Work.Width = int64_t(Settings.Width) * Settings.Scale;
        Work.Height = int64_t(Settings.Height) * Settings.Scale;
    }
    return Work;
}
