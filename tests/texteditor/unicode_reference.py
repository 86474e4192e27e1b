#!/usr/bin/env python3
"""Python's own view of the Basic Multilingual Plane, for checking the editor's
character tables: its Unicode version on the first line, then one line per
code point from U+0000 to U+FFFF: seven flags (white space, letter, decimal
digit, identifier start, identifier character, East Asian wide, assigned) and
the simple lower-case mapping of an upper-case letter to a lower-case one, in
hexadecimal."""
import sys
import unicodedata

out = [unicodedata.unidata_version]
for cp in range(0x10000):
    c = chr(cp)
    cat = unicodedata.category(c)
    # White_Space is the separators (Zs, Zl, Zp) with TAB to CR and NEL.
    space = cat in ("Zs", "Zl", "Zp") or 0x09 <= cp <= 0x0D or cp == 0x85
    lower = cp
    if cat == "Lu":
        # str.lower gives the full mapping; its first character is the simple one.
        low = c.lower()
        if low != c and unicodedata.category(low[0]) == "Ll":
            lower = ord(low[0])
    flags = (space, cat.startswith("L"), cat == "Nd", c.isidentifier(), ("a" + c).isidentifier(),
             unicodedata.east_asian_width(c) == "W", cat != "Cn")
    out.append("".join("1" if f else "0" for f in flags) + f" {lower:04X}")
sys.stdout.write("\n".join(out) + "\n")
