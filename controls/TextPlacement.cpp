/*
 * Works out where a text box goes in a client area, and how large that area becomes when it is
 * fitted to the text.
 */
#include "controls/TextPlacement.h"

TPoint PlaceText(TSize Client, TSize Text, int32_t Border, TAlignment Alignment,
                 TTextLayout Layout) {
    TPoint At;
    switch (Alignment) {
    case taLeftJustify:
        At.X = Border;
        break;
    case taRightJustify:
        // Client 100, border 2 and text 30 give 68, leaving 2 free on the right.
        At.X = Client.cx - Border - Text.cx;
        break;
    case taCenter:
        At.X = (Client.cx - Text.cx) / 2;
        break;
    }
    switch (Layout) {
    case tlTop:
        At.Y = Border;
        break;
    case tlCenter:
        At.Y = (Client.cy - Text.cy) / 2;
        break;
    case tlBottom:
        At.Y = Client.cy - Border - Text.cy;
        break;
    }
    return At;
}

TSize AutoSizedClient(TSize Client, TSize Text, int32_t Border, TAlign Align) {
    // With alLeft only the width follows the text: text 30 by 12 and border 2 turn 100 by 80 into
    // 34 by 80.
    if (Align == alNone || Align == alLeft || Align == alRight)
        Client.cx = Text.cx + 2 * Border;
    if (Align == alNone || Align == alTop || Align == alBottom)
        Client.cy = Text.cy + 2 * Border;
    return Client;
}
