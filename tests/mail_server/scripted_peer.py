#!/usr/bin/python3
"""A mail server that does what good servers never do, one scenario a run.

Python's standard library only. Serves one connection on a free loopback
port (written to --port-file), writes every line it receives to --log, and
misbehaves as the scenario says:

  split-greeting     the greeting in three segments, a pause between
  greeting-554       refuses at the greeting
  ehlo-502           refuses EHLO; HELO works; no AUTH offered
  auth-equals        offers only "AUTH=LOGIN"
  cram-only          offers only "AUTH CRAM-MD5"
  bare-250           answers EHLO with just "250"
  two-characters     greets with a two-character line
  endless-reply      answers EHLO with 200 continuation lines
  huge-line          greets with a line past 1 MiB
  close-in-data      closes the connection during DATA
  starttls-pipelined sends a line in the clear straight after STARTTLS's 220
  well               a plain, well-behaved server
  trickle-greeting   greets a byte every two seconds, for ever
  trickle-data       answers the end of DATA a byte every two seconds
  echo-auth          refuses AUTH quoting back what it was sent, and decoded
  echo-login         the same, offering only AUTH LOGIN

--tls wraps the connection in TLS from the first byte (--certs, good.pem).
"""

import argparse
import base64
import os
import socket
import ssl
import sys
import time


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--port-file", required=True)
    p.add_argument("--log", required=True)
    p.add_argument("--scenario", required=True)
    p.add_argument("--tls", action="store_true")
    p.add_argument("--certs", default="")
    a = p.parse_args()

    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    with open(a.port_file + ".part", "w") as f:
        f.write(str(listener.getsockname()[1]))
    os.replace(a.port_file + ".part", a.port_file)
    listener.settimeout(120)
    conn, _ = listener.accept()
    conn.settimeout(60)
    if a.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(os.path.join(a.certs, "good.pem"), os.path.join(a.certs, "good.key"))
        conn = context.wrap_socket(conn, server_side=True)
    log = open(a.log, "a", buffering=1)
    s = a.scenario
    buffer = b""

    def send(data):
        conn.sendall(data if isinstance(data, bytes) else data.encode())

    def trickle(text):
        for c in text:
            try:
                send(c)
            except OSError:
                return
            time.sleep(2)

    def line():
        nonlocal buffer
        while b"\n" not in buffer:
            chunk = conn.recv(65536)
            if not chunk:
                return None
            buffer += chunk
        text, buffer = buffer.split(b"\n", 1)
        text = text.rstrip(b"\r").decode("utf-8", "replace")
        log.write(text + "\n")
        return text

    if s == "split-greeting":
        for piece in (b"220 mail.te", b"st ready for ", b"you\r\n"):
            send(piece)
            time.sleep(0.2)
    elif s == "greeting-554":
        send("554 5.3.2 No service for you\r\n")
    elif s == "two-characters":
        send("22\r\n")
    elif s == "huge-line":
        send(b"220 " + b"x" * (1048576 + 200000))
    elif s == "trickle-greeting":
        trickle("220-" + "x" * 100000 + "\r\n")
    else:
        send("220 mail.test ready\r\n")

    in_data = False
    while True:
        text = line()
        if text is None:
            break
        if in_data:
            if text == ".":
                in_data = False
                if s == "trickle-data":
                    trickle("250 " + "x" * 100000 + "\r\n")
                    break
                send("250 Accepted\r\n")
            continue
        verb = text.split(" ")[0].upper()
        if verb == "EHLO":
            if s == "ehlo-502":
                send("502 5.5.2 Not here\r\n")
            elif s == "auth-equals":
                send("250-mail.test\r\n250 AUTH=LOGIN\r\n")
            elif s == "cram-only":
                send("250-mail.test\r\n250-SIZE 1000000\r\n250 AUTH CRAM-MD5\r\n")
            elif s == "bare-250":
                send("250\r\n")
            elif s == "endless-reply":
                send("".join("250-line %d\r\n" % i for i in range(200)) + "250 end\r\n")
            elif s == "echo-login":
                send("250-mail.test\r\n250 AUTH LOGIN\r\n")
            elif s == "starttls-pipelined":
                send("250-mail.test\r\n250 STARTTLS\r\n")
            else:
                send("250-mail.test\r\n250 AUTH PLAIN LOGIN\r\n")
        elif verb == "HELO":
            send("250 mail.test\r\n")
        elif verb == "STARTTLS":
            send("220 Go ahead\r\n250 this came in the clear\r\n")
        elif verb == "AUTH" and s in ("echo-auth", "echo-login"):
            def plain(b64):
                return base64.b64decode(b64 + "==").replace(b"\0", b" ").decode("utf-8", "replace")
            if text.upper().startswith("AUTH LOGIN"):
                send("334 VXNlcm5hbWU6\r\n")
                user = line()
                send("334 UGFzc3dvcmQ6\r\n")
                password = line()
                send("535-5.7.8 %s %s rejected\r\n535 5.7.8 (%s, %s)\r\n" % (user, password, plain(user), plain(password)))
            else:
                token = text.split(" ")[-1]
                send("535 5.7.8 %s rejected (%s)\r\n" % (text, plain(token)))
        elif verb == "AUTH":
            if text.upper().startswith("AUTH LOGIN"):
                send("334 VXNlcm5hbWU6\r\n")
                if line() is None:
                    break
                send("334 UGFzc3dvcmQ6\r\n")
                if line() is None:
                    break
            send("235 2.7.0 Accepted\r\n")
        elif verb in ("MAIL", "RCPT", "RSET"):
            send("250 OK\r\n")
        elif verb == "DATA":
            send("354 Go ahead\r\n")
            if s == "close-in-data":
                conn.recv(1000)
                break
            in_data = True
        elif verb == "QUIT":
            send("221 Bye\r\n")
            break
        else:
            send("500 What?\r\n")
    conn.close()


if __name__ == "__main__":
    sys.exit(main())
