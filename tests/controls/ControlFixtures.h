// A parent that paints one colour under its controls, and a label that counts
// its rebuilds and paints.
#pragma once

#include "controls/EffectLabel.h"
#include "platform/Canvas.h"
#include "platform/ControlParent.h"

#include <stdexcept>

class TSolidParent : public TControlParent {
public:
    explicit TSolidParent(TColor Color = clBtnFace) : FColor(Color) {}
    TColor Color() const override { return FColor; }
    // Only the size of Bounds is used: the fill starts at 0,0, so the canvas origin is taken as
    // the corner of the area to paint, wherever the control sits.
    void PaintBackground(TCanvas& Canvas, const TRect& Bounds) override {
        Canvas.Brush().SetStyle(bsSolid);
        Canvas.Brush().SetColor(FColor);
        Canvas.FillRect(Rect(0, 0, Bounds.Width(), Bounds.Height()));
    }
    void InvalidateControl(TControl&) override { ++Invalidations; }
    int Invalidations = 0;

private:
    TColor FColor;
};

class TCountingLabel : public TEffectLabel {
public:
    int Rebuilds = 0;
    int Draws = 0;
    int FailNextDraws = 0;
    bool PaintWhileDrawing = false;

    using TEffectControl::Paint;

protected:
    void Rebuild() override {
        ++Rebuilds;
        TEffectLabel::Rebuild();
    }
    // Counts first, so a drawing that throws is counted too. PaintWhileDrawing stays set, so the
    // nested Paint must be refused by the control, or the two would call each other without end.
    void DrawContent() override {
        ++Draws;
        if (FailNextDraws > 0) {
            --FailNextDraws;
            throw std::runtime_error("drawing failed");
        }
        if (PaintWhileDrawing)
            Paint();
        TEffectLabel::DrawContent();
    }
};
