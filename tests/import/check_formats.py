#!/usr/bin/env python3
"""Checks a CSV formats file with Python's json: an array of objects whose
members are name, noHeadings, headings and columns in that order, the
columns' keys in byte order, and a line break at the end. Prints the names.

usage: check_formats.py FILE
"""
import json
import sys

raw = open(sys.argv[1], "rb").read()
assert raw.endswith(b"\n") and not raw.endswith(b"\n\n"), "no single line break at the end"
formats = json.loads(raw.decode("utf-8"), object_pairs_hook=lambda pairs: pairs)
for f in formats:
    keys = [k for k, _ in f]
    assert keys == ["name", "noHeadings", "headings", "columns"], keys
    columns = [k for k, _ in dict(f)["columns"]]
    assert columns == sorted(columns, key=lambda k: k.encode()), columns
    assert isinstance(dict(f)["noHeadings"], bool)
    print(dict(f)["name"])
