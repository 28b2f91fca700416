// The image export: formats, file-name extensions, and writing a label's
// displayed pixels as PNG, GIF, JPEG, BMP or WebP.
#pragma once

#include "platform/Bitmap.h"
#include "platform/Color.h"
#include "platform/Types.h"
#include "platform/writers/RgbaImage.h"

#include <optional>
#include <string>

// In the order of the save dialog's filter (index 1 to 5).
enum TImageFormat : uint8_t { ifPng, ifGif, ifJpeg, ifBmp, ifWebp };

// How a format is written beyond its pixels: WebP is lossless unless given a
// quality (0 to 100); a large PNG may be deflated on several threads.
struct TEncodeOptions {
    std::optional<int> WebpQuality;
    int Threads = 1;
};

// What an export writes: the opaque picture, or for a transparent design in
// a format with alpha, the picture with straight alpha.
struct TExportPicture {
    TBitmap Opaque;
    TRgbaImage Rgba;
    bool HasAlpha = false;
};

// ".png", ".gif", ".jpg", ".bmp", ".webp".
UnicodeString ImageExtension(TImageFormat Format);
// Whether the format keeps a transparent design's alpha: PNG, GIF and WebP do.
bool KeepsAlpha(TImageFormat Format);
// The format a file-name extension names (case ignored; ".jpeg" is JPEG).
std::optional<TImageFormat> FormatOfFileName(const UnicodeString& FileName);

// FileName with the extension of Format: an extension that differs only in
// case stays, any other is replaced, and a name without one gets it. Only the
// last part of the path counts, so a dot in a folder name is no extension.
UnicodeString MatchExtension(const UnicodeString& FileName, TImageFormat Format);

// The file's bytes; with Transparent, PNG and GIF mark that colour transparent.
std::string EncodeImage(const TBitmap& Pixels, TImageFormat Format,
                        std::optional<TColor> Transparent, const TEncodeOptions& Options = {});

// A picture with straight alpha as PNG (RGBA), WebP or GIF (transparent below
// half opacity); JPEG and BMP, which have no alpha, are refused.
std::string EncodeImage(const TRgbaImage& Pixels, TImageFormat Format,
                        const TEncodeOptions& Options = {});
void ExportImage(const TRgbaImage& Pixels, const UnicodeString& FileName, TImageFormat Format);

// Writes the file at once; raises EFCreateError ("Cannot create file "<name>".
// <reason>") and leaves any old file as it was when that fails.
void ExportImage(const TBitmap& Pixels, const UnicodeString& FileName, TImageFormat Format,
                 std::optional<TColor> Transparent);

// An export's picture: with its alpha when it has one, else opaque.
std::string EncodeImage(const TExportPicture& Picture, TImageFormat Format,
                        const TEncodeOptions& Options = {});
void ExportImage(const TExportPicture& Picture, const UnicodeString& FileName, TImageFormat Format);
