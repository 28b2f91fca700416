// What drawing an SVG picture costs, estimated from its elements before Qt's
// SVG module sees them. Measured on Qt's scanline fill, an edge costs about
// the box it spans (width times height in pixels: a path of long slanted
// criss-crossing edges is the worst case, about 40 ns a pixel of box, while
// upright and level edges cost almost nothing); a dashed stroke becomes one
// piece per dash; a <use> draws its target once more; embedded pictures are
// decoded whole. The estimate is in pixels of the picture's own size and errs
// high: curves count their control polygons, arcs their whole ellipse,
// every shape counts as filled and stroked, transforms count their largest
// stretch.
#pragma once

#include <QHash>
#include <QString>
#include <QStringView>
#include <QXmlStreamAttributes>

#include <cstdint>
#include <vector>

// Beyond this the picture would take more than a few seconds to draw: refused.
constexpr double MaxSvgDrawWork = double(int64_t(1) << 27);
// Pieces of dashed strokes, and numbers in path data and point lists.
constexpr double MaxSvgDashes = 1 << 20;
constexpr int64_t MaxSvgPoints = int64_t(1) << 20;

class TSvgCost {
public:
    // Each start tag in document order, and the matching end tag.
    void Enter(QStringView Name, const QXmlStreamAttributes& Attributes);
    void Leave();
    // The text of a <style> element: a dash pattern in it may apply anywhere.
    void StyleSheet(QStringView Css);
    // An embedded picture of Width x Height pixels.
    void Embedded(int64_t Width, int64_t Height);

    // Why the picture costs too much to draw; empty when it does not.
    QString Problem() const;

private:
    struct TFrame {
        double Scale = 1;      // user units of this element in the picture's pixels
        double DashPeriod = 0; // inherited stroke-dasharray period, 0: solid
        int Begin = 0;         // the first element of this one's subtree
        QString Id;
    };
    struct TUse {
        QString Target;
        double Scale;
    };
    void AddShape(QStringView Name, const QXmlStreamAttributes& Attributes, const TFrame& Frame);

    std::vector<TFrame> FStack;
    std::vector<double> FWorkBefore{0}; // prefix sums of each element's own work
    std::vector<bool> FIsUse;
    QHash<QString, std::pair<int, int>> FRanges; // an id's subtree, [first, last)
    std::vector<TUse> FUses;
    double FSheetDashPeriod = 0;
    double FDashes = 0;
    int64_t FPoints = 0;
    int64_t FEmbeddedPixels = 0;
};
