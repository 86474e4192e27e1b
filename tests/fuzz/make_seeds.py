#!/usr/bin/env python3
"""Writes the fuzz targets' seed inputs: small valid examples of what each
target reads, made here rather than kept as binary files, so a run starts
from real structure instead of noise. One folder per target under the
folder given (scripts/fuzz passes build/fuzz/seeds)."""
import bz2
import io
import os
import subprocess
import sys
import tarfile
import tempfile
import zipfile
import zlib

root = sys.argv[1]
here = os.path.dirname(os.path.abspath(__file__))
fixtures = os.path.join(here, "..", "fixtures")


def seed(target, name, data):
    folder = os.path.join(root, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def tar_bytes(fmt, members):
    out = io.BytesIO()
    with tarfile.open(fileobj=out, mode="w", format=fmt) as t:
        for name, kind, data in members:
            info = tarfile.TarInfo(name)
            info.mtime = 1700000000
            if kind == "dir":
                info.type = tarfile.DIRTYPE
                t.addfile(info)
            elif kind == "symlink":
                info.type, info.linkname = tarfile.SYMTYPE, data
                t.addfile(info)
            elif kind == "hardlink":
                info.type, info.linkname = tarfile.LNKTYPE, data
                t.addfile(info)
            else:
                info.size = len(data)
                t.addfile(info, io.BytesIO(data))
    return out.getvalue()


# tar: bzip2-packed archives (and one bare tar, which the target also feeds
# straight to the tar reader).
plain = [("voices", "dir", None), ("voices/en.onnx", "file", b"model " * 40), ("readme.txt", "file", b"Voices.\n")]
long_name = "voices/" + "n" * 110 + "/model.onnx"
tars = {
    "ustar": tar_bytes(tarfile.USTAR_FORMAT, plain),
    "gnu_long_name": tar_bytes(tarfile.GNU_FORMAT, [(long_name, "file", b"long")]),
    "pax_path": tar_bytes(tarfile.PAX_FORMAT, [(long_name + "-pax", "file", b"pax"), ("caf\u00e9.txt", "file", b"e")]),
    "links": tar_bytes(tarfile.USTAR_FORMAT, [("target.txt", "file", b"t"), ("soft", "symlink", "target.txt"),
                                              ("hard", "hardlink", "target.txt"), ("after.txt", "file", b"a")]),
}
for name, data in tars.items():
    seed("tar", name + ".tar.bz2", bz2.compress(data, 1))
seed("tar", "two_streams.tar.bz2", bz2.compress(tars["ustar"][:-1024]) + bz2.compress(tars["links"]))
seed("tar", "bare.tar", tars["ustar"])

# zip: the first byte picks the reader (even) or the inflater alone (odd).
for name, method in (("stored", zipfile.ZIP_STORED), ("deflated", zipfile.ZIP_DEFLATED)):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", compression=method) as z:
        z.comment = b"seed"
        z.writestr("word/", b"")
        z.writestr("word/document.xml", "<w:document><w:body><w:p>Report</w:p></w:body></w:document>")
        z.writestr("[Content_Types].xml", "<Types/>" * 10)
    seed("zip", name + ".zip", b"\x00" + out.getvalue())
raw = zlib.compressobj(6, zlib.DEFLATED, -15)
seed("zip", "deflate.raw", b"\x01" + raw.compress(b"a steady term of good work. " * 30) + raw.flush())

# png: small pictures of each colour type, one interlaced, the data over two chunks.
import struct
def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
for colour, depth, channels, interlace in ((0, 1, 1, 0), (0, 16, 1, 0), (2, 8, 3, 1), (3, 4, 1, 0), (4, 8, 2, 0), (6, 8, 4, 0)):
    w, h = 5, 4
    row = (w * channels * depth + 7) // 8
    if interlace:
        raw = b""
        for x0, y0, dx, dy in ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)):
            pw, ph = (w - x0 + dx - 1) // dx, (h - y0 + dy - 1) // dy
            if pw > 0 and ph > 0:
                raw += b"".join(b"\x01" + bytes((x * 37 + y) & 255 for x in range(pw * channels)) for y in range(ph))
    else:
        raw = b"".join(b"\x04" + bytes((x * 37 + y) & 255 for x in range(row)) for y in range(h))
    z = zlib.compress(raw)
    png = b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, colour, 0, 0, interlace))
    if colour == 3:
        png += png_chunk(b"PLTE", bytes(range(48))) + png_chunk(b"tRNS", b"\x80\x00")
    png += png_chunk(b"IDAT", z[:5]) + png_chunk(b"IDAT", z[5:]) + png_chunk(b"IEND", b"")
    seed("png", "c%d_d%d_i%d.png" % (colour, depth, interlace), png)

# .gdpr: an export's members (even first byte), and a report text (odd).
text = ("Report = 2\r\nDocument = 5\r\nStudent = 100\r\nSubject = 20\r\nState = 2\r\nAssessment = 2\r\n"
        "Words = 3\r\nUser = 1\r\nAssesstext = \r\nBody = V29ya3MgaGFyZA\r\nOriginal = V29ya3MgaGFyZA\r\n"
        "Grade = \r\nOGrade = \r\nUpdated = 2024-01-01 10:00:00\r\nScaler = 0\r\nOScaler = 0\r\nChecksum = 1\r\n")
out = io.BytesIO()
with zipfile.ZipFile(out, "w", compression=zipfile.ZIP_DEFLATED) as z:
    z.writestr("getusers.json", '{"status":"ok","users":[{"id":1,"login":"ab12cd","fullname":"QQ"}]}')
    z.writestr("getsubjects.json", '{"subjects":[{"id":20,"name":"P.E.","bank":"pe"}]}')
    z.writestr("getdetails.json", '{"status":"ok","name":"T2Fr","report":2}')
    z.writestr("documents2.json", '{"documents":[{"id":5,"student_id":100,"report_id":0}]}')
    z.writestr("paragraph900.txt", text)
    z.writestr("image7.json", '{"graphic":"iVBORw0KGgo"}')
seed("gdpr_archive", "export.gdpr", b"\x00" + out.getvalue())
seed("gdpr_archive", "paragraph.txt", b"\x01" + text.encode())

# JSON: the school server's replies the tests use; the paragraphs reply also
# feeds the server-field target.
for name in sorted(os.listdir(os.path.join(fixtures, "server"))):
    with open(os.path.join(fixtures, "server", name), "rb") as f:
        data = f.read()
    seed("json", name, data)
    if name == "paragraphs.json":
        seed("server_fields", name, data)
seed("server_fields", "plain_field", "A steady term of good work.")

seed("xml", "document.xml", '<?xml version="1.0" encoding="UTF-8"?>\n<w:document xmlns:w="w"><w:body>'
     '<w:p><w:r><w:t xml:space="preserve">Dear &amp; caf&#233; </w:t></w:r></w:p><w:sectPr/></w:body></w:document>')

# The Word reader: each generated template's document part, and for one of
# them a zero byte and its styles part, python-docx's whole set (kept to one
# seed: it is large). tests/fixtures/word writes them with python-docx.
with tempfile.TemporaryDirectory() as templates:
    maker = os.path.join(fixtures, "word", "make_templates.py")
    if subprocess.run(["/usr/bin/python3", maker, templates], stdout=subprocess.DEVNULL).returncode == 0:
        for name in sorted(os.listdir(templates)):
            if name.endswith(".docx"):
                with zipfile.ZipFile(os.path.join(templates, name)) as z:
                    styles = b"\0" + z.read("word/styles.xml") if name == "end_of_year.docx" else b""
                    seed("word_document", name[:-5], z.read("word/document.xml") + styles)
    else:
        print("make_seeds: the Word templates couldn't be made (python3-docx); the Word reader starts from nothing")

seed("bank_file", "bank.txt", "T\tReading\r\nL\tExpected|Working at the expected standard\r\nH\tFluency\r\n"
     "S\tM3 [He/She] reads aloud with fluency and expression.\r\nt\tGeneral\r\nS\t*Practise recording results\r\n")
seed("bank_file", "utf16.txt", "\ufeffT\tCaf\u00e9\nS\t\U0001F600 [subject]\n".encode("utf-16-le"))
seed("bank_file", "cp1252.txt", b"S\tcaf\xe9 \x80\x81\rS\ttwo\n")
seed("key_value", "settings.ini", "\ufeff# Settings: plain key=value lines.\r\ntheme=2\r\nui_scale = 1.25\n[old]\n"
     "; note\nsubject_bank=Maths=Core\nlicence=AB12\nlicence=CD34\nanimations=off\nno equals here\n")

seed("command_line", "sign_in", "-licence\0ab12\0-username\0jsmith\0-password\0-secret\0-invisible\0-demo")
seed("command_line", "folders", "--data-dir\0/srv/data\0-path\0D:\\Work\0-documents\0-temp\0-updated\x0012x")
seed("command_line", "bad", "-run\0tour\0stray\0-guest")

seed("styled_runs", "markup", "[forename] has worked hard this term. [He/She] enjoys [his/her] reading.\n"
     "[Surname], [Forename] \u2013 [age] years.\r\nTwo  spaces and [unknown] fields.")

# layout.ini: what the library writes for the target's windows and tables
# (the tables' ids are fixed in the target).
columns = "".join("Column %-2d Width=%d Visible=1 Order=%d Sort=%d%s\n" % (c, 40 + c, c, c, "v^"[c % 2])
                  for c in range(3))
wide = "".join("Column %-2d Weight=1.0000 Visible=%d Order=%d\n" % (c, c % 3 != 0, 62 - c) for c in range(63))
seed("layout_ini", "layout.ini", "[Window][Pupils]\nPos=60,60\nSize=500,400\nCollapsed=0\n\n"
     "[Window][###report]\nPos=10,10\nSize=200,100\n\n"
     "[Table][0x00001234,3]\nRefScale=13\n" + columns + "\n"
     "[Table][0x00005678,63]\n" + wide + "\n")
# What the probe found: a zero byte that ends a table's type for the library
# but not for a reader of the whole line, orders past the table whose mask
# shift wraps, sizes that aren't numbers, and a type with the hash of "Table".
wrapped = "".join("Column %d Order=%d\n" % (c, c) for c in range(1, 63))
seed("layout_ini", "zero_in_type", "[Table\0][0x00001234,3]\nColumn 0 Order=32704\nColumn 1 Order=1\nColumn 2 Order=2\n")
seed("layout_ini", "order_64", "[Table\0][0x00005678,63]\nColumn 0 Order=64\n" + wrapped)
seed("layout_ini", "sizes", "[Table\0][0x00001234,3]\nColumn 0 Weight=inf\nColumn 1 Width=-2147483648\n"
     "Column 2 Weight=nan Sort=65536v\n")
seed("layout_ini", "hash_of_table", "[Tab303Gj@E][0x00001234,3]\nColumn 0 Order=32704\nColumn 1 Order=1\nColumn 2 Order=2\n")

# The editor's editing operations: a script's length and text, then operations.
script = b"local t = {\n  a = (1 + 2), -- sum\n}\nprint(t.a)\n"
seed("text_editing", "script", bytes([len(script)]) + script + bytes(range(64)))

# Streamed AI answers: a dialect's byte, a cutting byte, then the stream.
ai_streams = {
    "anthropic": (0, 'event: message_start\ndata: {"type":"message_start","message":{"id":"m","content":[]}}\n\n'
                     'data: {"type":"content_block_start","index":0,"content_block":{"type":"text","text":""}}\n'
                     'data: {"type":"content_block_delta","index":0,"delta":{"type":"text_delta","text":"Hi "}}\n'
                     'data: {"type":"content_block_start","index":1,"content_block":{"type":"tool_use","id":"t","name":"f"}}\n'
                     'data: {"type":"content_block_delta","index":1,"delta":{"type":"input_json_delta","partial_json":"{\\"a\\":1}"}}\n'
                     'data: {"type":"content_block_stop","index":1}\n'
                     'data: {"type":"message_delta","delta":{"stop_reason":"end_turn"},"usage":{"output_tokens":2}}\n'
                     'event: message_stop\ndata: {"type":"message_stop"}\n\n'),
    "openai": (1, 'event: response.output_text.delta\ndata: {"type":"response.output_text.delta","delta":"Hi"}\n\n'
                  'data: {"type":"response.completed","response":{"id":"r","status":"completed","output":[]}}\r\n\r\n'),
    "google": (2, 'data: {"candidates":[{"content":{"parts":[{"text":"Hi","thought":true},{"text":"Hello"}]}}]}\r\n\r\n'
                  'data: {"candidates":[{"content":{"parts":[{"functionCall":{"name":"f","args":{}}}]},"finishReason":"STOP"}],'
                  '"usageMetadata":{"promptTokenCount":1}}\r\n\r\n'),
    "local": (3, 'data: {"choices":[{"delta":{"content":"Hi","tool_calls":[{"index":1,"id":"c","function":{"name":"f",'
                 '"arguments":"{}"}}]}}]}\n\ndata: {"choices":[{"delta":{},"finish_reason":"stop"}],"usage":{}}\n\ndata: [DONE]\n\n'),
}
for name, (dialect, text) in ai_streams.items():
    seed("stream_state", name, bytes([dialect, 7]) + text.encode())
seed("stream_state", "plain", bytes([0, 1]) + b'  {"content":[{"type":"text","text":"Hi"}]}')

# The import: a CSV in two encodings, a CTF and a formats file.
seed("import_text", "pupils.csv", "UPN,Legal Forename,Surname,DOB\nA123456789012,Ren\u00e9e,Bell,03/04/2015\n")
seed("import_text", "cp1252.csv", "Forename\tSurname\nRen\u00e9e\tBell\n".encode("cp1252"))
seed("import_text", "utf16.txt", "\ufeffSmith, John\r\nMary Ann Jones\r\n".encode("utf-16-le"))
with open(os.path.join(fixtures, "import", "pupils.ctf.xml"), "rb") as f:
    seed("ctf", "pupils.ctf.xml", f.read())
seed("csv_formats", "formats.json",
     '[{"name":"Office","noHeadings":false,"headings":["upn","forename"],"columns":{"forename":"forename","upn":"upn"}}]')

# Inputs kept in the tree (tests/fuzz/seeds/<target>), among them ones the
# fuzzers found, so that every run starts from them again.
kept = os.path.join(here, "seeds")
for target in sorted(os.listdir(kept)):
    for name in sorted(os.listdir(os.path.join(kept, target))):
        with open(os.path.join(kept, target, name), "rb") as f:
            seed(target, name, f.read())
