#!/usr/bin/python3
"""Scanners' PDFs made by real tools: img2pdf wraps a JPEG (passed through as
/DCTDecode) and a PNG (Flate with a PNG predictor); tiff2pdf wraps a
fax-compressed TIFF. Beside them the JPEG itself and the PNG's pixels as
Pillow reads them (pattern.rgb, 8-bit RGB rows)."""
import os
import subprocess
import sys

from PIL import Image

W, H = 61, 37


def main(folder):
    def at(name):
        return os.path.join(folder, name)

    img = Image.new("RGB", (W, H))
    img.putdata([((x * 9) % 256, (y * 13) % 256, (x * y * 3) % 256) for y in range(H) for x in range(W)])
    img.save(at("photo.jpg"), quality=85)
    subprocess.run(["img2pdf", at("photo.jpg"), "-o", at("photo.pdf")], check=True)
    img.save(at("pattern.png"))
    subprocess.run(["img2pdf", at("pattern.png"), "-o", at("pattern.pdf")], check=True)
    with open(at("pattern.rgb"), "wb") as f:
        f.write(Image.open(at("pattern.png")).convert("RGB").tobytes())

    scan = Image.new("1", (W * 4, H * 4))
    scan.putdata([1 if (x // 7 + y // 5) % 2 else 0 for y in range(H * 4) for x in range(W * 4)])
    scan.save(at("plain.tif"))
    subprocess.run(["tiffcp", "-c", "g4", at("plain.tif"), at("fax.tif")], check=True)
    subprocess.run(["tiff2pdf", "-o", at("fax.pdf"), at("fax.tif")], check=True)


if __name__ == "__main__":
    main(sys.argv[1])
