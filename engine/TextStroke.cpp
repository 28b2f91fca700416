#include "engine/TextStroke.h"

#include "engine/StyleShape.h"
#include "engine/TextMask.h"

#include <algorithm>
#include <utility>

TTextStroke::TTextStroke(TChangedProc ChangedProc) : TEnabledObject(std::move(ChangedProc)) {}

void TTextStroke::SetWidth(int32_t Value) {
    SetValue(FWidth, std::clamp(Value, 1, MaxWidth));
}

void TTextStroke::SetPosition(TStrokePosition Value) {
    SetValue(FPosition, Value <= spInside ? Value : spOutside);
}

void TTextStroke::SetAlpha(int32_t Value) {
    SetValue(FAlpha, uint8_t(std::clamp(Value, 0, 100)));
}

int32_t TTextStroke::Reach() const {
    switch (FPosition) {
    case spOutside:
        return FWidth;
    case spCentre:
        return (FWidth + 1) / 2;
    case spInside:
        break;
    }
    return 0;
}

void TTextStroke::Assign(const TPersistent* Source) {
    TEnabledObject::Assign(Source);
    if (const auto* Stroke = dynamic_cast<const TTextStroke*>(Source)) {
        FColor = Stroke->FColor;
        FWidth = Stroke->FWidth;
        FPosition = Stroke->FPosition;
        FAlpha = Stroke->FAlpha;
    }
}

void MakeStrokeLayer(TStyleShape& Shape, const TTextStroke& Stroke, int32_t Scale,
                     uint8_t FillAlpha, TTextMask& Layer) {
    SizeLayerToShape(Layer, Shape);
    const int32_t Width = Stroke.Width() * std::max(Scale, 1);
    const double Half = Stroke.Position() == spCentre ? Width / 2.0 : double(Width);
    const int32_t Reach = int32_t(std::ceil(Half)) + 1;
    const std::vector<uint8_t> Grown =
        CoverageByDistance(Reach, [&](double D) { return Half + 1 - D; });
    const std::vector<uint8_t> Shrunk =
        CoverageByDistance(Reach, [&](double D) { return D - Half; });
    const size_t Last = Grown.size() - 1;
    // Each position needs only the distances it reads.
    const TStrokePosition Position = Stroke.Position();
    const std::vector<uint32_t> None;
    const std::vector<uint32_t>& Out = Position != spInside ? Shape.ToInside(Reach) : None;
    const std::vector<uint32_t>& In = Position != spOutside ? Shape.ToOutside(Reach) : None;
    const uint32_t Alpha = std::min<uint32_t>(FillAlpha, 100);

    const TConstRasterView Coverage = Shape.Coverage();
    const TRasterView Target = Layer.View();
    const auto Look = [Last](const std::vector<uint8_t>& Table, uint32_t D2) {
        return uint32_t(Table[std::min<size_t>(D2, Last)]);
    };
    for (int32_t Y = 0; Y < Coverage.Height; ++Y) {
        const uint8_t* Cover = Coverage.Row(Y);
        const size_t First = size_t(Y) * size_t(Coverage.Width);
        uint8_t* Dest = Target.Row(Y);
        for (int32_t X = 0; X < Coverage.Width; ++X) {
            const uint32_t C = Cover[X];
            const bool Inside = C >= InsideThreshold;
            switch (Position) {
            case spOutside: {
                const uint32_t Wide = Inside ? 255 : std::max(Look(Grown, Out[First + X]), C);
                Dest[X] = uint8_t(Wide - C + (C * Alpha + 50) / 100);
                break;
            }
            case spCentre:
                Dest[X] = uint8_t(Inside ? 255 - Look(Shrunk, In[First + X])
                                         : std::max(Look(Grown, Out[First + X]), C));
                break;
            case spInside:
                Dest[X] =
                    uint8_t(Inside ? (C * (255 - Look(Shrunk, In[First + X])) + 127) / 255 : C);
                break;
            }
        }
    }
}
