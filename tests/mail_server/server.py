#!/usr/bin/python3
"""A real mail server for the e-mail tests: aiosmtpd on a free loopback port.

Runs until killed. Writes its port to --port-file once it listens, keeps each
message it accepts as N.eml in --maildir with N.json beside it (envelope
sender, recipients, whether TLS was up, who signed in), and refuses the
recipients given with --refuse (550).

  --security plain      no TLS (AUTH allowed in the clear when --user is given)
  --security starttls   STARTTLS required before anything else; AUTH after it
  --security tls        TLS from the first byte
"""

import argparse
import asyncio
import json
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult


class Keeper:
    def __init__(self, maildir, refuse):
        self.maildir = maildir
        self.refuse = {a.lower() for a in refuse}
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() in self.refuse:
            return "550 5.1.1 No such mailbox here"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        stem = os.path.join(self.maildir, "%04d" % self.count)
        with open(stem + ".eml.part", "wb") as f:
            f.write(envelope.original_content)
        os.replace(stem + ".eml.part", stem + ".eml")
        facts = {"from": envelope.mail_from, "to": envelope.rcpt_tos,
                 "tls": session.ssl is not None or server.transport.get_extra_info("sslcontext") is not None,
                 "user": getattr(session, "qv_user", None)}
        with open(stem + ".json.part", "w") as f:
            json.dump(facts, f)
        os.replace(stem + ".json.part", stem + ".json")
        return "250 2.0.0 Message accepted for delivery"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--port-file", required=True)
    p.add_argument("--maildir", required=True)
    p.add_argument("--security", choices=("plain", "starttls", "tls"), default="starttls")
    p.add_argument("--certs", default="")
    p.add_argument("--cert", default="good")
    p.add_argument("--user", default="")
    p.add_argument("--password", default="")
    p.add_argument("--refuse", action="append", default=[])
    a = p.parse_args()

    context = None
    if a.security != "plain":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(os.path.join(a.certs, a.cert + ".pem"), os.path.join(a.certs, a.cert + ".key"))

    def authenticator(server, session, envelope, mechanism, auth_data):
        good = (a.user and auth_data.login == a.user.encode() and auth_data.password == a.password.encode())
        if good:
            session.qv_user = auth_data.login.decode()
        return AuthResult(success=bool(good), handled=False)

    keeper = Keeper(a.maildir, a.refuse)
    options = {"hostname": "mail.test", "auth_require_tls": a.security == "starttls"}
    if a.user:
        options["authenticator"] = authenticator
    if a.security == "starttls":
        options["tls_context"] = context
        options["require_starttls"] = True

    def factory():
        return SMTP(keeper, **options)

    loop = asyncio.new_event_loop()
    server = loop.run_until_complete(
        loop.create_server(factory, "127.0.0.1", 0, ssl=context if a.security == "tls" else None))
    port = server.sockets[0].getsockname()[1]
    with open(a.port_file + ".part", "w") as f:
        f.write(str(port))
    os.replace(a.port_file + ".part", a.port_file)
    loop.run_forever()


if __name__ == "__main__":
    sys.exit(main())
