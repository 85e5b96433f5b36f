#!/usr/bin/python3
"""Loopback SMTP server for the mail client tests (aiosmtpd).

Prints "PORT <n>" once it listens on 127.0.0.1 (port chosen by the system).
Everything it receives is recorded in the --out folder:
  auth.log       one line "<mechanism> <login>" per AUTH attempt
  rcpt.log       one line per RCPT TO address, accepted or not
  <n>.eml        the raw message <n> as received (after dot-unstuffing)
  <n>.json       envelope, decoded headers, parse defects, parts
  <n>.part<i>    the decoded payload of leaf part <i>
Stopped by SIGTERM, and ends by itself once the test that started it is
gone (a crashed test leaves no server behind).
"""
import argparse
import asyncio
import email
import json
import os
import ssl
import sys
from email import policy

from aiosmtpd.smtp import SMTP, AuthResult

PARENT_CHECK_SECONDS = 0.5


class Recorder:
    def __init__(self, out, reject):
        self.out = out
        self.reject = set(reject)
        self.count = 0

    def _append(self, name, line):
        with open(os.path.join(self.out, name), "a", encoding="utf-8") as f:
            f.write(line + "\n")

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        self._append("rcpt.log", address)
        if address in self.reject:
            return "550 5.1.1 Mailbox unavailable"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        n = self.count
        raw = envelope.original_content
        with open(os.path.join(self.out, "%d.eml" % n), "wb") as f:
            f.write(raw)
        msg = email.message_from_bytes(raw, policy=policy.default)
        defects = []
        parts = []
        index = 0
        for part in msg.walk():
            defects += [repr(d) for d in part.defects]
            for name, value in part.items():
                defects += ["%s: %r" % (name, d) for d in getattr(value, "defects", ())]
            if part.is_multipart():
                continue
            payload = part.get_payload(decode=True) or b""
            file_name = "%d.part%d" % (n, index)
            with open(os.path.join(self.out, file_name), "wb") as f:
                f.write(payload)
            parts.append({
                "file": file_name,
                "content_type": part.get_content_type(),
                "charset": part.get_content_charset(),
                "filename": part.get_filename(),
                "transfer_encoding": part.get("Content-Transfer-Encoding", ""),
            })
            index += 1
        addresses = {}
        for field in ("From", "To", "Cc", "Bcc"):
            header = msg.get(field)
            if header is not None:
                addresses[field] = [[a.display_name, a.addr_spec] for a in header.addresses]
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "headers": {k: str(v) for k, v in msg.items()},
            "addresses": addresses,
            "defects": defects,
            "parts": parts,
            "longest_line": max((len(l) for l in raw.split(b"\r\n")), default=0),
            "bare_line_feeds": raw.replace(b"\r\n", b"").count(b"\n"),
        }
        with open(os.path.join(self.out, "%d.json" % n), "w", encoding="utf-8") as f:
            json.dump(record, f)
        return "250 OK queued as %d" % n


class DroppingSMTP(SMTP):
    """Drops the connection when the client asks to send its message.

    Aborted rather than closed: an orderly TLS close would keep the
    connection open until asyncio's SSL shutdown time-out."""

    async def smtp_DATA(self, arg):
        self.transport.abort()


class Authenticator:
    def __init__(self, out, user, password):
        self.out = out
        self.user = user.encode("utf-8")
        self.password = password.encode("utf-8")

    def __call__(self, server, session, envelope, mechanism, auth_data):
        login = getattr(auth_data, "login", b"") or b""
        with open(os.path.join(self.out, "auth.log"), "a", encoding="utf-8") as f:
            f.write("%s %s\n" % (mechanism, login.decode("utf-8", "replace")))
        ok = login == self.user and getattr(auth_data, "password", None) == self.password
        return AuthResult(success=ok, handled=False)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mode", choices=("plain", "tls", "starttls"), default="plain")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--user", default="")
    parser.add_argument("--password", default="")
    parser.add_argument("--reject", action="append", default=[])
    parser.add_argument("--drop-at-data", action="store_true")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    context = None
    if args.mode != "plain":
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    handler = Recorder(args.out, args.reject)
    authenticator = Authenticator(args.out, args.user, args.password)

    server_class = DroppingSMTP if args.drop_at_data else SMTP

    def factory():
        return server_class(handler,
                    hostname="mail.test",
                    tls_context=context if args.mode == "starttls" else None,
                    # Implicit TLS is invisible to aiosmtpd; the plain mode lets
                    # AUTH through so the tests see the client refuse it itself.
                    auth_require_tls=(args.mode == "starttls"),
                    authenticator=authenticator,
                    loop=loop)

    server = loop.run_until_complete(loop.create_server(
        factory, "127.0.0.1", 0, ssl=context if args.mode == "tls" else None))
    print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)

    parent = os.getppid()

    def watch_parent():
        if os.getppid() != parent:
            loop.stop()
        else:
            loop.call_later(PARENT_CHECK_SECONDS, watch_parent)

    loop.call_later(PARENT_CHECK_SECONDS, watch_parent)
    try:
        loop.run_forever()
    finally:
        server.close()


if __name__ == "__main__":
    sys.exit(main())
