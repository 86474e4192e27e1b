"""Reads every PNG of a folder with Pillow: each must be 64 x 64 RGBA with
some ink (a pixel that isn't wholly transparent). Prints one line per
picture that fails, then how many were read."""
import os
import sys

from PIL import Image

folder = sys.argv[1]
read = 0
for name in sorted(os.listdir(folder)):
    if not name.endswith(".png"):
        continue
    with Image.open(os.path.join(folder, name)) as picture:
        picture.load()
        if picture.format != "PNG" or picture.mode != "RGBA" or picture.size != (64, 64):
            print("%s: %s %s %s" % (name, picture.format, picture.mode, picture.size))
        elif picture.getchannel("A").getextrema()[1] == 0:
            print("%s: no ink" % name)
        read += 1
print("read %d" % read)
