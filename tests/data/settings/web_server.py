#!/usr/bin/python3
"""Loopback web server for the home page tests.

Serves --root on 127.0.0.1 and prints "PORT <n>" once it listens (port
chosen by the system). With --cert and --key it speaks HTTPS with that
certificate. Every path asked for is appended to --log. Stopped by SIGTERM,
and ends by itself once the test that started it is gone.
"""
import argparse
import functools
import http.server
import ssl
import sys

from parentwatch import end_with_parent


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--cert", default="")
    parser.add_argument("--key", default="")
    args = parser.parse_args()

    class Handler(http.server.SimpleHTTPRequestHandler):
        def do_GET(self):
            with open(args.log, "a", encoding="utf-8") as log:
                log.write(self.path + "\n")
            return super().do_GET()

        def log_message(self, *unused):
            pass

    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(Handler, directory=args.root))
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print("PORT %d" % server.server_address[1], flush=True)

    end_with_parent()
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
