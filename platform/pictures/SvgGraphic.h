// TSvgGraphic: an SVG picture that keeps its checked source beside the raster
// drawn at its own size, so that a caller who needs it larger can draw it
// again, sharp, at the size it needs instead of enlarging the raster.
#pragma once

#include "platform/Graphic.h"

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>

class QImage;

class TSvgGraphic : public TGraphic {
public:
    // Svg is the plain SVG text of the file Name, already accepted by the SVG
    // guard, with Elements elements.
    TSvgGraphic(QString Name, QByteArray Svg, int Elements);

    std::unique_ptr<TGraphic> Clone() const override;
    const char* ClassName() const override { return "TSvgGraphic"; }

    // The picture drawn at Scaled pixels, of which only Clip (in the scaled
    // picture's pixels) is kept; premultiplied alpha. Raises EInvalidGraphic
    // naming the file when drawing that many pixels costs too much or fails.
    QImage Render(QSize Scaled, QRect Clip) const;

private:
    QString FName;
    QByteArray FSvg;
    int FElements = 0;
};
