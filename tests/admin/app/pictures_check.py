#!/usr/bin/env python3
"""Pictures for the Pictures window's tests, made and read by Pillow, an
independent reader of what the program sends.

    pictures_check.py make FOLDER      writes big.png (1000 x 1000), whole.png
                                       (887 x 886), clear.png (with
                                       transparency), picture.bmp, picture.gif
    pictures_check.py body FILE        one logged request body: prints the
                                       picture's format, width and height, and
                                       whether "crc" is zlib's CRC-32 of "graphic"
    pictures_check.py unique FILE      exit 1 when a body (one a line) repeats a key
"""
import base64
import io
import json
import os
import sys
import zlib

from PIL import Image


def make(folder):
    def gradient(w, h, mode="RGB"):
        image = Image.new(mode, (w, h))
        pixels = image.load()
        for y in range(h):
            for x in range(w):
                colour = (x * 255 // w, y * 255 // h, (x + y) % 256)
                pixels[x, y] = colour + ((x * 255 // w),) if mode == "RGBA" else colour
        return image
    gradient(1000, 1000).save(os.path.join(folder, "big.png"))
    gradient(887, 886).save(os.path.join(folder, "whole.png"))
    gradient(40, 30, "RGBA").save(os.path.join(folder, "clear.png"))
    gradient(50, 20).save(os.path.join(folder, "picture.bmp"))
    gradient(30, 60).convert("P").save(os.path.join(folder, "picture.gif"))


def unique(pairs):
    keys = [k for k, _ in pairs]
    if len(keys) != len(set(keys)):
        raise ValueError("repeated key")
    return dict(pairs)


def body(path):
    with open(path, encoding="utf-8") as f:
        fields = json.loads(f.read(), object_pairs_hook=unique)
    graphic = fields["graphic"]
    data = base64.urlsafe_b64decode(graphic + "=" * (-len(graphic) % 4))
    image = Image.open(io.BytesIO(data))
    image.load()
    crc = str(zlib.crc32(graphic.encode("latin-1")))
    print(image.format, image.size[0], image.size[1], image.mode, "crc-ok" if crc == fields["crc"] else "crc-bad")
    if image.format == "PNG":
        with open(path + ".png", "wb") as f:
            f.write(data)


def all_unique(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.strip():
                json.loads(line, object_pairs_hook=unique)


if __name__ == "__main__":
    try:
        {"make": make, "body": body, "unique": all_unique}[sys.argv[1]](sys.argv[2])
    except ValueError as error:
        print(error)
        sys.exit(1)
