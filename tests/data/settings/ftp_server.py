#!/usr/bin/python3
"""Loopback FTP server for the update check tests (pyftpdlib).

Serves --root to one account (--user, --password) on 127.0.0.1 and prints
"PORT <n>" once it listens (port chosen by the system). With --drop NAME it
drops the control connection when a client asks for the file NAME, as a
server that goes away in the middle of a check. With --no-size it does not
tell the size of a file before sending it. With --log FILE it appends a line
to FILE for each client that connects ("connect"), each download that ends
("RETR NAME completed=1|0 bytes=N") and each client that leaves
("disconnect"); a download ends before its client leaves. Stopped by
SIGTERM, and ends by itself once the test that started it is gone.
"""
import argparse
import logging
import os
import sys

from parentwatch import end_with_parent
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--drop", default="")
    parser.add_argument("--no-size", action="store_true")
    parser.add_argument("--log", default="")
    args = parser.parse_args()

    logging.basicConfig(level=logging.WARNING)
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elr")

    class Handler(FTPHandler):
        def ftp_RETR(self, file):
            if args.drop and os.path.basename(file) == args.drop:
                self.close()
                return
            return super().ftp_RETR(file)

        def note(self, line):
            if args.log:
                with open(args.log, "a") as log:
                    log.write(line + "\n")

        def on_connect(self):
            self.note("connect")

        def on_disconnect(self):
            self.note("disconnect")

        def log_transfer(self, cmd, filename, receive, completed, elapsed, bytes):
            self.note("%s %s completed=%d bytes=%d"
                      % (cmd, os.path.basename(filename), completed, bytes))

    if args.no_size:
        Handler.proto_cmds = {name: info for name, info in FTPHandler.proto_cmds.items()
                              if name != "SIZE"}

    Handler.authorizer = authorizer
    Handler.passive_ports = None
    server = FTPServer(("127.0.0.1", 0), Handler)
    print("PORT %d" % server.address[1], flush=True)

    end_with_parent()
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
