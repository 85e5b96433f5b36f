#!/usr/bin/python3
"""Scripted FTP server for the update check tests.

Serves the files below --root on 127.0.0.1 to one account (--user,
--password), and to nobody before the login, and prints "PORT <n>" once it
listens (port chosen by the system). Each --mode makes it behave in one way
a real server may:

  multiline       greeting and login reply of several lines, in the form of
                  the example of RFC 959 (section 4.2): an inner line begins
                  with digits and a blank
  long-greeting   a greeting of one 5,000-byte line that holds "230 " from
                  its 4,096th byte on
  no-epsv         refuses EPSV
  no-pasv         refuses PASV
  pasv-elsewhere  its PASV reply names 127.0.0.2, where nothing listens
  no-size         does not know SIZE
  close-after-226 closes the control connection right after the 226
  more-than-size  sends more bytes than its SIZE reply told
  less-than-size  sends fewer bytes than its SIZE reply told
  silent          takes the connection and never says a word

With --stall NAME it sends the first 64 KB of the file NAME, then holds both
connections until the client closes them.

With --log FILE it appends a line to FILE for each client that connects
("connect"), each command it receives (PASS without its argument), a
transfer that stalls ("stalled") and each client that leaves
("disconnect"). Stopped by SIGTERM, and ends by itself once the test that
started it is gone.
"""
import argparse
import os
import socket
import sys
import threading

from parentwatch import end_with_parent

LONG_LINE_BYTES = 5000
INNER_REPLY_AT = 4096
SIZE_ERROR_BYTES = 10
STALL_BYTES = 64 * 1024
SEND_BYTES = 64 * 1024
DATA_WAIT_SECONDS = 20
BACKLOG = 8

log_lock = threading.Lock()


class Session:
    def __init__(self, args, control):
        self.args = args
        self.modes = set(args.mode)
        self.control = control
        self.passive = None
        self.user = None
        self.logged_in = False

    def note(self, line):
        if not self.args.log:
            return
        with log_lock, open(self.args.log, "a") as log:
            log.write(line + "\n")

    def reply(self, *lines):
        self.control.sendall("".join(line + "\r\n" for line in lines).encode("latin-1"))

    def run(self):
        self.note("connect")
        try:
            self.serve()
        except OSError:
            pass
        finally:
            if self.passive:
                self.passive.close()
            self.control.close()
            self.note("disconnect")

    def wait_for_close(self):
        while self.control.recv(4096):
            pass

    def serve(self):
        if "silent" in self.modes:
            self.wait_for_close()
            return
        if "multiline" in self.modes:
            self.reply("220-First line", "Second line", "  234 A line beginning with numbers",
                       "220 The last line")
        elif "long-greeting" in self.modes:
            head = "220 " + "x" * (INNER_REPLY_AT - 1 - 4)
            self.reply((head + "230 " + "y" * LONG_LINE_BYTES)[:LONG_LINE_BYTES])
        else:
            self.reply("220 Ready")
        for raw in self.control.makefile("rb"):
            line = raw.rstrip(b"\r\n").decode("latin-1")
            verb, _, argument = line.partition(" ")
            verb = verb.upper()
            self.note(verb if verb == "PASS" else line)
            handler = getattr(self, "ftp_" + verb, None)
            if handler is None or (verb == "SIZE" and "no-size" in self.modes):
                self.reply("502 Command not implemented")
            elif not self.logged_in and verb not in ("USER", "PASS", "QUIT"):
                self.reply("530 Not logged in")
            elif handler(argument) is False:
                return

    def local_file(self, path):
        root = os.path.realpath(self.args.root)
        file = os.path.realpath(os.path.join(root, path.lstrip("/")))
        if os.path.commonpath([root, file]) != root or not os.path.isfile(file):
            return None
        return file

    def listen(self):
        if self.passive:
            self.passive.close()
        self.passive = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.passive.bind(("127.0.0.1", 0))
        self.passive.listen(1)
        self.passive.settimeout(DATA_WAIT_SECONDS)
        return self.passive.getsockname()[1]

    def ftp_USER(self, argument):
        self.user = argument
        self.reply("331 Password required")

    def ftp_PASS(self, argument):
        self.logged_in = self.user == self.args.user and argument == self.args.password
        if not self.logged_in:
            self.reply("530 Login incorrect")
        elif "multiline" in self.modes:
            self.reply("230-Welcome", "Second line", "  230 A line beginning with numbers",
                       "230 The last line")
        else:
            self.reply("230 Logged in")

    def ftp_PWD(self, argument):
        self.reply('257 "/" is the current folder')

    def ftp_TYPE(self, argument):
        self.reply("200 Type set")

    def ftp_SIZE(self, argument):
        file = self.local_file(argument)
        if file is None:
            self.reply("550 No such file")
            return
        size = os.path.getsize(file)
        if "more-than-size" in self.modes:
            size -= SIZE_ERROR_BYTES
        if "less-than-size" in self.modes:
            size += SIZE_ERROR_BYTES
        self.reply("213 %d" % size)

    def ftp_EPSV(self, argument):
        if "no-epsv" in self.modes:
            self.reply("500 EPSV not understood")
            return
        self.reply("229 Entering Extended Passive Mode (|||%d|)" % self.listen())

    def ftp_PASV(self, argument):
        if "no-pasv" in self.modes:
            self.reply("500 PASV not understood")
            return
        port = self.listen()
        host = "127,0,0,2" if "pasv-elsewhere" in self.modes else "127,0,0,1"
        self.reply("227 Entering Passive Mode (%s,%d,%d)" % (host, port >> 8, port & 0xFF))

    def ftp_RETR(self, argument):
        file = self.local_file(argument)
        if file is None:
            self.reply("550 No such file")
            return True
        if not self.passive:
            self.reply("425 Use EPSV or PASV first")
            return True
        self.reply("150 Opening data connection")
        try:
            data, _ = self.passive.accept()
        except OSError:
            self.reply("425 No data connection")
            return True
        with data, open(file, "rb") as source:
            if os.path.basename(file) == self.args.stall:
                data.sendall(source.read(STALL_BYTES))
                self.note("stalled")
                self.wait_for_close()
                return False
            for block in iter(lambda: source.read(SEND_BYTES), b""):
                data.sendall(block)
        self.reply("226 Transfer complete")
        return "close-after-226" not in self.modes

    def ftp_QUIT(self, argument):
        self.reply("221 Goodbye")
        return False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--mode", action="append", default=[])
    parser.add_argument("--stall", default="")
    parser.add_argument("--log", default="")
    args = parser.parse_args()

    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(BACKLOG)
    print("PORT %d" % listener.getsockname()[1], flush=True)

    end_with_parent()
    while True:
        control, _ = listener.accept()
        threading.Thread(target=Session(args, control).run, daemon=True).start()


if __name__ == "__main__":
    sys.exit(main())
