// Internal to the platform layer: how pixel formats map to Qt images.
#pragma once

#include "platform/Bitmap.h"

#include <QImage>

inline QImage::Format ToQImageFormat(TPixelFormat Format) {
    switch (Format) {
    case pf8bit:
        return QImage::Format_Grayscale8;
    case pf24bit:
        return QImage::Format_BGR888;
    case pf32bit:
        return QImage::Format_RGB32;
    }
    return QImage::Format_BGR888;
}
