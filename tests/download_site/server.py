#!/usr/bin/env python3
"""A stand-in for the product's download site, for tests and by hand.

It serves a folder over HTTP on 127.0.0.1 (Python's standard library only),
keeps a log of the requests it received, and answers a path with a fault
when told to: another status, extra bytes, a body cut short, a body that
trickles in, or no answer at all. The lists a downloadable folder publishes
("manifest.json") are made here with hashlib, not by the program's code.

By hand:
    python3 tests/download_site/server.py --root some/folder --port 8081
    QV_BANKS_URL=http://127.0.0.1:8081/banks/ build/native/app/quorvale

Tests start one in the background (--daemon) and read its address from the
--address-file; the /test/ paths put files, make lists, set faults and read
the log:
    POST /test/files?path=P        the body becomes the file P
    POST /test/remove?path=P       the file P goes
    POST /test/manifest?dir=D      D/manifest.json lists every other file of D
                                   (JSON body: "version", "files" to list only
                                   some, "sha256" and "size" to list wrong ones)
    POST /test/fault               JSON {"path": "/D/F", "status": 500,
                                   "extra": n, "cut": n, "trickle": ms,
                                   "drop": true}; only "path" clears it
    GET  /test/log?prefix=/D/      the requests under a prefix, oldest first
    GET  /test/key                 the site's Ed25519 public key, 64 hex digits
                                   (made with openssl genpkey on first use)
    POST /test/sign?path=/D/N.json the body becomes N.json, and N.sig beside it
                                   its signature by that key (openssl pkeyutl
                                   -sign -rawin), in base64
"""

import argparse
import base64
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import stand_in_server  # noqa: E402 (found through the path above)


class State:
    def __init__(self, root):
        self.root = os.path.abspath(root)
        self.lock = threading.Lock()
        self.log = []
        self.faults = {}
        self.key = None  # the signing key's PEM file, made when first asked for

    def signing_key(self):
        with self.lock:
            if not self.key:
                folder = tempfile.mkdtemp(prefix="qv-site-key-")
                self.key = os.path.join(folder, "key.pem")
                subprocess.run(["openssl", "genpkey", "-algorithm", "ed25519", "-out", self.key], check=True)
            return self.key

    def file(self, path):
        """The file under the root for a decoded path, or None outside it."""
        full = os.path.abspath(os.path.join(self.root, path.lstrip("/")))
        return full if full.startswith(self.root + os.sep) else None


STATE = None


def write_manifest(folder, options):
    names = sorted(n for n in os.listdir(folder)
                   if n != "manifest.json" and os.path.isfile(os.path.join(folder, n)))
    if "files" in options:
        names = [n for n in options["files"]]
    banks = []
    for name in names:
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        banks.append({"file": name,
                      "size": options.get("size", {}).get(name, len(data)),
                      "sha256": options.get("sha256", {}).get(name, hashlib.sha256(data).hexdigest())})
    manifest = {"format": 1, "version": options.get("version", 1), "banks": banks}
    with open(os.path.join(folder, "manifest.json"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=1)


class Handler(stand_in_server.QuietHandler):
    def answer(self, status, body=b"", kind="application/octet-stream"):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def body(self):
        return self.rfile.read(int(self.headers.get("Content-Length") or 0))

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/test/log":
            prefix = urllib.parse.parse_qs(url.query).get("prefix", [""])[0]
            with STATE.lock:
                entries = [e for e in STATE.log if e["path"].startswith(prefix)]
            return self.answer(200, json.dumps(entries).encode(), "application/json")
        if url.path == "/test/key":
            der = subprocess.run(["openssl", "pkey", "-in", STATE.signing_key(), "-pubout", "-outform", "DER"],
                                 check=True, capture_output=True).stdout
            return self.answer(200, json.dumps({"public": der[-32:].hex()}).encode(), "application/json")
        path = urllib.parse.unquote(url.path)
        with STATE.lock:
            fault = dict(STATE.faults.get(path, {}))
        full = STATE.file(path)
        status = fault.get("status", 200 if full and os.path.isfile(full) else 404)
        with STATE.lock:
            STATE.log.append({"path": path, "raw": url.path, "status": status, "time": time.time()})
        if fault.get("drop"):
            self.close_connection = True
            self.connection.shutdown(2)
            return
        if status != 200:
            return self.answer(status, b"Not here.\n", "text/plain")
        if not fault:
            # Plain files stream, so a large release never sits in memory.
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(os.path.getsize(full)))
            self.end_headers()
            with open(full, "rb") as f:
                shutil.copyfileobj(f, self.wfile, 1 << 20)
            return
        with open(full, "rb") as f:
            data = f.read()
        data += b"X" * fault.get("extra", 0)
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if "cut" in fault:
            self.wfile.write(data[:fault["cut"]])
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(2)
        elif "trickle" in fault:
            stand_in_server.trickle(self.wfile, data, fault["trickle"])
        else:
            self.wfile.write(data)

    def do_POST(self):
        url = urllib.parse.urlsplit(self.path)
        query = {k: v[0] for k, v in urllib.parse.parse_qs(url.query).items()}
        body = self.body()
        if url.path in ("/test/files", "/test/remove", "/test/manifest", "/test/sign"):
            target = STATE.file(query.get("path") or query.get("dir") or "")
            if not target:
                return self.answer(400, b"Outside the site.\n", "text/plain")
            if url.path == "/test/files":
                os.makedirs(os.path.dirname(target), exist_ok=True)
                with open(target + ".new", "wb") as f:
                    f.write(body)
                os.replace(target + ".new", target)
            elif url.path == "/test/sign":
                os.makedirs(os.path.dirname(target), exist_ok=True)
                with open(target, "wb") as f:
                    f.write(body)
                signature = subprocess.run(["openssl", "pkeyutl", "-sign", "-inkey", STATE.signing_key(), "-rawin",
                                            "-in", target], check=True, capture_output=True).stdout
                with open(os.path.splitext(target)[0] + ".sig", "wb") as f:
                    f.write(base64.b64encode(signature) + b"\n")
            elif url.path == "/test/remove":
                if os.path.isfile(target):
                    os.remove(target)
            else:
                write_manifest(target, json.loads(body or b"{}"))
            return self.answer(200, b"{}", "application/json")
        if url.path == "/test/fault":
            fault = json.loads(body)
            path = fault.pop("path")
            with STATE.lock:
                if fault:
                    STATE.faults[path] = fault
                else:
                    STATE.faults.pop(path, None)
            return self.answer(200, b"{}", "application/json")
        self.answer(404, b"No such test path.\n", "text/plain")


def serve(args):
    global STATE
    os.makedirs(args.root, exist_ok=True)
    STATE = State(args.root)
    server = stand_in_server.Server(("127.0.0.1", args.port), Handler)
    address = {"http": "http://127.0.0.1:%d" % server.server_address[1], "pid": os.getpid(),
               "root": STATE.root, "temporary": args.temporary}
    stand_in_server.publish(address, args)
    server.serve_forever()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", help="the folder to serve (default: a fresh one, removed on --stop)")
    stand_in_server.add_control_arguments(parser, 8081, "the address, process id and root", "site")
    args = parser.parse_args()

    if args.stop:
        def remove_root(address):
            if address.get("temporary"):
                shutil.rmtree(address["root"], ignore_errors=True)
        return stand_in_server.stop(args.stop, remove_root)
    args.temporary = not args.root
    if args.temporary:
        args.root = tempfile.mkdtemp(prefix="qv-download-site-")
    if args.daemon and stand_in_server.become_daemon(args, "The download site didn't start."):
        return
    serve(args)


if __name__ == "__main__":
    main()
