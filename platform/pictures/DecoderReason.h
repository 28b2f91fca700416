// Why a PNG or GIF picture cannot be decoded, in the words of libpng and
// giflib: Qt's readers only say "Unable to read image data".
#pragma once

#include <QByteArray>
#include <QString>

// The reason the whole file cannot be decoded; empty when it can.
QString PngDecodeProblem(const QByteArray& Bytes);
QString GifDecodeProblem(const QByteArray& Bytes);
