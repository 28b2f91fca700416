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

// The SVG text of a gzip-compressed SVG; Reason says why when it cannot be
// inflated or is larger than MaxSvgBytes.
QByteArray InflateSvgz(const QByteArray& Compressed, QString& Reason);

// Why the SVG text cannot be accepted; empty when it can.
QString SvgProblem(const QByteArray& Svg);
