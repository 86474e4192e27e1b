#!/usr/bin/env python3
"""Reads the words on a screenshot with tesseract, for the window tests.

    ocr_words.py PICTURE.png [LEFT TOP RIGHT BOTTOM]

Prints one line per word: its left, top, width and height in the picture's
own pixels, then the word. The picture (or the part given) is made grey,
dark text on light, scaled up and made black and white first: the user
interface's small and faint text reads far better that way.
"""

import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageOps

SCALE = 3


def main():
    picture = Image.open(sys.argv[1]).convert("L")
    left, top = 0, 0
    if len(sys.argv) == 6:
        left, top, right, bottom = (int(v) for v in sys.argv[2:6])
        picture = picture.crop((left, top, right, bottom))
    if sum(picture.getdata()) / (picture.width * picture.height) < 128:
        picture = ImageOps.invert(picture)
    picture = picture.resize((picture.width * SCALE, picture.height * SCALE), Image.LANCZOS)
    # Faint text (disabled, hints) as dark as the rest.
    picture = picture.point(lambda v: 0 if v < 215 else 255)
    with tempfile.NamedTemporaryFile(suffix=".png") as scaled:
        picture.save(scaled.name)
        # One thread: OpenMP's spinning workers take minutes on a busy machine.
        tsv = subprocess.run(["tesseract", scaled.name, "-", "--psm", "11", "tsv"], check=True,
                             capture_output=True, text=True,
                             env=dict(os.environ, OMP_THREAD_LIMIT="1")).stdout
    for line in tsv.splitlines()[1:]:
        cells = line.split("\t")
        if len(cells) < 12 or not cells[11].strip():
            continue
        x, y, w, h = (int(cells[i]) for i in (6, 7, 8, 9))
        print(left + x // SCALE, top + y // SCALE, w // SCALE, h // SCALE, cells[11].strip())


if __name__ == "__main__":
    main()
