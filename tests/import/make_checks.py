#!/usr/bin/env python3
"""Writes the import's cross-checks into a folder, each as made by Python's own
modules: random CSV tables in the excel and excel-tab dialects beside their
rows as JSON, and texts in several encodings beside their UTF-8.

usage: make_checks.py FOLDER
"""
import csv
import json
import os
import random
import sys

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
rng = random.Random(43)
# Letters, the separators, quotes and line ends, and some UTF-8 (no no-break
# space: outside quotes the reader makes it a plain space on purpose).
PIECES = list("abcxyz019 ,;\"'") + ["\r", "\n", "\r\n", "\t", "é", "€", "ł", "日本", "😀"]


def cell(no):
    text = "".join(rng.choice(PIECES) for _ in range(rng.randint(0, 8)))
    for bad in no:
        text = text.replace(bad, "")
    return text


tables = []
for n in range(40):
    dialect = "excel" if n % 2 == 0 else "excel-tab"
    # A tab-separated file is known by a tab in its first line: two cells at least.
    width = rng.randint(1 if dialect == "excel" else 2, 6)
    rows = []
    for r in range(rng.randint(1, 12)):
        # The separator is read from the first line, so the first row keeps
        # the other separator and line ends out of its cells.
        no = (["\t"] if dialect == "excel" else []) + (["\r", "\n"] if r == 0 else [])
        row = [cell(no) for _ in range(width)]
        if not any(row):
            row[0] = "x"
        rows.append(row)
    name = f"table{n}.csv"
    with open(os.path.join(out, name), "w", encoding="utf-8", newline="") as f:
        csv.writer(f, dialect=dialect).writerows(rows)
    tables.append({"file": name, "rows": rows})
with open(os.path.join(out, "tables.json"), "w", encoding="utf-8") as f:
    json.dump(tables, f, ensure_ascii=False)

text = "Zoë Brontë, “quoted” — £5 €6"
texts = []


def add(name, data, want):
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
    texts.append({"file": name, "want": want})


add("utf16le-bom.txt", "\ufeff".encode("utf-16-le") + (text + "😀").encode("utf-16-le"), text + "😀")
add("utf16be-bom.txt", "\ufeff".encode("utf-16-be") + (text + "😀").encode("utf-16-be"), text + "😀")
add("utf16le-odd.txt", "\ufeff".encode("utf-16-le") + "ab".encode("utf-16-le") + b"c", "ab")
# Without a mark UTF-16 isn't recognised; ASCII in it is valid UTF-8 (with NULs).
add("utf16le-nobom.txt", "ab".encode("utf-16-le"), "a\0b\0")
add("utf16be-nobom.txt", "é".encode("utf-16-be"), "é".encode("utf-16-be").decode("cp1252"))
add("cp1252.txt", "Renée’s €5 café".encode("cp1252"), "Renée’s €5 café")
cut = "Zoë é".encode("utf-8")[:-1]
add("cut-utf8.txt", cut, cut.decode("cp1252"))
add("utf8-bom.txt", b"\xef\xbb\xbf" + text.encode("utf-8"), text)
with open(os.path.join(out, "texts.json"), "w", encoding="utf-8") as f:
    json.dump(texts, f, ensure_ascii=False)
