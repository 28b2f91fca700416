// The settings file a save right after start-up writes: the lines of the older
// program (the layout keys after its Text), with the switched-off swatches' own colours, the
// [effect] section and the styles' sections, all switched off.
#pragma once

inline constexpr const char* StartUpDesignFile =
    "[text]\nText=Tessavane\nLines=1\nAlign=0\nLineSpacing=100\nLetterSpacing=0\nArc=0\n"
    "[font]\nFont=Arial\nSize=33\nBold=0\nItalic=0\nOutline=0\nStrikeOut=0\n"
    "Underline=0\nHorzMirror=0\nVertMirror=0\n"
    "[texture]\nTexture=0\nImage=\nStyle=1\n"
    "[color]\nTextColor=0\nBackgroundColor=16777215\nTransparent=0\n"
    "[gradual]\nGradual=0\nStartColor=16777215\nEndColor=0\nLayout=0\n"
    "[shadow]\nShadow=0\nShadowColor=4473924\nShadowBlur=80\nShadowAlpha=70\n"
    "OffsetX=2\nOffsetY=2\n"
    "[effect]\nBlur=0\nAlpha=100\nAngle=0\nNoise=0\nSpray=0\n"
    "[stroke]\nStroke=0\nStrokeColor=0\nStrokeWidth=3\nStrokePosition=0\nStrokeAlpha=100\n"
    "[glow]\nGlow=0\nGlowColor=16777215\nGlowSize=10\nGlowSpread=0\nGlowAlpha=75\n"
    "[innershadow]\nInnerShadow=0\nInnerShadowColor=0\nInnerShadowSize=5\n"
    "InnerShadowAlpha=75\nInnerShadowOffsetX=2\nInnerShadowOffsetY=2\n"
    "[bevel]\nBevel=0\nBevelStyle=0\nBevelTechnique=0\nBevelSize=5\nBevelDepth=100\n"
    "BevelAngle=120\n"
    "BevelAltitude=30\nHighlightColor=16777215\nHighlightAlpha=75\nShadeColor=0\n"
    "ShadeAlpha=75\n";
