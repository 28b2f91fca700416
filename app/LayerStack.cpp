/*
 * Holds one whole design and the index of its selected layer, and computes new whole designs. Hold
 * takes a design in and returns what the form shows; Merged puts the form's values back into a
 * copy of the held one. The commands work on the design passed to them and leave the held one
 * alone, so a result takes effect only when it is given to Hold. Index 0 is the design itself and
 * index n is Layers[n - 1].
 */
#include "app/LayerStack.h"

#include "document/DesignKeys.h"
#include "document/KeptLayers.h"
#include "platform/Exceptions.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// A layer's placement, its picture and what lies above it: everything of a
// layer the form does not show.
void KeepPlacement(TDesign& Look, const TDesign& Layer) {
    // A field of TDesign that the form does not show has to be copied here, or Merged overwrites
    // it with the form's value. Layers matters most for layer 1, which is the whole design:
    // without it an edit there would drop the layers above.
    Look.CanvasWidth = Layer.CanvasWidth;
    Look.CanvasHeight = Layer.CanvasHeight;
    Look.LayerCount = Layer.LayerCount;
    Look.Kind = Layer.Kind;
    Look.X = Layer.X;
    Look.Y = Layer.Y;
    Look.Anchor = Layer.Anchor;
    Look.Hidden = Layer.Hidden;
    Look.BoxWidth = Layer.BoxWidth;
    Look.BoxHeight = Layer.BoxHeight;
    Look.Shrink = Layer.Shrink;
    Look.MinSize = Layer.MinSize;
    Look.Picture = Layer.Picture;
    Look.PictureWidth = Layer.PictureWidth;
    Look.PictureHeight = Layer.PictureHeight;
    Look.Fit = Layer.Fit;
    Look.PictureAlpha = Layer.PictureAlpha;
    Look.Shape = Layer.Shape;
    Look.Radius = Layer.Radius;
    Look.Layers = Layer.Layers;
    Look.UnknownKeys = Layer.UnknownKeys;
}

// A plain design given layers or a place becomes a composition of the size
// the canvas shows, so that it draws there as it is shown.
void MakeComposition(TDesign& Whole, QSize Canvas) {
    if (Whole.CanvasWidth <= 0 || Whole.CanvasHeight <= 0) {
        Whole.CanvasWidth = std::clamp(Canvas.width(), 1, 16384);
        Whole.CanvasHeight = std::clamp(Canvas.height(), 1, 16384);
    }
}

} // namespace

TDesign TLayerStack::Hold(const TDesign& Whole) {
    FWhole = Whole;
    if (HoldsKeptLayers(Whole)) {
        try {
            // When this throws, the assignment has not happened: FWhole still holds the design as
            // given and the selection stays.
            FWhole = KeptComposition(Whole);
            FSelected = 0;
        } catch (const Exception&) {
            // Refused: kept as they stand, and the canvas says why it cannot be drawn.
        }
    }
    FSelected = std::clamp(FSelected, 0, Count() - 1);
    return Shown();
}

TDesign TLayerStack::Shown() const {
    TDesign Look = Layer(FSelected);
    Look.Transparent = FWhole.Transparent;
    Look.BackgroundColor = FWhole.BackgroundColor;
    return Look;
}

void TLayerStack::Select(int Index) {
    FSelected = std::clamp(Index, 0, Count() - 1);
}

TDesign TLayerStack::Merged(const TDesign& Form) const {
    TDesign Whole = FWhole;
    if (!SelectedIsPicture()) {
        TDesign& Into = LayerOf(Whole, FSelected);
        TDesign Look = Form;
        KeepPlacement(Look, Into);
        // The form showed layer 1's background in place of this layer's own (see Shown), so the
        // layer's own is put back here and the form's goes to layer 1 below.
        if (FSelected != 0) { // the background is layer 1's
            Look.Transparent = Into.Transparent;
            Look.BackgroundColor = Into.BackgroundColor;
        }
        Into = std::move(Look);
    }
    Whole.Transparent = Form.Transparent;
    Whole.BackgroundColor = Form.BackgroundColor;
    return Whole;
}

const TDesign& TLayerStack::LayerOf(const TDesign& Whole, int Index) {
    return Index <= 0 || Index > int(Whole.Layers.size()) ? Whole : Whole.Layers[size_t(Index - 1)];
}

TDesign& TLayerStack::LayerOf(TDesign& Whole, int Index) {
    return Index <= 0 || Index > int(Whole.Layers.size()) ? Whole : Whole.Layers[size_t(Index - 1)];
}

QString TLayerStack::Name(const TDesign& Layer) {
    if (Layer.Kind == 1)
        return QFileInfo(QString::fromStdU16String(Layer.Picture)).fileName();
    const QString Text = QString::fromStdU16String(Layer.Text);
    const QString First = Text.section(u'\n', 0, 0).simplified();
    return First.isEmpty() ? QObject::tr("(no text)") : First;
}

TDesign TLayerStack::Added(TDesign Whole, TDesign Layer, int Above, QSize Canvas) {
    if (Whole.Layers.size() >= size_t(TDesign::MaxLayersAbove))
        return Whole;
    MakeComposition(Whole, Canvas);
    // A copy of layer 1 is a copy of the whole design, so its layers and canvas size are taken
    // off; these belong to layer 1 alone.
    Layer.Layers.clear();
    Layer.CanvasWidth = Layer.CanvasHeight = Layer.LayerCount = 0;
    // Layers[0] is index 1, so inserting at Above lands one index over it: with three layers above
    // layer 1, Above 2 gives index 3, and the old index 3 becomes 4.
    const size_t At = size_t(std::clamp(Above, 0, int(Whole.Layers.size())));
    Whole.Layers.insert(Whole.Layers.begin() + ptrdiff_t(At), std::move(Layer));
    Whole.LayerCount = int32_t(Whole.Layers.size());
    return Whole;
}

TDesign TLayerStack::Duplicated(TDesign Whole, int Index, QSize Canvas) {
    TDesign Copy = LayerOf(Whole, Index);
    return Added(std::move(Whole), std::move(Copy), Index, Canvas);
}

TDesign TLayerStack::Deleted(TDesign Whole, int Index) {
    if (Index < 1 || Index > int(Whole.Layers.size()))
        return Whole;
    Whole.Layers.erase(Whole.Layers.begin() + (Index - 1));
    Whole.LayerCount = int32_t(Whole.Layers.size());
    return Whole;
}

bool TLayerStack::CanMove(int Index, int Direction) const {
    const int To = Index + Direction;
    return Index >= 1 && To >= 1 && To < Count();
}

TDesign TLayerStack::Moved(TDesign Whole, int Index, int Direction) {
    const int To = Index + Direction;
    if (Index < 1 || To < 1 || To > int(Whole.Layers.size()))
        return Whole;
    std::swap(Whole.Layers[size_t(Index - 1)], Whole.Layers[size_t(To - 1)]);
    return Whole;
}

TDesign TLayerStack::WithHidden(TDesign Whole, int Index, bool Hidden) {
    LayerOf(Whole, Index).Hidden = Hidden;
    return Whole;
}

TDesign TLayerStack::Dragged(TDesign Whole, int Index, int Dx, int Dy, QSize Canvas) {
    TDesign& Layer = LayerOf(Whole, Index);
    const auto Moved = [](int32_t At, int Centre, int By) {
        // Added in 64 bits, so that the sum cannot overflow before it is limited. On a canvas 800
        // wide a centred X dragged by 25 becomes 425; dragged straight down it becomes 400, no
        // longer centred.
        const int64_t Was = At == TDesign::Centred ? Centre : At;
        return int32_t(std::clamp<int64_t>(Was + By, -100000, 100000));
    };
    MakeComposition(Whole, Canvas);
    Layer.X = Moved(Layer.X, Canvas.width() / 2, Dx);
    Layer.Y = Moved(Layer.Y, Canvas.height() / 2, Dy);
    return Whole;
}
