// What an SVG picture may hold before Qt's SVG module sees it. A texture named
// by a design is untrusted: the picture must need nothing outside itself (no
// <image> other than an embedded PNG, JPEG, GIF or BMP, no links to other
// files, no style sheets), and stay within bounds of size and elements, so
// that reading it can neither pull in other files, recurse, block on a FIFO
// nor take minutes.
#pragma once

#include <QByteArray>
#include <QString>

constexpr qsizetype MaxSvgBytes = 8 << 20; // plain, or once inflated
constexpr int MaxSvgElements = 20000;
// Drawing costs about the elements times the pixels they may cover: beyond
// this product the picture is refused rather than drawn for minutes.
constexpr qint64 MaxSvgWork = qint64(1) << 30;

// The SVG text of a gzip-compressed SVG; Reason says why when it cannot be
// inflated or is larger than MaxSvgBytes.
QByteArray InflateSvgz(const QByteArray& Compressed, QString& Reason);

// Why the SVG text cannot be accepted; empty when it can. Elements is set to
// the number of elements read.
QString SvgProblem(const QByteArray& Svg, int& Elements);

// Why drawing Elements elements at Width x Height pixels costs too much; empty
// when it does not.
QString SvgCostProblem(int Elements, int Width, int Height);
