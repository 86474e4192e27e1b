#!/usr/bin/env python3
"""Reads a CTF's pupils with Python's xml.etree, namespaces dropped and the
BasicDetails fallback as the import has it, and prints them as JSON lines.

usage: read_ctf.py FILE
"""
import json
import sys
import xml.etree.ElementTree as ET


def local(tag):
    return tag.split("}", 1)[-1].split(":", 1)[-1].lower()


def child(node, name):
    for c in node:
        if local(c.tag) == name:
            return c
    return None


def field(pupil, basic, name):
    own = child(pupil, name)
    if own is not None and (own.text or ""):
        return own.text
    if basic is not None:
        inside = child(basic, name)
        if inside is not None:
            return inside.text or ""
    return ""


root = ET.parse(sys.argv[1]).getroot()
data = child(root, "ctfpupildata")
for pupil in data:
    if local(pupil.tag) != "pupil":
        continue
    basic = child(pupil, "basicdetails")
    forename = field(pupil, basic, "forename")
    if not forename:
        continue
    known = field(pupil, basic, "knownas") or field(pupil, basic, "preferredforename") or forename
    print(json.dumps({"upn": field(pupil, basic, "upn").upper(), "forename": forename,
                      "surname": field(pupil, basic, "surname"), "knownAs": known}, ensure_ascii=False))
