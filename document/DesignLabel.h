// How a design reaches the preview label, shared by the window and the
// renderer so both show the same pixels.
#pragma once

#include "document/Design.h"
#include "engine/EffectTypes.h"

class TEffectLabel;

// The label as the window sets it up at start-up: filling its parent, the
// caption "Tessavane" in Arial 33, black on white, centred both ways.
void SetUpPreviewLabel(TEffectLabel& Label);

// The thirty writes from the controls to the label, in their order, from a
// design: the colour swatches of switched-off groups (and the background
// colour while Transparent is on) pass the window colour, as disabled swatches
// show it; an empty font name keeps the label's. The texture picture is not
// part of it.
//
// Scale draws the design that many times larger (1 to 8): font size, shadow
// offsets and spray range grow with it, and the drawer's blur and outline
// reach; at 1 every value is the design's own.
void DesignToLabel(const TDesign& Design, TEffectLabel& Label, int32_t Scale = 1);

// The gradient and texture lists' items and what no selection (-1) means.
TGradualStyle GradualStyleAt(int32_t Index);
TTextureMode TextureModeAt(int32_t Index);
int32_t GradualIndexOf(TGradualStyle Style); // -1 for a style outside the list
int32_t TextureIndexOf(TTextureMode Mode);

// A design's texture path; a relative one is taken from the design's folder.
UnicodeString ResolveTexturePath(const UnicodeString& Image, const UnicodeString& DesignFile);
// The texture path to store in a design saved as DesignFile, so that it finds
// the picture again from there: relative to the design's folder when the
// picture lies in that folder or below it, absolute otherwise.
UnicodeString StoredTexturePath(const UnicodeString& Image, const UnicodeString& DesignFile);
