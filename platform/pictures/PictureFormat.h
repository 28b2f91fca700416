// What a picture file is, decided by its first bytes, and the formats we read:
// BMP, ICO, PNG, GIF, JPEG, WebP and SVG (plain or gzip-compressed). Every other
// decoder Qt may have installed stays unused.
#pragma once

#include <QByteArray>

enum TPictureFormat : uint8_t {
    pfUnknown,
    pfBmp,
    pfIcon,
    pfPng,
    pfGif,
    pfJpeg,
    pfSvg,
    pfSvgz,
    pfWebp,
    pfMetafile
};

TPictureFormat PictureFormatOf(const QByteArray& Bytes);
// The name of Qt's image handler for the format ("png", "svg", ...).
QByteArray QtFormatName(TPictureFormat Format);
