#!/usr/bin/env python3
"""Reads an RTF file through unrtf's HTML and prints what a reader sees, as
JSON: the text ("\n" for each line break), the bold pieces, and the number
of page breaks (unrtf draws each as a rule)."""
import html
import html.entities
import json
import subprocess
import sys
from html.parser import HTMLParser


class Reader(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=False)
        self.text = []
        self.bold = []
        self.depth = 0
        self.rules = 0
        self.body = False
        self.high = None  # the first half of a surrogate pair

    def add(self, s):
        if not self.body:
            return
        self.text.append(s)
        if self.depth:
            self.bold[-1] += s

    def handle_starttag(self, tag, attrs):
        if tag == "body":
            self.body = True
        elif tag == "b":
            self.depth += 1
            if self.depth == 1:
                self.bold.append("")
        elif tag == "br":
            self.add("\n")
        elif tag == "hr":
            self.rules += 1

    def handle_endtag(self, tag):
        if tag == "b" and self.depth:
            self.depth -= 1

    def handle_data(self, data):
        self.add(data.replace("\n", ""))

    def handle_entityref(self, name):
        self.add(chr(html.entities.name2codepoint[name]) if name in html.entities.name2codepoint else "&" + name + ";")

    def handle_charref(self, name):
        code = int(name[1:], 16) if name[:1] in "xX" else int(name)
        if 0xD800 <= code < 0xDC00:
            self.high = code
            return
        if 0xDC00 <= code < 0xE000 and self.high is not None:
            code = 0x10000 + ((self.high - 0xD800) << 10) + (code - 0xDC00)
        self.high = None
        self.add(chr(code))


def main():
    out = subprocess.run(["unrtf", "--html", sys.argv[1]], capture_output=True, check=True).stdout
    reader = Reader()
    reader.feed(out.decode("utf-8", "replace"))
    bold = [b.strip() for b in reader.bold if b.strip()]
    json.dump({"text": "".join(reader.text), "bold": bold, "pages": reader.rules}, sys.stdout, ensure_ascii=True)


if __name__ == "__main__":
    main()
