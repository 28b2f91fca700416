// TLayerStack: the composition the window edits, held as designs: layer 1
// (the design's own keys, which carry the canvas's background, so it stays at
// the bottom like a background layer) and the layers above it, with which one
// is selected. The form and the styles show the selected layer's look; what
// they hold is put back into the selected layer, so that every undo step is
// the whole composition. The layer commands (add, duplicate, delete, move,
// hide, drag) are functions from one whole design to the next.
#pragma once

#include "document/Design.h"

#include <QSize>
#include <QString>

class TLayerStack {
public:
    // Takes the whole design the window now shows (a design read alone
    // keeps a composition's sections as unknown keys: they are read into
    // layers here, unless they are refused, and then kept as they stand).
    // A design that brings its composition this way was opened, so layer 1
    // is selected; otherwise the selection stays where it was, within the
    // layers there are. Returns what the form shows: the selected layer's
    // look, with layer 1's background, which is the canvas's.
    TDesign Hold(const TDesign& Whole);
    TDesign Shown() const;
    const TDesign& Whole() const { return FWhole; }
    // Layer 1 and the layers above it.
    int Count() const { return int(FWhole.Layers.size()) + 1; }
    int Selected() const { return FSelected; }
    void Select(int Index);
    const TDesign& Layer(int Index) const { return LayerOf(FWhole, Index); }
    bool SelectedIsPicture() const { return Layer(FSelected).Kind == 1; }

    // The whole design with Form's look (the form's and the styles' keys)
    // standing for the selected layer's, and Form's background for layer
    // 1's; a picture layer's look is not the form's, so with one selected
    // only the background is taken.
    TDesign Merged(const TDesign& Form) const;

    // Layer Index of a whole design: 0 is layer 1.
    static const TDesign& LayerOf(const TDesign& Whole, int Index);
    static TDesign& LayerOf(TDesign& Whole, int Index);
    // What a layer is called in the list: its text's first line, or its
    // picture's file name.
    static QString Name(const TDesign& Layer);

    // The commands; each returns the whole design after it. Canvas is the
    // size the canvas shows: a plain design given a layer becomes a
    // composition of that size.
    static TDesign Added(TDesign Whole, TDesign Layer, int Above, QSize Canvas);
    static TDesign Duplicated(TDesign Whole, int Index, QSize Canvas);
    static TDesign Deleted(TDesign Whole, int Index);
    // Direction +1 up, -1 down; layer 1 never moves, nor does any below it.
    static TDesign Moved(TDesign Whole, int Index, int Direction);
    static TDesign WithHidden(TDesign Whole, int Index, bool Hidden);
    // Moved on the canvas by (Dx, Dy) canvas pixels; a centred layer is
    // first placed where it is centred.
    static TDesign Dragged(TDesign Whole, int Index, int Dx, int Dy, QSize Canvas);
    // Whether a layer can go Direction.
    bool CanMove(int Index, int Direction) const;

private:
    TDesign FWhole;
    int FSelected = 0;
};
