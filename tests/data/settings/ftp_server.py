#!/usr/bin/python3
"""Loopback FTP server for the update check tests (pyftpdlib).

Serves --root to one account (--user, --password) on 127.0.0.1 and prints
"PORT <n>" once it listens (port chosen by the system). With --drop NAME it
drops the control connection when a client asks for the file NAME, as a
server that goes away in the middle of a check. Stopped by SIGTERM, and ends
by itself once the test that started it is gone.
"""
import argparse
import logging
import os
import sys

from parentwatch import end_with_parent
from pyftpdlib.authorizers import DummyAuthorizer
from parentwatch import end_with_parent
from pyftpdlib.handlers import FTPHandler
from parentwatch import end_with_parent
from pyftpdlib.servers import FTPServer

def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--drop", default="")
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

    Handler.authorizer = authorizer
    Handler.passive_ports = None
    server = FTPServer(("127.0.0.1", 0), Handler)
    print("PORT %d" % server.address[1], flush=True)

    end_with_parent()
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
