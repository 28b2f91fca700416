#!/usr/bin/python3
"""Pillow's rendering of a compare case; with COUNT, that many images in one process.

Usage: pillow_render.py plain|preview|banner OUT.png [COUNT]
       pillow_render.py badges TABLE.csv OUTDIR   (a preview for each row: "Hello, NAME!")
"""
import csv
import os
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

FONT = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"


def render(case, out, text=None):
    if case == "banner":
        width, height, em, text = 3000, 600, 200, "Decorative Text Banner 2026"
    else:
        width, height, em = 592, 163, 44
        text = text or "Tessavane"
    font = ImageFont.truetype(FONT, em)
    mask = Image.new("L", (width, height), 0)
    draw = ImageDraw.Draw(mask)
    left, top, right, bottom = draw.textbbox((0, 0), text, font=font)
    draw.text(((width - (right - left)) // 2 - left, (height - (bottom - top)) // 2 - top),
              text, fill=255, font=font)
    image = Image.new("RGB", (width, height), "white")
    if case == "plain":
        image.paste("black", mask=mask)
    else:
        shadow = ImageChops.offset(mask, 2, 2).filter(ImageFilter.GaussianBlur(2))
        image.paste("#444444", mask=shadow.point(lambda v: v * 70 // 100))
        gradient = Image.linear_gradient("L").rotate(-90).resize((width, height))
        image.paste(Image.merge("RGB", (gradient,) * 3), mask=mask)
    image.save(out)


if __name__ == "__main__":
    if sys.argv[1] == "badges":
        with open(sys.argv[2], newline="", encoding="utf-8") as table:
            for number, row in enumerate(csv.DictReader(table), 1):
                render("preview", os.path.join(sys.argv[3], f"badge-{number}.png"),
                       f"Hello, {row['name']}!")
        sys.exit(0)
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    for _ in range(count):
        render(sys.argv[1], sys.argv[2])
