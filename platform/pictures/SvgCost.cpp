#include "platform/pictures/SvgCost.h"

#include "platform/pictures/PixelBudget.h"

#include <QByteArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace {

// Reads numbers as SVG writes them ("1.5.5-2e3" is 1.5, .5, -2000), ignoring
// the C locale: separators are blanks and commas; a letter is handed to
// Command and a number to Number. Stops after Limit numbers.
template <class TCommand, class TNumber>
int64_t ScanNumbers(QStringView Text, int64_t Limit, TCommand Command, TNumber Number) {
    const QByteArray Bytes = Text.toLatin1();
    const char* At = Bytes.constData();
    const char* const End = At + Bytes.size();
    int64_t Count = 0;
    while (At < End && Count < Limit) {
        const char C = *At;
        if (C == ' ' || C == ',' || C == '\t' || C == '\n' || C == '\r') {
            ++At;
            continue;
        }
        if ((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z' && C != 'e')) {
            Command(C);
            ++At;
            continue;
        }
        if (C == '+')
            ++At;
        double Value = 0;
        const auto [Next, Error] = std::from_chars(At, End, Value);
        if (Error != std::errc() || Next == At) {
            ++At; // a stray character
            continue;
        }
        At = Next;
        ++Count;
        Number(std::isfinite(Value) ? Value : 0.0);
    }
    return Count;
}

double FirstNumber(QStringView Text) {
    double Result = 0;
    bool Seen = false;
    ScanNumbers(
        Text, 1, [](char) {}, [&](double Value) { Result = Value, Seen = true; });
    return Seen ? std::abs(Result) : 0;
}

// The most a transform list stretches a length (the Frobenius norm of each
// part's linear map, which bounds its largest stretch), capped.
double TransformScale(QStringView Transform) {
    double Scale = 1;
    qsizetype At = 0;
    while (At < Transform.size()) {
        const qsizetype Open = Transform.indexOf(u'(', At);
        const qsizetype Close = Open < 0 ? -1 : Transform.indexOf(u')', Open);
        if (Close < 0)
            break;
        const QString Name =
            Transform.mid(At, Open - At).trimmed().toString().remove(u',').trimmed();
        std::vector<double> Values;
        ScanNumbers(
            Transform.mid(Open + 1, Close - Open - 1), 6, [](char) {},
            [&](double Value) { Values.push_back(Value); });
        double Part = 1;
        if (Name == QLatin1String("matrix") && Values.size() >= 4)
            Part = std::hypot(std::hypot(Values[0], Values[1]), std::hypot(Values[2], Values[3]));
        else if (Name == QLatin1String("scale") && !Values.empty())
            Part =
                std::max(std::abs(Values[0]), std::abs(Values.size() > 1 ? Values[1] : Values[0]));
        else if ((Name == QLatin1String("skewX") || Name == QLatin1String("skewY")) &&
                 !Values.empty())
            Part = std::sqrt(2 + std::pow(std::tan(Values[0] * std::numbers::pi / 180), 2));
        Scale = std::min(Scale * std::max(Part, 1e-6), 1e6);
        At = Close + 1;
    }
    return Scale;
}

// The period of a dash pattern ("4 2" is 6, "3" is 6); 0 for none or an
// invalid one, which draws solid.
double DashPeriod(QStringView Pattern) {
    if (Pattern.trimmed() == QLatin1String("none"))
        return 0;
    double Sum = 0;
    int Count = 0;
    bool Negative = false;
    ScanNumbers(
        Pattern, 1024, [](char) {},
        [&](double Value) {
            Negative = Negative || Value < 0;
            Sum += Value;
            ++Count;
        });
    if (Negative || Count == 0 || !(Sum > 0))
        return 0;
    return Count % 2 == 1 ? 2 * Sum : Sum;
}

// The value of Property in a style attribute or sheet ("a: b; c: d").
QStringView StyleValue(QStringView Style, QLatin1String Property) {
    const qsizetype At = Style.indexOf(Property);
    if (At < 0)
        return {};
    const qsizetype Colon = Style.indexOf(u':', At + Property.size());
    if (Colon < 0)
        return {};
    qsizetype End = Colon + 1;
    while (End < Style.size() && Style[End] != u';' && Style[End] != u'}' && Style[End] != u'"')
        ++End;
    return Style.mid(Colon + 1, End - Colon - 1);
}

// The outline of path data: its length (control polygons for curves, the
// chord plus the whole ellipse for arcs) and the height it spans, in user units.
struct TOutline {
    double Length = 0;
    // The sum over its edges of the box each spans (width times height):
    // what Qt's scanline fill is measured to cost, a long slanted edge much,
    // an upright or level one almost nothing.
    double Spans = 0;
    int64_t Points = 0;
};

TOutline PathOutline(QStringView Data, int64_t Limit) {
    TOutline Outline;
    char Command = 0;
    double Params[7];
    int Have = 0;
    double X = 0, Y = 0, StartX = 0, StartY = 0;
    const auto Arity = [](char C) {
        switch (C | 0x20) {
        case 'm':
        case 'l':
        case 't':
            return 2;
        case 'h':
        case 'v':
            return 1;
        case 'c':
            return 6;
        case 's':
        case 'q':
            return 4;
        case 'a':
            return 7;
        default:
            return 0;
        }
    };
    const auto LineTo = [&](double ToX, double ToY) {
        Outline.Length += std::hypot(ToX - X, ToY - Y);
        Outline.Spans += std::abs(ToX - X) * std::abs(ToY - Y);
        X = ToX, Y = ToY;
        ++Outline.Points;
    };
    const auto Apply = [&] {
        const bool Relative = Command >= 'a';
        const double BaseX = Relative ? X : 0, BaseY = Relative ? Y : 0;
        switch (Command | 0x20) {
        case 'm':
            X = StartX = BaseX + Params[0], Y = StartY = BaseY + Params[1];
            Command = Relative ? 'l' : 'L'; // further pairs are lines
            break;
        case 'l':
        case 't':
            LineTo(BaseX + Params[0], BaseY + Params[1]);
            break;
        case 'h':
            LineTo(BaseX + Params[0], Y);
            break;
        case 'v':
            LineTo(X, BaseY + Params[0]);
            break;
        case 'c':
        case 's':
        case 'q': {
            const int Pairs = Arity(Command) / 2;
            for (int P = 0; P < Pairs; ++P)
                LineTo(BaseX + Params[2 * P], BaseY + Params[2 * P + 1]);
            break;
        }
        case 'a':
            Outline.Length +=
                2 * std::numbers::pi * std::max(std::abs(Params[0]), std::abs(Params[1]));
            Outline.Spans += 4 * std::abs(Params[0]) * std::abs(Params[1]);
            LineTo(BaseX + Params[5], BaseY + Params[6]);
            break;
        }
    };
    ScanNumbers(
        Data, Limit,
        [&](char C) {
            Have = 0;
            if ((C | 0x20) == 'z') {
                LineTo(StartX, StartY);
                Command = 0;
                return;
            }
            Command = Arity(C) > 0 ? C : 0;
        },
        [&](double Value) {
            if (Command == 0)
                return;
            Params[Have++] = Value;
            if (Have == Arity(Command)) {
                Apply();
                Have = 0;
            }
        });
    return Outline;
}

double Attribute(const QXmlStreamAttributes& Attributes, QLatin1String Name) {
    return FirstNumber(Attributes.value(Name));
}

} // namespace

void TSvgCost::Enter(QStringView Name, const QXmlStreamAttributes& Attributes) {
    TFrame Frame;
    const int Index = int(FIsUse.size());
    Frame.Begin = Index;
    Frame.Id = Attributes.value(QLatin1String("id")).toString();
    if (FStack.empty()) {
        // The picture's pixels per user unit: its height over its viewBox's.
        std::vector<double> Box;
        ScanNumbers(
            Attributes.value(QLatin1String("viewBox")), 4, [](char) {},
            [&](double Value) { Box.push_back(Value); });
        const double Height = Attribute(Attributes, QLatin1String("height"));
        if (Box.size() == 4 && Box[2] > 0 && Box[3] > 0) {
            const double Width = Attribute(Attributes, QLatin1String("width"));
            Frame.Scale =
                std::max(Height > 0 ? Height / Box[3] : 1, Width > 0 ? Width / Box[2] : 1);
        }
    } else {
        Frame.Scale = FStack.back().Scale;
        Frame.DashPeriod = FStack.back().DashPeriod;
    }
    Frame.Scale =
        std::min(Frame.Scale * TransformScale(Attributes.value(QLatin1String("transform"))), 1e6);
    const QStringView Style = Attributes.value(QLatin1String("style"));
    QStringView Dashes = Attributes.value(QLatin1String("stroke-dasharray"));
    if (const QStringView InStyle = StyleValue(Style, QLatin1String("stroke-dasharray"));
        !InStyle.isEmpty())
        Dashes = InStyle;
    if (!Dashes.isEmpty())
        Frame.DashPeriod = DashPeriod(Dashes);

    const bool Use = Name == QLatin1String("use");
    FIsUse.push_back(Use);
    FWorkBefore.push_back(FWorkBefore.back());
    if (Use) {
        QStringView Target = Attributes.value(QLatin1String("href"));
        if (Target.isEmpty())
            Target = Attributes.value(QLatin1String("http://www.w3.org/1999/xlink"),
                                      QLatin1String("href"));
        if (Target.startsWith(u'#'))
            FUses.push_back(
                {Target.mid(1).toString(), FStack.empty() ? 1 : Frame.Scale / FStack.back().Scale});
    } else {
        AddShape(Name, Attributes, Frame);
    }
    FStack.push_back(std::move(Frame));
}

void TSvgCost::AddShape(QStringView Name, const QXmlStreamAttributes& Attributes,
                        const TFrame& Frame) {
    TOutline Outline;
    const auto A = [&](const char* Key) { return Attribute(Attributes, QLatin1String(Key)); };
    if (Name == QLatin1String("path")) {
        Outline =
            PathOutline(Attributes.value(QLatin1String("d")), 2 * (MaxSvgPoints - FPoints) + 2);
    } else if (Name == QLatin1String("polyline") || Name == QLatin1String("polygon")) {
        // A point list is path data of lines only.
        const QString Points = QStringLiteral("M") +
                               Attributes.value(QLatin1String("points")).toString() +
                               (Name == QLatin1String("polygon") ? QStringLiteral("z") : QString());
        Outline = PathOutline(Points, 2 * (MaxSvgPoints - FPoints) + 2);
    } else if (Name == QLatin1String("line")) {
        Outline.Length = std::hypot(A("x2") - A("x1"), A("y2") - A("y1"));
        Outline.Spans = std::abs(A("x2") - A("x1")) * std::abs(A("y2") - A("y1"));
    } else if (Name == QLatin1String("rect")) {
        Outline.Length = 2 * (A("width") + A("height"));
    } else if (Name == QLatin1String("circle")) {
        Outline.Length = 2 * std::numbers::pi * A("r");
        Outline.Spans = 4 * A("r") * A("r");
    } else if (Name == QLatin1String("ellipse")) {
        Outline.Length = 2 * std::numbers::pi * std::max(A("rx"), A("ry"));
        Outline.Spans = 4 * A("rx") * A("ry");
    } else {
        return;
    }
    FPoints += Outline.Points;
    const double Period = Frame.DashPeriod > 0 ? Frame.DashPeriod : FSheetDashPeriod;
    if (Period > 0)
        FDashes += Outline.Length / Period;
    // Filled and stroked: the outline counts twice, and each edge at least a pixel.
    FWorkBefore.back() += 2 * (Outline.Spans * Frame.Scale * Frame.Scale + double(Outline.Points));
}

void TSvgCost::Leave() {
    if (FStack.empty())
        return;
    const TFrame& Frame = FStack.back();
    if (!Frame.Id.isEmpty())
        FRanges.insert(Frame.Id, {Frame.Begin, int(FIsUse.size())});
    FStack.pop_back();
}

void TSvgCost::StyleSheet(QStringView Css) {
    // Which elements a rule selects is not worked out: the finest pattern
    // of the sheet is taken to apply to every shape without one of its own.
    qsizetype At = 0;
    while ((At = Css.indexOf(QLatin1String("stroke-dasharray"), At)) >= 0) {
        const double Period =
            DashPeriod(StyleValue(Css.mid(At), QLatin1String("stroke-dasharray")));
        if (Period > 0)
            FSheetDashPeriod = FSheetDashPeriod > 0 ? std::min(FSheetDashPeriod, Period) : Period;
        At += 16;
    }
}

void TSvgCost::Embedded(int64_t Width, int64_t Height) {
    FEmbeddedPixels += std::max<int64_t>(Width, 0) * std::max<int64_t>(Height, 0);
}

QString TSvgCost::Problem() const {
    if (FPoints >= MaxSvgPoints)
        return QStringLiteral("the SVG has more than %1 path points").arg(MaxSvgPoints);
    if (FEmbeddedPixels > MaxPicturePixels)
        return QStringLiteral("the SVG's embedded pictures hold more than %1 million pixels")
            .arg(MaxPicturePixels >> 20);
    double Work = FWorkBefore.back();
    std::vector<int> UsesBefore(FIsUse.size() + 1, 0);
    for (size_t I = 0; I < FIsUse.size(); ++I)
        UsesBefore[I + 1] = UsesBefore[I] + (FIsUse[I] ? 1 : 0);
    for (const TUse& Use : FUses) {
        const auto Range = FRanges.constFind(Use.Target);
        if (Range == FRanges.cend())
            continue;
        const auto [First, Last] = *Range;
        // A <use> of something holding a <use> can multiply without bound.
        if (UsesBefore[Last] != UsesBefore[First])
            return QStringLiteral("the SVG's <use> elements refer to others that hold <use> "
                                  "elements; such nested references are not read");
        Work += (FWorkBefore[Last] - FWorkBefore[First]) * std::max(1.0, Use.Scale * Use.Scale);
    }
    if (!(FDashes <= MaxSvgDashes))
        return QStringLiteral("the SVG's dashed strokes would make more than %1 dashes")
            .arg(qint64(MaxSvgDashes));
    // Absurd numbers in the file can make the estimate overflow to infinity or
    // become no number at all: both are too much, and neither is an integer.
    if (!(Work <= MaxSvgDrawWork))
        return QStringLiteral("the SVG would take too long to draw (its shapes' outlines "
                              "sweep %1 million pixels; at most %2 million are drawn)")
            .arg(qint64(std::isfinite(Work) ? std::min(Work / 1e6, 1e15) : 1e15))
            .arg(qint64(MaxSvgDrawWork / 1e6));
    return {};
}
