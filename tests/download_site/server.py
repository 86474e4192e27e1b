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
import http.server
import json
import os
import shutil
import signal
import socketserver
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse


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


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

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
            for i in range(len(data)):
                self.wfile.write(data[i:i + 1])
                self.wfile.flush()
                time.sleep(fault["trickle"] / 1000.0)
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


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def serve(args):
    global STATE
    os.makedirs(args.root, exist_ok=True)
    STATE = State(args.root)
    server = Server(("127.0.0.1", args.port), Handler)
    address = {"http": "http://127.0.0.1:%d" % server.server_address[1], "pid": os.getpid(),
               "root": STATE.root, "temporary": args.temporary}
    if args.lifetime:
        threading.Timer(args.lifetime, lambda: os._exit(0)).start()
    if args.address_file:
        temp = args.address_file + ".new"
        with open(temp, "w") as f:
            json.dump(address, f)
        os.replace(temp, args.address_file)
    print(json.dumps(address), flush=True)
    signal.signal(signal.SIGTERM, lambda *_: os._exit(0))
    server.serve_forever()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", help="the folder to serve (default: a fresh one, removed on --stop)")
    parser.add_argument("--port", type=int, default=8081, help="HTTP port (0: any free one)")
    parser.add_argument("--address-file", help="write the address, process id and root here once listening")
    parser.add_argument("--daemon", action="store_true", help="run in the background once listening")
    parser.add_argument("--lifetime", type=float, default=0, help="stop by itself after this many seconds")
    parser.add_argument("--stop", metavar="ADDRESS_FILE", help="stop the site that wrote this address file")
    args = parser.parse_args()

    if args.stop:
        try:
            with open(args.stop) as f:
                address = json.load(f)
            os.kill(address["pid"], signal.SIGTERM)
            os.remove(args.stop)
            if address.get("temporary"):
                shutil.rmtree(address["root"], ignore_errors=True)
        except (OSError, ValueError, KeyError):
            pass
        return
    args.temporary = not args.root
    if args.temporary:
        args.root = tempfile.mkdtemp(prefix="qv-download-site-")
    if args.daemon:
        if not args.address_file:
            sys.exit("--daemon needs --address-file")
        if os.path.exists(args.address_file):
            os.remove(args.address_file)
        if os.fork():
            for _ in range(200):  # the parent returns once the child listens
                if os.path.exists(args.address_file):
                    return
                time.sleep(0.05)
            sys.exit("The download site didn't start.")
        os.setsid()
        null = os.open(os.devnull, os.O_RDWR)
        for fd in (0, 1, 2):
            os.dup2(null, fd)
    serve(args)


if __name__ == "__main__":
    main()
