#!/usr/bin/python3
"""Picture files made by real tools, each beside its pixels as another reader
sees them: NAME.rgba (8-bit RGBA rows) and NAME.size ("width height").

Pillow writes BMP, GIF, TIFF and WebP and reads them back; tiffcp makes the
fax-compressed TIFF scanners write; heif-enc makes a HEIC photo, read back
through heif-convert's PNG."""
import os
import subprocess
import sys

from PIL import Image

W, H = 37, 23


def pattern(mode):
    img = Image.new("RGBA", (W, H))
    img.putdata([((x * 7) % 256, (y * 11) % 256, (x * y) % 256, 255 if mode != "alpha" else (x * 255 // (W - 1)))
                 for y in range(H) for x in range(W)])
    return img


def keep(folder, name, img):
    img = img.convert("RGBA")
    with open(os.path.join(folder, name + ".rgba"), "wb") as f:
        f.write(img.tobytes())
    with open(os.path.join(folder, name + ".size"), "w") as f:
        f.write("%d %d" % img.size)


def read_back(folder, name, file):
    img = Image.open(os.path.join(folder, file))
    img.seek(0)
    keep(folder, name, img)


def main(folder):
    pattern("rgb").convert("RGB").save(os.path.join(folder, "pattern.bmp"))
    read_back(folder, "pattern.bmp", "pattern.bmp")

    pattern("rgb").convert("RGB").save(os.path.join(folder, "pattern.tif"), compression="tiff_lzw")
    read_back(folder, "pattern.tif", "pattern.tif")

    pattern("alpha").save(os.path.join(folder, "pattern.webp"), lossless=True)
    read_back(folder, "pattern.webp", "pattern.webp")

    # Two frames with a transparent colour: only the first is the picture.
    first = Image.new("P", (W, H))
    first.putpalette([v for i in range(16) for v in (i * 16, 255 - i * 16, (i * 40) % 256)])
    first.putdata([(x + y) % 16 for y in range(H) for x in range(W)])
    second = first.point(lambda v: (v + 5) % 16)
    first.save(os.path.join(folder, "frames.gif"), save_all=True, append_images=[second], transparency=3,
               duration=100, loop=0)
    read_back(folder, "frames.gif", "frames.gif")

    # A one-bit scan, fax-compressed as scanners write it.
    scan = Image.new("1", (W * 4, H * 4))
    scan.putdata([1 if ((x // 5) + (y // 3)) % 3 else 0 for y in range(H * 4) for x in range(W * 4)])
    plain = os.path.join(folder, "scan-plain.tif")
    scan.save(plain)
    subprocess.run(["tiffcp", "-c", "g4", plain, os.path.join(folder, "scan.tif")], check=True)
    read_back(folder, "scan.tif", "scan.tif")

    # A phone's HEIC photo.
    source = os.path.join(folder, "photo-source.png")
    pattern("rgb").convert("RGB").resize((W * 4, H * 4)).save(source)
    heic = os.path.join(folder, "photo.heic")
    subprocess.run(["heif-enc", "-q", "90", source, "-o", heic], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["heif-convert", heic, os.path.join(folder, "photo-back.png")], check=True,
                   stdout=subprocess.DEVNULL)
    read_back(folder, "photo.heic", "photo-back.png")


if __name__ == "__main__":
    main(sys.argv[1])
