#!/usr/bin/env python3
"""The stand-in servers' shared serving and control: an answer held back and
trickled through a real loopback server, and each of the four stand-ins
started in the background, answering, and stopped through its own command
line."""

import json
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import stand_in_server  # noqa: E402 (found through the path above)

TESTS = os.path.dirname(HERE)
STAND_INS = ["school_server", "ai_service", "voice_service", "download_site"]


class Trickling(stand_in_server.QuietHandler):
    def do_GET(self):
        data = b"abcdef"
        self.send_response(200)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        stand_in_server.stall(int(self.path.strip("/") or 0))
        stand_in_server.trickle(self.wfile, data, 20, size=2, pause_first=self.path == "/")


class Serving(unittest.TestCase):
    def setUp(self):
        self.server = stand_in_server.Server(("127.0.0.1", 0), Trickling)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = "http://127.0.0.1:%d" % self.server.server_address[1]

    def tearDown(self):
        self.server.shutdown()
        self.server.server_close()

    def test_pieces_come_in_order_after_the_stall_and_pauses(self):
        for path, least in (("/", 0.06), ("/100", 0.14)):
            started = time.monotonic()
            with urllib.request.urlopen(self.url + path, timeout=60) as answer:
                self.assertEqual(answer.read(), b"abcdef")
            # The stall, then three pieces 20 ms apart (a pause before each with "/"): never sooner.
            self.assertGreaterEqual(time.monotonic() - started, least - 0.005, path)

    def test_pieces_are_each_flushed(self):
        with socket.create_connection(self.server.server_address, timeout=60) as s:
            s.sendall(b"GET /0 HTTP/1.1\r\nHost: x\r\n\r\n")
            head = b""
            while b"\r\n\r\n" not in head:
                head += s.recv(1)
            self.assertIn(b"200", head.split(b"\r\n")[0])
            first = s.recv(100)
            self.assertEqual(first, b"ab"[:len(first)])  # the first piece alone, before its pause


class Control(unittest.TestCase):
    def test_each_stand_in_starts_in_the_background_answers_and_stops(self):
        with tempfile.TemporaryDirectory() as folder:
            for name in STAND_INS:
                with self.subTest(name):
                    program = os.path.join(TESTS, name, "server.py")
                    address_file = os.path.join(folder, name + ".json")
                    subprocess.run([sys.executable, program, "--port", "0", "--daemon", "--lifetime", "120",
                                    "--address-file", address_file], check=True, timeout=60)
                    with open(address_file) as f:
                        address = json.load(f)
                    self.assertTrue(address["http"].startswith("http://127.0.0.1:"))
                    try:
                        urllib.request.urlopen(address["http"] + "/no/such/path", timeout=60).close()
                    except urllib.error.HTTPError:
                        pass  # any HTTP answer shows it serves
                    subprocess.run([sys.executable, program, "--stop", address_file], check=True, timeout=60)
                    self.assertFalse(os.path.exists(address_file))
                    gone = False
                    for _ in range(600):  # until the process has ended
                        try:
                            os.kill(address["pid"], 0)
                        except ProcessLookupError:
                            gone = True
                            break
                        except PermissionError:
                            break
                        time.sleep(0.1)
                    self.assertTrue(gone, name + " still runs")
                    if name == "download_site":
                        self.assertFalse(os.path.exists(address["root"]), "its fresh folder is removed")


if __name__ == "__main__":
    unittest.main()
