// Drawing a composition: each layer placed on the canvas by its anchor and
// box, a text shrunk to fit its box, and the layers stacked bottom to top
// with straight alpha (premultiplied while stacked, rounded once). A design
// that is no composition never comes here: it draws as it always has.
#pragma once

#include "document/Design.h"
#include "document/DesignRendering.h"
#include "document/ImageExport.h"
#include "platform/Types.h"

#include <string>
#include <vector>

enum TAnchor {
    anCentre,
    anTopLeft,
    anTop,
    anTopRight,
    anLeft,
    anRight,
    anBottomLeft,
    anBottom,
    anBottomRight,
    anArcCentre
};

// The top-left of a box of Size whose Anchor point stands at At; ArcCentre
// is where the centre of the arc's circle lies in the box (for anArcCentre).
TPoint AnchoredAt(int32_t Anchor, TPoint At, TSize Size, TPoint ArcCentre);

// The font size a text layer draws at: its own, or with Shrink and a box,
// the largest from MinSize up that Fits the box (TextBox gives the size of
// all the layer draws at a font size); MinSize when none does.
int32_t ShrunkSize(const TDesign& Layer, const std::function<bool(int32_t Size)>& Fits);

// Every picture file the design draws, each layer's texture and picture,
// found from DesignFile's folder: the files a run reads besides the design.
std::vector<UnicodeString> DesignPictures(const TDesign& Design, const UnicodeString& DesignFile);

// Draws the composition on a canvas of Settings' size (or, with FitMargin,
// the union of what its layers draw), each picture and texture found from
// DesignFile's folder. A text that does not fit its box is cut at it and
// said in Clipped ("layer 2: ..."); a text drawn smaller than its size to
// fit its box is said in Shrunk. WantAlpha keeps the canvas's alpha (a
// transparent first layer); else it is drawn opaque. LayerBoxes gets where
// each layer stands (layer 1 first), in canvas pixels at scale 1: its box,
// or the box of what it draws; an empty box for a hidden layer.
void DrawComposition(const TDesign& Design, const UnicodeString& DesignFile,
                     const TRenderSettings& Settings, bool WantAlpha, TExportPicture& Into,
                     std::vector<std::string>* Clipped = nullptr,
                     std::vector<std::string>* Shrunk = nullptr,
                     std::vector<TRect>* LayerBoxes = nullptr);

// A composition drawn apart around one layer, so that the layer can be moved
// over the rest without drawing them again: Below is the canvas with the
// layers under it (as DrawComposition draws it, WantAlpha alike), Layer the
// layer's own pixels (straight alpha, cut at its box; empty when hidden)
// standing at LayerAt, and Above the layers over it on a clear canvas
// (straight alpha), only across what they reach, standing at AboveAt (empty
// when there are none). All at Settings' scale.
struct TCompositionParts {
    TExportPicture Below;
    TRgbaImage Layer;
    TPoint LayerAt{0, 0};
    TRgbaImage Above;
    TPoint AboveAt{0, 0};
};

// Whether layer Index (0 is layer 1) can be drawn apart: not for a fitted
// canvas, nor for layer 1 unplaced, which moved is drawn otherwise.
bool CanDrawParts(const TDesign& Design, const TRenderSettings& Settings, size_t Index);
// Draws Design's parts around layer Index; false when it cannot be drawn apart.
bool DrawCompositionParts(const TDesign& Design, const UnicodeString& DesignFile,
                          const TRenderSettings& Settings, bool WantAlpha, size_t Index,
                          TCompositionParts& Parts);
