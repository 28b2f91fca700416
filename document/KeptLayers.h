// The layers a design read alone keeps: a composition's sections ([canvas],
// [layers], [layer1], [layerK...]) held as they stand in its unknown keys,
// while the window edits the first layer. Here they are read whole to be
// drawn, and their picture paths follow the design's file as the texture's
// path does, so that a copy saved or staged elsewhere still finds them.
#pragma once

#include "document/Design.h"

// Whether Shown keeps any of a composition's sections unread.
bool HoldsKeptLayers(const TDesign& Shown);

// Shown with its kept sections read as a composition, Shown's own keys
// standing for the first layer. Raises EInvalidComposition when the kept
// sections are refused.
TDesign KeptComposition(const TDesign& Shown);

// Makes every kept picture path (a picture layer's Image, a layer's texture
// Image), kept as a key or read into Layers, whole, a relative one found from DesignFile's folder.
void ResolveKeptPictures(TDesign& Design, const UnicodeString& DesignFile);
// Stores the texture's path and every kept picture path as they are to be
// written in a design saved as DesignFile (StoredTexturePath).
void StorePicturePaths(TDesign& Design, const UnicodeString& DesignFile);
