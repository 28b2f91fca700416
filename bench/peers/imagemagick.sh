#!/usr/bin/env bash
# ImageMagick 6's rendering of a compare case.
# Usage: imagemagick.sh plain|preview|banner OUT.png [TEXT]
set -euo pipefail
font=/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf
case "$1" in
    plain|preview) width=592 height=163 em=44 text="${3:-Tessavane}" ;;
    banner) width=3000 height=600 em=200 text="Decorative Text Banner 2026" ;;
    *) echo "unknown case $1" >&2; exit 2 ;;
esac
if [ "$1" = plain ]; then
    exec convert -size "${width}x${height}" xc:white -font "$font" -pointsize "$em" \
        -gravity center -fill black -annotate +0+0 "$text" "$2"
fi
# Shadow: the text in #444444 moved by 2, 2, blurred, at 70 % opacity; then the
# text filled with a white-to-black gradient from left to right.
exec convert -size "${width}x${height}" xc:white \
    \( -size "${width}x${height}" xc:none -font "$font" -pointsize "$em" -gravity center \
       -fill '#444444' -annotate +2+2 "$text" -channel A -blur 0x2 -evaluate multiply 0.7 +channel \) \
    -compose over -composite \
    \( -size "${height}x${width}" gradient:white-black -rotate -90 \
       \( -size "${width}x${height}" xc:black -font "$font" -pointsize "$em" -gravity center \
          -fill white -annotate +0+0 "$text" \) \
       -alpha off -compose CopyOpacity -composite \) \
    -compose over -composite "$2"
