"""What the stand-in servers under tests/ share: serving HTTP on loopback, a
thread a request; holding an answer back or letting it trickle out; and the
control every one of them takes from the command line (--port,
--address-file, --daemon, --lifetime, --stop).

A stand-in's main() reads, in outline:
    parser = argparse.ArgumentParser(...)
    stand_in_server.add_control_arguments(parser, 8090, "the address and process id", "stand-in")
    args = parser.parse_args()
    if args.stop:
        return stand_in_server.stop(args.stop)
    if args.daemon and stand_in_server.become_daemon(args, "The AI stand-in didn't start."):
        return
    server = stand_in_server.Server(("127.0.0.1", args.port), Handler)
    stand_in_server.publish({"http": ..., "pid": os.getpid()}, args)
    server.serve_forever()
"""

import http.server
import json
import os
import signal
import socketserver
import sys
import threading
import time


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    # Many test programs connect at once on a busy machine; with the default
    # backlog of 5 the kernel drops their connections, which then wait
    # seconds for a retry.
    request_queue_size = 128


class QuietHandler(http.server.BaseHTTPRequestHandler):
    """Keeps connections open between requests, as the program's clients do,
    and writes no line per request."""
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass


def stall(milliseconds):
    """Holds the answer back that long (nothing when 0 or missing)."""
    if milliseconds:
        time.sleep(milliseconds / 1000.0)


def trickle(wfile, data, pause, size=1, pause_first=False):
    """Writes data size bytes at a time, each flushed, with pause milliseconds
    after each piece (before it, with pause_first)."""
    for i in range(0, len(data), size):
        if pause_first:
            stall(pause)
        wfile.write(data[i:i + size])
        wfile.flush()
        if not pause_first:
            stall(pause)


def add_control_arguments(parser, port, written, name):
    """--port (default port), --address-file (what is written there),
    --daemon, --lifetime and --stop (of the name that wrote the file)."""
    parser.add_argument("--port", type=int, default=port, help="HTTP port (0: any free one)")
    parser.add_argument("--address-file", help="write %s here once listening" % written)
    parser.add_argument("--daemon", action="store_true", help="run in the background once listening")
    parser.add_argument("--lifetime", type=float, default=0, help="stop by itself after this many seconds")
    parser.add_argument("--stop", metavar="ADDRESS_FILE", help="stop the %s that wrote this address file" % name)


def stop(address_file, then=None):
    """Stops the stand-in whose address file that is and removes the file;
    then(address) follows, for what the stand-in leaves behind."""
    try:
        with open(address_file) as f:
            address = json.load(f)
        os.kill(address["pid"], signal.SIGTERM)
        os.remove(address_file)
        if then:
            then(address)
    except (OSError, ValueError, KeyError):
        pass


def become_daemon(args, failure):
    """Forks: True in the parent, which should return once the child listens
    (or exits with failure); False in the child, cut off from the terminal."""
    if not args.address_file:
        sys.exit("--daemon needs --address-file")
    if os.path.exists(args.address_file):
        os.remove(args.address_file)
    if os.fork():
        for _ in range(200):  # the parent returns once the child listens, 10 s at most
            if os.path.exists(args.address_file):
                return True
            time.sleep(0.05)
        sys.exit(failure)
    os.setsid()
    null = os.open(os.devnull, os.O_RDWR)
    for fd in (0, 1, 2):
        os.dup2(null, fd)
    return False


def publish(address, args):
    """Once listening: the lifetime's end set, the address file written whole
    (so a reader never sees half of it), the address printed, and SIGTERM
    made an immediate exit."""
    if args.lifetime:
        threading.Timer(args.lifetime, lambda: os._exit(0)).start()
    if args.address_file:
        temp = args.address_file + ".new"
        with open(temp, "w") as f:
            json.dump(address, f)
        os.replace(temp, args.address_file)
    print(json.dumps(address), flush=True)
    signal.signal(signal.SIGTERM, lambda *_: os._exit(0))
