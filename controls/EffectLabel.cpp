/*
 * Measures the caption, fits the label to it when auto-sizing, and draws it in one of two ways.
 * Opaque, Rebuild renders the buffer and DrawContent only copies it; transparent, Rebuild leaves
 * the buffer alone and DrawContent draws the text directly. Both ways start with Place, which
 * points the drawer at its target and settles the client size.
 */
#include "controls/EffectLabel.h"

#include "controls/TextPlacement.h"
#include "platform/Canvas.h"
#include "platform/pictures/Picture.h"

TEffectLabel::TEffectLabel() {
    FBuffer.SetPixelFormat(pf24bit);
    FEffect = std::make_unique<TLabelParams>(this, ParamsChangedProc());
    SetBounds(Left(), Top(), 46, 12);
}

TEffectLabel::~TEffectLabel() {
    // FEffect goes before the base destructor runs, so the state is set here already; a later
    // Rebuild would read the missing object.
    Destroying();
    FEffect.reset();
}

TPoint TEffectLabel::Place(TCanvas& Target) {
    Drawer().SetCanvas(&Target);
    // The font is set before measuring, since the text's height and width depend on it.
    Target.Font().Assign(&Font());
    const int32_t TextHeight = Drawer().TextHeight(Caption());
    const int32_t TextWidth = Drawer().TextWidth(Caption());

    if (AutoSize()) {
        const TSize Client = AutoSizedClient(TSize{ClientWidth(), ClientHeight()},
                                             TSize{TextWidth, TextHeight}, Border(), Align());
        // Width first, then height: each is an ordinary resize of its own.
        SetClientWidth(Client.cx);
        SetClientHeight(Client.cy);
    }
    // The client size is read again, so the alignment works with the area as auto-sizing left it.
    return PlaceText(TSize{ClientWidth(), ClientHeight()}, TSize{TextWidth, TextHeight}, Border(),
                     FEffect->Alignment(), FEffect->Layout());
}

void TEffectLabel::Rebuild() {
    if (!FEffect->Transparent())
        RenderToBuffer();
    TEffectControl::Rebuild();
}

void TEffectLabel::RenderToBuffer() {
    TCanvas& Target = FBuffer.Canvas();
    // Place may change the client area, so the buffer takes its size only after this call.
    const TPoint At = Place(Target);
    FBuffer.SetHeight(ClientHeight());
    FBuffer.SetWidth(ClientWidth());
    Target.Brush().SetColor(Color());
    Target.Brush().SetStyle(bsSolid);
    if (FEffect->IsBackGroundEmpty())
        Target.FillRect(Rect(0, 0, ClientWidth(), ClientHeight()));
    else
        FillBackground(Target, Rect(0, 0, FBuffer.Width(), FBuffer.Height()),
                       FEffect->BackGroundMode(), FEffect->BackGround().Graphic());
    // A clear brush keeps the text from painting a box over the background just drawn.
    Target.Brush().SetStyle(bsClear);
    Drawer().TextOut(At.X, At.Y, Caption());
}

void TEffectLabel::DrawDirect() {
    const TPoint At = Place(Canvas());
    Canvas().Brush().SetColor(Color());
    Canvas().Brush().SetStyle(bsClear);
    Drawer().TextOut(At.X, At.Y, Caption());
}

void TEffectLabel::DrawContent() {
    if (FEffect->Transparent()) {
        DrawDirect();
        return;
    }
    Canvas().BlockCopy(0, 0, FBuffer.Canvas(), Rect(0, 0, Width(), Height()));
}

const TBitmap& TEffectLabel::DisplayedPixels() {
    // Opaque, a paint copies the buffer over the whole label, so the buffer is
    // what it shows whenever the two are of one size.
    if (!FEffect->Transparent()) {
        // Before any paint the buffer may still be unrendered. This can also resize the label, so
        // the sizes are compared afterwards.
        BecomeReady();
        if (FBuffer.Width() == Width() && FBuffer.Height() == Height())
            return FBuffer;
    }
    return Surface();
}
