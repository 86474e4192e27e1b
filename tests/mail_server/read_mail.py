#!/usr/bin/python3
"""Reads one kept message with Python's email package and prints what it
found as JSON: an independent reader of the MIME text we write."""

import datetime
import email
import email.policy
import io
import json
import os
import subprocess
import sys
import tempfile

from PIL import Image


def main(path):
    with open(path, "rb") as f:
        message = email.message_from_binary_file(f, policy=email.policy.default)
    sender = message["From"]
    out = {
        "subject": str(message["Subject"]),
        "fromName": sender.addresses[0].display_name,
        "fromAddress": sender.addresses[0].addr_spec,
        "to": [a.addr_spec for a in message["To"].addresses],
        "date": message["Date"].datetime.astimezone(datetime.timezone.utc).isoformat(),
        "dateIsUtc": message["Date"].datetime.utcoffset() == datetime.timedelta(0),
        "messageId": str(message["Message-ID"]),
        "defects": len(message.defects),
        "attachments": [],
    }
    body = message.get_body(preferencelist=("plain",))
    out["text"] = body.get_content() if body is not None else ""
    for part in message.iter_attachments():
        data = part.get_content()
        item = {"name": part.get_filename(), "type": part.get_content_type(), "size": len(data)}
        if part.get_content_maintype() == "image":
            with Image.open(io.BytesIO(data)) as picture:
                item["width"], item["height"] = picture.size
        if part.get_content_type() == "application/pdf":
            with tempfile.NamedTemporaryFile(suffix=".pdf", delete=False) as f:
                f.write(data)
            try:
                item["qpdfOk"] = subprocess.run(["qpdf", "--check", f.name], capture_output=True).returncode == 0
                info = subprocess.run(["pdfinfo", f.name], capture_output=True, text=True).stdout
                for line in info.splitlines():
                    if line.startswith("Pages:"):
                        item["pages"] = int(line.split()[1])
            finally:
                os.unlink(f.name)
        out["attachments"].append(item)
    print(json.dumps(out))


if __name__ == "__main__":
    main(sys.argv[1])
