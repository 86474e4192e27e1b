"""Prints the blocks cmark-gfm finds in each Markdown file given, one line
each, in the form help_cmark_test.cpp writes the program's own blocks:
  FILE name / heading L text / paragraph text / item bullet|ordered N text /
  quote text / code text / row [header] cell|cell / rule
Texts are the text and code nodes joined, line breaks as blanks (inline HTML
such as <kbd> tags left out); a code block's text has its line feeds as \\n."""
import subprocess
import sys
import xml.etree.ElementTree as ET

NS = "{http://commonmark.org/xml/1.0}"


def text_of(node):
    out = []
    for n in node.iter():
        tag = n.tag.replace(NS, "")
        if tag in ("text", "code"):
            out.append(n.text or "")
        elif tag in ("softbreak", "linebreak"):
            out.append(" ")
    return "".join(out).strip()


def blocks(node, out, list_info=None):
    for child in node:
        tag = child.tag.replace(NS, "")
        if tag == "heading":
            out.append("heading %s %s" % (child.get("level"), text_of(child)))
        elif tag == "paragraph":
            out.append("paragraph " + text_of(child))
        elif tag == "list":
            start = int(child.get("start") or 1)
            kind = child.get("type")
            for i, item in enumerate(c for c in child if c.tag == NS + "item"):
                number = start + i if kind == "ordered" else 0
                out.append("item %s %d %s" % (kind, number, text_of(item)))
        elif tag == "block_quote":
            out.append("quote " + text_of(child))
        elif tag == "code_block":
            out.append("code " + (child.text or "").rstrip("\n").replace("\n", "\\n"))
        elif tag == "thematic_break":
            out.append("rule")
        elif tag == "table":
            for row in child:
                cells = [text_of(c) for c in row]
                header = "header " if row.tag == NS + "table_header" else ""
                out.append("row %s%s" % (header, "|".join(cells)))
        elif tag == "html_block":
            pass
        else:
            out.append("unknown " + tag)


for path in sys.argv[1:]:
    xml = subprocess.run(["cmark-gfm", "-e", "table", "-t", "xml", path], check=True, capture_output=True).stdout
    out = []
    blocks(ET.fromstring(xml), out)
    print("FILE " + path.rsplit("/", 1)[-1].rsplit(".", 1)[0])
    for line in out:
        print(line)
