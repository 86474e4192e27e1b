#!/usr/bin/python3
"""One real mail server for a whole test run, for test programs that can't
start Python themselves (the Windows ones, under Wine).

  fixture.py --start FILE   makes the certificates, starts server.py with
                            STARTTLS and a password in the background (for an
                            hour at most) and writes FILE: a JSON object with
                            port, certs, maildir, user, password and pid
  fixture.py --stop FILE    ends the server FILE names
"""

import argparse
import json
import os
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
USER = "office@school.example.org"
PASSWORD = "mail-test-password"


def start(path):
    folder = os.path.splitext(path)[0]
    certs = os.path.join(folder, "certs")
    maildir = os.path.join(folder, "mail")
    os.makedirs(certs, exist_ok=True)
    os.makedirs(maildir, exist_ok=True)
    for name in os.listdir(maildir):
        os.remove(os.path.join(maildir, name))
    subprocess.run([sys.executable, os.path.join(HERE, "certs.py"), certs], check=True,
                   stdout=subprocess.DEVNULL)
    port_file = os.path.join(folder, "port")
    if os.path.exists(port_file):
        os.remove(port_file)
    server = subprocess.Popen(
        ["timeout", "3600", sys.executable, os.path.join(HERE, "server.py"), "--port-file", port_file,
         "--maildir", maildir, "--security", "starttls", "--certs", certs, "--user", USER,
         "--password", PASSWORD],
        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    until = time.monotonic() + 60  # a loaded machine may take a while to start Python
    while not os.path.exists(port_file):
        if server.poll() is not None or time.monotonic() > until:
            sys.exit("the mail server didn't start")
        time.sleep(0.05)
    with open(port_file) as f:
        port = int(f.read())
    with open(path + ".part", "w") as f:
        json.dump({"port": port, "certs": certs, "maildir": maildir, "user": USER, "password": PASSWORD,
                   "pid": server.pid}, f)
    os.replace(path + ".part", path)


def stop(path):
    try:
        with open(path) as f:
            pid = json.load(f)["pid"]
        os.killpg(pid, signal.SIGTERM)
    except (OSError, ValueError, KeyError):
        pass


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--start")
    p.add_argument("--stop")
    a = p.parse_args()
    if a.start:
        start(a.start)
    elif a.stop:
        stop(a.stop)
    else:
        p.error("--start or --stop")


if __name__ == "__main__":
    main()
