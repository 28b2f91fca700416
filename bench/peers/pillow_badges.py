#!/usr/bin/python3
"""Pillow's conference badges: for each row of a table, the name large, the
company smaller below, and a 64 x 64 PNG logo at the top left, on a white
640 x 360 canvas, in DejaVu Sans Bold; one PNG a row, in one process.

Usage: pillow_badges.py TABLE.csv LOGO.png OUTDIR
The table has the columns name and company.
"""
import csv
import os
import sys

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
WIDTH, HEIGHT = 640, 360
# The design's point sizes at 96 pixels an inch, as Tessavane draws them.
NAME_PX, COMPANY_PX = round(40 * 96 / 72), round(22 * 96 / 72)
NAME_COLOUR, COMPANY_COLOUR = "#1F2A44", "#5A6478"


def main(table_path, logo_path, out_dir):
    name_font = ImageFont.truetype(FONT, NAME_PX)
    company_font = ImageFont.truetype(FONT, COMPANY_PX)
    logo = Image.open(logo_path).convert("RGBA")
    with open(table_path, newline="", encoding="utf-8") as table:
        for number, row in enumerate(csv.DictReader(table), 1):
            badge = Image.new("RGB", (WIDTH, HEIGHT), "white")
            draw = ImageDraw.Draw(badge)
            draw.text((WIDTH // 2, 170), row["name"], fill=NAME_COLOUR, font=name_font,
                      anchor="mm")
            draw.text((WIDTH // 2, 250), row["company"], fill=COMPANY_COLOUR,
                      font=company_font, anchor="mm")
            badge.paste(logo, (24, 24), logo)
            badge.save(os.path.join(out_dir, f"badge-{number}.png"))


if __name__ == "__main__":
    main(*sys.argv[1:4])
