"""Reads a page picture that qv_pages wrote, with Pillow, beside the document
it drew: the picture has the page's size at the resolution, is white wherever
the document draws nothing, and has ink inside every text that shows a letter
and every picture (the built-in ones, such as the front page's, included).

    check_page_png.py PICTURE DOCUMENT_JSON PAGE_INDEX DPI
Prints what is wrong and exits 1, or exits 0.
"""
import json
import sys

from PIL import Image

MARGIN = 6  # pixels round each drawable: anti-aliasing, overhangs, emboldening


def main():
    picture, document, index, dpi = sys.argv[1], sys.argv[2], int(sys.argv[3]), float(sys.argv[4])
    scale = dpi / 254
    doc = json.load(open(document, encoding="utf-8"))
    page = doc["pages"][index]
    image = Image.open(picture).convert("RGB")
    width, height = image.size
    expected = (round(scale * float(doc["width"])), round(scale * float(page["height"])))
    problems = []
    if image.size != expected:
        problems.append(f"the picture is {width} x {height}, not {expected[0]} x {expected[1]}")

    # Where something may be drawn: every item's box, in pixels.
    drawn = Image.new("1", image.size, 0)
    pixels = drawn.load()
    texts = []
    pictures = []
    for item in page["items"]:
        if "box" in item:
            x, y, w, h = (float(v) for v in item["box"])
        elif "centre" in item:
            cx, cy = (float(v) for v in item["centre"])
            r = float(item["radius"]) + float(item.get("lineWidth", 0))
            x, y, w, h = cx - r, cy - r, 2 * r, 2 * r
        else:
            x0, y0, x1, y1 = (float(v) for v in item["ends"])
            lw = float(item.get("lineWidth", 1))
            x, y = min(x0, x1) - lw, min(y0, y1) - lw
            w, h = abs(x1 - x0) + 2 * lw, abs(y1 - y0) + 2 * lw
        box = (max(0, int(x * scale) - MARGIN), max(0, int(y * scale) - MARGIN),
               min(width, int((x + w) * scale) + MARGIN), min(height, int((y + h) * scale) + MARGIN))
        for py in range(box[1], box[3]):
            for px in range(box[0], box[2]):
                pixels[px, py] = 1
        if item["kind"] == "text" and item["text"].strip():
            texts.append((item["text"], box))
        if item["kind"] == "picture":
            inner = (int(x * scale), int(y * scale), min(width, int((x + w) * scale)), min(height, int((y + h) * scale)))
            pictures.append((item["text"], inner))

    rgb = image.load()
    stray = 0
    for py in range(height):
        for px in range(width):
            if not pixels[px, py] and rgb[px, py] != (255, 255, 255):
                if stray < 5:
                    problems.append(f"pixel {px},{py} is {rgb[px, py]} where nothing is drawn")
                stray += 1
    for text, box in texts:
        if not any(sum(rgb[px, py]) < 3 * 128 for py in range(box[1], box[3]) for px in range(box[0], box[2])):
            problems.append(f"no ink where the document puts {text!r}")
    for name, box in pictures:
        if not any(rgb[px, py] != (255, 255, 255) for py in range(box[1], box[3]) for px in range(box[0], box[2])):
            problems.append(f"the picture {name!r} isn't drawn in its box")
    if not texts and index > 0:
        problems.append("the page holds no text to look for")

    for p in problems:
        print(p)
    sys.exit(1 if problems else 0)


main()
