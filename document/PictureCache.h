// Pictures kept between drawings: a composition draws the same logo on every
// row of a table and at every redraw of the window, and reading, decoding and
// sizing it each time cost more than stacking it. A kept picture is known by
// its path and the file's identity, size and modification time, so a file
// changed on disk is read again. Shared by every thread that draws, bounded
// in entries and bytes; the oldest used goes first.
#pragma once

#include "document/PictureLayer.h"
#include "platform/Types.h"
#include "platform/pictures/Picture.h"
#include "platform/writers/RgbaImage.h"

#include <cstdint>
#include <memory>

// The picture file at Path, read (with LoadLayerPicture's checks) only if it
// is not kept already; raises as LoadLayerPicture does.
std::shared_ptr<const TPicture> KeptLayerPicture(const UnicodeString& Path);

// A picture layer's pixels: the file at Path drawn with Look at Scale
// (DrawPictureLayer), drawn only if they are not kept already.
std::shared_ptr<const TRgbaImage> KeptPictureLayer(const UnicodeString& Path,
                                                   const TPictureLook& Look, int32_t Scale);

// A texture's picture, read with TPicture::LoadFromFile only if it is not kept already.
std::shared_ptr<const TPicture> KeptTexture(const UnicodeString& Path);

// Forgets every kept picture.
void ForgetKeptPictures();
