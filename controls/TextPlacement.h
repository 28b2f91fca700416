// Where a label puts its text box, and the size it takes when it sizes itself.
#pragma once

#include "controls/ControlTypes.h"
#include "platform/Control.h"
#include "platform/Types.h"

// Divisions truncate toward zero, so a box wider than the client is centred
// at -25, not -26, for a 151-pixel text in 100 pixels.
TPoint PlaceText(TSize Client, TSize Text, int32_t Border, TAlignment Alignment,
                 TTextLayout Layout);

// The client size an auto-sized control takes: only the dimensions its
// alignment leaves free follow the text.
TSize AutoSizedClient(TSize Client, TSize Text, int32_t Border, TAlign Align);
