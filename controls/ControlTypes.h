// Value types of the controls: text placement and background picture modes.
#pragma once

#include <cstdint>

enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout : uint8_t { tlTop, tlCenter, tlBottom };
enum TBackGroundMode : uint8_t { bmTiled, bmStretched, bmCenter, bmNormal };
enum TDragKind : uint8_t { dkDrag, dkDock };
enum TDragMode : uint8_t { dmManual, dmAutomatic };
using TCursor = int16_t;
constexpr TCursor crDrag = -12;
