#!/usr/bin/python3
"""Tallo serial logger emulator.

Opens a pseudo-terminal, prints the path of its terminal end on the first
line of standard output, and answers the host's command frames on it like a
logger of the chosen firmware. Runs until it is killed.

The configuration image is given in logger byte order (as the logger keeps
it); readings are big-endian 16-bit words in time order.
"""

import argparse
import collections
import contextlib
import datetime
import os
import pty
import queue
import random
import select
import signal
import sys
import termios
import threading
import time
import tty

WIRE_BYTE_SECONDS = 11.0 / 38400.0   # start bit, 8 data bits, 2 stop bits
IMAGE_BYTES = 768
LAST_SHORT_OFFSET_FIRMWARE = 276
FIRST_NEW_LAYOUT_FIRMWARE = 282
STATUS_WRAPPED = 0x100
# Newer layout: password word (little-endian) valid with 0xA5A in bits 16-27.
NEW_PASSWORD_OFFSET = 48
NEW_PASSWORD_MARK = 0x0A5A0000
OLD_PASSWORD_OFFSET = 120
# Where each layout keeps its serial number (16 bytes of text).
NEW_SERIAL_OFFSET = 160
OLD_SERIAL_OFFSET = 64
PARENT_CHECK_SECONDS = 0.5
# For this long after receiving these commands the logger works on its
# memory and does not listen. Half the pause the host keeps after each, so
# a host that keeps no pause is caught. --busy sets others for a host that
# keeps shorter pauses.
BUSY_SECONDS = {0x04: 0.05, 0x07: 1.5, 0x0A: 1.0, 0x0C: 0.5}
# The reader looks at the line at least this often, which bounds how early
# a frame may have come in before the reader saw it (see read_frames).
READ_POLL_SECONDS = 0.02
# How long the answering thread waits for the host's bytes before it looks
# for what a signal asked (a signal does not end the wait).
SIGNAL_POLL_SECONDS = 0.02
READ_BYTES = 4096
GARBAGE_BYTES = b"\n\x00\xff#?zq\x7f\r\n 0F"
NOISE_BYTES = b"\x00\xff\x7f#?z "


def read_words(path):
    """Sample words, big-endian, from a file."""
    with open(path, "rb") as f:
        data = f.read()
    return [int.from_bytes(data[i:i + 2], "big") for i in range(0, len(data) - 1, 2)]


def logger_seconds_now(ago=0.0):
    """The host's clock in logger seconds, as it read `ago` seconds back."""
    epoch = datetime.datetime(2000, 1, 1)
    return int((datetime.datetime.now() - datetime.timedelta(seconds=ago) - epoch).total_seconds())


class ParentGone(Exception):
    """The test that started the emulator is gone."""


class Wire:
    """Writes to the pseudo-terminal, optionally paced at the wire rate."""

    def __init__(self, fd, paced, parent):
        self.fd = fd
        self.paced = paced
        self.parent = parent
        self.clock = None
        # A late answer is written by a timer thread of its own.
        self.lock = threading.RLock()

    def write(self, data):
        with self.lock:
            self._write(data)

    def _write(self, data):
        if not self.paced:
            self._write_all(data)
            return
        chunk = 64
        for i in range(0, len(data), chunk):
            part = data[i:i + chunk]
            now = time.monotonic()
            # The line keeps its own clock while the bytes of one answer
            # follow each other, as a UART does: a late wake-up of this
            # process is made up by the next chunks instead of slowing the
            # line down.
            if self.clock is None:
                self.clock = now
            self._write_all(part)
            self.clock += len(part) * WIRE_BYTE_SECONDS
            delay = self.clock - time.monotonic()
            if delay > 0:
                time.sleep(delay)

    def start_answer(self):
        # The line was idle while the command came in: an answer starts
        # afresh and earns no credit for the time before it.
        self.clock = None

    def _write_all(self, data):
        # The terminal end stays open here, so a host that stopped reading
        # (a test that died mid-download) fills the line and a blocking
        # write would never return: wait for room in steps and give up once
        # the parent is gone.
        view = memoryview(data)
        while view:
            _, ready, _ = select.select([], [self.fd], [], PARENT_CHECK_SECONDS)
            if not ready:
                if os.getppid() != self.parent:
                    raise ParentGone()
                continue
            try:
                written = os.write(self.fd, view)
            except BlockingIOError:
                continue
            view = view[written:]


class Logger:
    def __init__(self, args, wire):
        self.args = args
        self.wire = wire
        self.firmware = args.firmware
        self.image = bytearray(b"\xff" * IMAGE_BYTES)
        if args.image:
            with open(args.image, "rb") as f:
                data = f.read(IMAGE_BYTES)
            self.image[:len(data)] = data
        if args.password is not None:
            self.set_password(args.password)
        self.readings = read_words(args.readings) if args.readings else []
        self.status = int(args.status, 16)
        self.wrap = args.wrap
        if self.wrap:
            self.status |= STATUS_WRAPPED
        self.clock_offset = args.clock_offset
        self.ignored_clock_sets = args.ignore_clock_set
        self.missed_echoes = args.miss_echo
        self.bad_echoes = args.bad_echo
        # Replies still to send with the serial number garbled (armed by
        # SIGUSR2).
        self.garbled_replies = 0
        # Taken out of the cradle: hears nothing until a logger is put in.
        self.out = False
        # When the other logger is put in the empty cradle (monotonic
        # seconds); None while nobody is due.
        self.put_in_at = None
        # The bytes of the reply being cut short, while it is made.
        self.held_reply = None
        self.unkept_writes = args.unkept_writes
        self.swap_armed = False
        # --swap-back: the logger out of the cradle, (image, readings,
        # firmware), which the next swap puts back.
        self.set_aside = None
        self.random = random.Random(args.seed)
        self.busy_until = 0.0
        self.arrived = time.monotonic()
        # Image bytes the configuration report being made carries.
        self.image_bytes = IMAGE_BYTES
        self.busy_seconds = dict(BUSY_SECONDS)
        for code, milliseconds in args.busy:
            self.busy_seconds[code] = milliseconds / 1000.0
        self.dump()

    def put_other_in(self):
        """The other logger (--other-image) is put in the cradle in place of
        this one: the port stays, and the other logger holds its own
        configuration, readings (none unless given) and firmware. It has
        just been put in: it is not busy with anything the one taken out was
        told."""
        taken_out = (self.image, self.readings, self.firmware)
        fresh = self.set_aside is None
        if not fresh:
            # --swap-back: the logger taken out before comes back as it left.
            self.image, self.readings, self.firmware = self.set_aside
        else:
            self.image = bytearray(b"\xff" * IMAGE_BYTES)
            with open(self.args.other_image, "rb") as f:
                data = f.read(IMAGE_BYTES)
            self.image[:len(data)] = data
            self.readings = read_words(self.args.other_readings) if self.args.other_readings else []
            if self.args.other_firmware is not None:
                self.firmware = self.args.other_firmware
        if self.args.swap_back:
            self.set_aside = taken_out
        self.wrap = 0
        self.status = 0
        self.busy_until = 0.0
        self.out = False
        self.put_in_at = None
        self.log("other logger" if fresh else "put back")
        self.dump()

    def take_out(self):
        """The logger is taken out of the cradle, whose serial adapter stays
        on the port: the host's frames reach nobody. The other logger is put
        in --empty-for seconds later; without it, when SIGUSR1 says so."""
        self.out = True
        self.log("taken out")
        if self.args.other_image is None or self.args.empty_for is None:
            return
        if self.args.empty_for <= 0:
            self.put_other_in()
        else:
            self.put_in_at = time.monotonic() + self.args.empty_for

    def seconds_until_put_in(self):
        """How long the answering thread may wait for the host's bytes before
        the other logger is due; None while nobody is."""
        if self.put_in_at is None:
            return None
        return max(0.0, self.put_in_at - time.monotonic())

    def put_in_when_due(self, now):
        if self.put_in_at is not None and now >= self.put_in_at:
            self.put_other_in()

    def arm(self):
        """What the options set up for the frames to come (SIGUSR2): the swap
        of --other-image, the garbling of --garble-serial."""
        if self.args.other_image:
            self.arm_swap()
        if self.args.garble_serial:
            self.garble_next_replies(self.args.garble_serial)

    def arm_swap(self):
        """The other logger is put in as the next frame comes (of the code
        --swap-on names, when given), before it is answered: after a command
        was given and before its frames reach the logger."""
        self.swap_armed = True
        self.log("swap armed")

    def garble_next_replies(self, count):
        """The line starts to garble the serial number of the configuration
        replies: the next `count` that carry it."""
        self.garbled_replies = count
        self.log("garble serial")

    # --- helpers ---------------------------------------------------------
    def serial_offset(self):
        return NEW_SERIAL_OFFSET if self.firmware >= FIRST_NEW_LAYOUT_FIRMWARE else OLD_SERIAL_OFFSET

    def sent_image(self, address, length):
        """The image bytes a reply carries. A reply has no checksum, so a
        garbled byte reaches the host as if the logger held it: one character
        of the serial number is changed, the newer layout's serial check is
        left as the logger keeps it. The memory itself keeps its own."""
        data = bytearray(self.image[address:address + length])
        serial = self.serial_offset() - address
        if self.garbled_replies > 0 and 0 <= serial < len(data) and data[serial] not in (0x00, 0xFF):
            self.garbled_replies -= 1
            data[serial] ^= 0x01
        return bytes(data)

    def set_password(self, value):
        if self.firmware >= FIRST_NEW_LAYOUT_FIRMWARE:
            word = (NEW_PASSWORD_MARK | (value & 0xFFFF)) if value else 0
            self.image[NEW_PASSWORD_OFFSET:NEW_PASSWORD_OFFSET + 4] = word.to_bytes(4, "little")
        else:
            self.image[OLD_PASSWORD_OFFSET:OLD_PASSWORD_OFFSET + 4] = (value & 0xFFFF).to_bytes(4, "big")

    def dump(self):
        if not self.args.dump:
            return
        temp = self.args.dump + ".tmp"
        with open(temp, "wb") as f:
            f.write(self.image)
        os.replace(temp, self.args.dump)

    def log(self, text):
        if self.args.log:
            with open(self.args.log, "a") as f:
                f.write(text + "\n")

    def note_clock_setting(self, offset):
        """What a setting told the logger against the host's clock as the
        frame arrived: 0 for a setting to the moment it came."""
        if self.args.clock_log:
            with open(self.args.clock_log, "a") as f:
                f.write("%d\n" % offset)

    def clock(self):
        return (logger_seconds_now() + self.clock_offset) & 0xFFFFFFFF

    def send(self, data):
        if self.held_reply is not None:
            self.held_reply += data
        else:
            self.wire.write(data)

    def reply(self, text):
        if self.args.garbage:
            self.send(bytes(self.random.choice(GARBAGE_BYTES) for _ in range(self.random.randint(1, 8))))
        self.send(text.encode("latin-1") + b"\r")

    def memory_reply(self, address, length, data):
        return ".03%04X%02X%s" % (address, length & 0xFF, data.hex().upper())

    # --- commands --------------------------------------------------------
    def handle(self, frame, received):
        earliest, latest = received
        # A frame that may have come while the cradle was still empty is
        # lost; one that came after the gap reaches the other logger.
        self.put_in_when_due(earliest)
        if self.swap_armed and (self.args.swap_on is None or frame[0:2].upper() == self.args.swap_on):
            self.swap_armed = False
            self.put_other_in()
        if self.out:
            self.log("out " + frame)
            return
        if latest < self.busy_until:
            # Still writing its flash after the last command: the frame is
            # lost, as on a real logger.
            self.log("busy " + frame)
            return
        self.log(frame)
        if len(frame) < 2:
            return
        try:
            code = int(frame[0:2], 16)
        except ValueError:
            return
        self.wire.start_answer()
        # A clock setting is taken as it arrives, however late this thread
        # gets to it.
        self.arrived = latest
        cut = self.args.cut_reply is not None and self.args.cut_reply.counts(frame)
        late = self.late_answer_seconds(frame)
        stray_cr = self.args.stray_cr is not None and self.args.stray_cr.counts(frame)
        self.image_bytes = self.short_image_bytes(frame)
        if cut or late is not None or stray_cr:
            self.held_reply = bytearray()
        try:
            self.execute(code, frame[2:])
        finally:
            self.busy_until = earliest + self.busy_seconds.get(code, 0.0)
            if code == 0x0F and self.args.deaf_while_streaming:
                self.busy_until = max(self.busy_until, time.monotonic())
        if late is not None:
            self.answer_late(frame, late)
            return
        if stray_cr:
            reply, self.held_reply = self.held_reply, None
            self.wire.write(bytes(reply[:len(reply) // 2]) + b"\r")
            self.log("reply cut")
            return
        if cut:
            self.cut_reply_short()
            return
        if self.args.swap_after is not None and self.args.swap_after.counts(frame):
            self.put_other_in()
        if self.args.out_after is not None and self.args.out_after.counts(frame):
            self.take_out()

    def late_answer_seconds(self, frame):
        """The delay of this frame's answer when --late-answer names it."""
        # Every entry counts the frame.
        named = [seconds for count, seconds in self.args.late_answer if count.counts(frame)]
        return named[0] if named else None

    def short_image_bytes(self, frame):
        """The bytes this frame's configuration report carries: fewer when
        --short-image names it."""
        named = [count for frames, count in self.args.short_image if frames.counts(frame)]
        return named[0] if named else IMAGE_BYTES

    def answer_late(self, frame, seconds):
        """The answer goes out after the delay, while frames coming meanwhile
        are answered; the log says when it left."""
        reply, self.held_reply = self.held_reply, None

        def send():
            with self.wire.lock:
                self.wire.start_answer()
                self.wire.write(bytes(reply))
            self.log("late " + frame)

        timer = threading.Timer(seconds, send)
        timer.daemon = True
        timer.start()

    def cut_reply_short(self):
        """The logger is taken out while it answers: the host gets the first
        half of the reply's bytes, the last line they start cut short."""
        reply, self.held_reply = self.held_reply, None
        self.wire.write(bytes(reply[:len(reply) // 2]))
        self.log("reply cut")
        self.take_out()

    def execute(self, code, args):
        if code == 0x01:
            self.reply(".01%04X" % self.firmware)
        elif code == 0x03 and len(args) >= 6:
            address, length = int(args[0:4], 16), int(args[4:6], 16)
            self.reply(self.memory_reply(address, length, self.sent_image(address, length)))
        elif code == 0x04 and len(args) >= 6:
            self.write_memory(args)
        elif code == 0x06:
            if len(args) >= 8 and self.ignored_clock_sets > 0:
                # The setting is lost: the clock answers as it was.
                self.ignored_clock_sets -= 1
            elif len(args) >= 8:
                value = int(args[0:8], 16)
                self.clock_offset = value - logger_seconds_now(time.monotonic() - self.arrived)
                self.note_clock_setting(self.clock_offset)
            self.reply(".06%08X" % self.clock())
        elif code == 0x07:
            if args[0:2] == "01":
                self.image = bytearray(b"\xff" * IMAGE_BYTES)
                self.readings = []
                self.wrap = 0
                self.status &= ~STATUS_WRAPPED
            self.dump()
            self.reply(".07")
        elif code == 0x0A:
            self.status &= ~0x1
        elif code == 0x0C:
            self.report()
        elif code == 0x0F:
            self.download()
        if self.args.keep_recording and code in (0x0C, 0x0F):
            self.record_more()

    def record_more(self):
        """Still recording in the cradle: after each report of its
        configuration and each download the logger has taken more words
        (its readings again from the first), and its write pointer and the
        end of the recording have moved on with them."""
        words, seconds = self.args.keep_recording
        if not self.readings:
            return
        self.readings += [self.readings[i % len(self.readings)] for i in range(words)]
        self.args.end_seconds += seconds
        pointer = 2 * len(self.readings)
        if self.firmware >= FIRST_NEW_LAYOUT_FIRMWARE:
            self.image[56:60] = pointer.to_bytes(4, "little")
        elif self.firmware > LAST_SHORT_OFFSET_FIRMWARE:
            self.image[184:188] = pointer.to_bytes(4, "big")
        else:
            self.image[32:34] = (pointer & 0xFFFF).to_bytes(2, "big")
        self.dump()

    def write_memory(self, args):
        address, length = int(args[0:4], 16), int(args[4:6], 16)
        try:
            data = bytes.fromhex(args[6:6 + 2 * length])
        except ValueError:
            return
        if len(data) != length or address + length > IMAGE_BYTES:
            return
        if self.missed_echoes > 0:
            # The frame was lost on the way: nothing written, nothing echoed.
            self.missed_echoes -= 1
            return
        if self.unkept_writes > 0:
            # The frame came and is echoed, but the flash did not keep it.
            self.unkept_writes -= 1
        else:
            self.image[address:address + length] = data
        self.dump()
        echo = self.memory_reply(address, length, data)
        if self.bad_echoes > 0:
            self.bad_echoes -= 1
            last = echo[-1]
            echo = echo[:-1] + ("0" if last != "0" else "1")
        self.reply(echo)

    def report(self):
        self.reply(".01%04X" % self.firmware)
        self.reply(".02Tallo Ver_00000")
        self.reply(".0B%08X" % self.status)
        self.reply(".06%08X" % self.clock())
        self.reply(self.memory_reply(0, self.image_bytes, self.sent_image(0, self.image_bytes)))

    def physical_memory(self):
        words = self.readings
        if not self.wrap or not words:
            return words
        # The oldest reading sits at the write pointer: memory word
        # (wrap + i) mod n holds reading i.
        n = len(words)
        memory = [0] * n
        for i, word in enumerate(words):
            memory[(self.wrap + i) % n] = word
        return memory

    def download(self):
        memory = self.physical_memory()
        short = self.firmware <= LAST_SHORT_OFFSET_FIRMWARE
        block_words = max(1, self.args.block_bytes // 2)
        blocks = 0
        for offset in range(0, len(memory), block_words):
            if self.args.stop_download_after is not None and blocks >= self.args.stop_download_after:
                return
            blocks += 1
            if blocks == self.args.skip_block:
                # Lost on the line: the trailer still counts its words.
                continue
            chunk = memory[offset:offset + block_words]
            raw = b"".join(word.to_bytes(2, "big") for word in chunk)
            self.send((".10%04X\r" % len(raw)).encode())
            self.send(raw)
            self.send(((".0F%04X\r" if short else ".0F%08X\r") % offset).encode())
        start, end = self.args.start_seconds, self.args.end_seconds
        if short:
            trailer = ".0FFFFF%04X%08X%08X" % (len(memory) & 0xFFFF, start, end)
        else:
            trailer = ".0FFFFFFFFF%08X%08X%08X" % (len(memory), start, end)
        self.reply(trailer)


def read_frames(master, parent, arrivals, looked):
    """Reads the host's bytes as they arrive and gives each read the span of
    time in which its bytes came in: after the moment the previous look at
    the line began (it took everything there was then) and before the read.
    A loaded machine may wake this thread late, and then two frames the
    host sent a pause apart are read together; the busy check counts a
    frame as too early only when even the widest reading of these spans
    says so, so a late reader never makes a patient host look hasty.
    `looked` is a moment before the host could send anything."""
    # The signals that change the logger or the line are taken by the thread
    # that answers the host.
    signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGUSR1, signal.SIGUSR2})
    while os.getppid() == parent:
        looking = time.monotonic()
        ready, _, _ = select.select([master], [], [], READ_POLL_SECONDS)
        if not ready:
            looked = looking
            continue
        reading = time.monotonic()
        try:
            data = os.read(master, READ_BYTES)
        except OSError:
            time.sleep(0.01)
            continue
        arrivals.put(((looked, time.monotonic()), data))
        if len(data) < READ_BYTES:
            # The read took all there was: what comes next came after it.
            looked = reading
    arrivals.put(None)


def make_noise(wire, seconds, seed):
    """A line that is never quiet for long: a few stray bytes every `seconds`
    (a chattering device, a bad cable), none of them a full stop, so they
    never start a reply line."""
    noise = random.Random(seed)
    while os.getppid() == wire.parent:
        time.sleep(seconds)
        try:
            wire.write(bytes(noise.choice(NOISE_BYTES) for _ in range(noise.randint(1, 4))))
        except ParentGone:
            return


def run_signalled(signalled):
    """What the signals asked, in order, between two steps of the logger."""
    while signalled:
        signalled.popleft()()


def serve(master, logger, parent, opened, signalled):
    # A test that dies without stopping its emulator leaves it to another
    # parent: then there is nobody to answer any more.
    arrivals = queue.Queue()
    threading.Thread(target=read_frames, args=(master, parent, arrivals, opened), daemon=True).start()
    line = None
    while True:
        run_signalled(signalled)
        due = logger.seconds_until_put_in()
        try:
            # An empty cradle is filled on time also while the host is quiet.
            arrival = arrivals.get(timeout=SIGNAL_POLL_SECONDS if due is None else min(due, SIGNAL_POLL_SECONDS))
        except queue.Empty:
            logger.put_in_when_due(time.monotonic())
            continue
        if arrival is None:
            return
        received, data = arrival
        for value in data:
            char = chr(value)
            if char == ".":
                line = ""
            elif char in "\r\n":
                if line:
                    logger.handle(line, received)
                    run_signalled(signalled)
                line = None
            elif line is not None:
                line += char


class FrameCount:
    """The Nth frame that starts with the given hexadecimal digits: a command
    code, or a code and its argument where one code does several things
    (0700 commits, 0701 erases). A count of None stands for every such
    frame."""

    def __init__(self, prefix, count):
        self.prefix = prefix.upper()
        self.count = count
        self.seen = 0

    def counts(self, frame):
        """Counts the frame if it is one of them; true for the Nth (for
        every one, without a count)."""
        if not frame.upper().startswith(self.prefix):
            return False
        self.seen += 1
        return self.count is None or self.seen == self.count


def frame_count(text):
    """FRAME:N, FRAME a command code in hexadecimal, or a code and the start
    of its arguments; N a number, or * for every such frame."""
    prefix, _, count = text.partition(":")
    try:
        int(prefix, 16)
        return FrameCount(prefix, None if count == "*" else int(count))
    except ValueError:
        raise argparse.ArgumentTypeError("expected FRAME:N, e.g. 06:1, 0701:1 or 0C:*") from None


def busy_time(text):
    """CODE=MS: the logger's busy time after a command, in milliseconds."""
    code, _, milliseconds = text.partition("=")
    try:
        return int(code, 16), float(milliseconds)
    except ValueError:
        raise argparse.ArgumentTypeError("expected CODE=MS, e.g. 07=1500") from None


def late_answer(text):
    """FRAME:N=S, as --late-answer takes it."""
    count, _, seconds = text.partition("=")
    try:
        return frame_count(count), float(seconds)
    except ValueError:
        raise argparse.ArgumentTypeError("expected FRAME:N=S, e.g. 0C:1=3.5 or 0C:*=3.5") from None


def short_image(text):
    """FRAME:N=BYTES, as --short-image takes it."""
    count, _, size = text.partition("=")
    try:
        size = int(size)
    except ValueError:
        size = -1
    if not 0 < size < IMAGE_BYTES:
        raise argparse.ArgumentTypeError("expected FRAME:N=BYTES, BYTES below %d, e.g. 0C:2=64" % IMAGE_BYTES)
    return frame_count(count), size


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--firmware", type=int, default=306)
    parser.add_argument("--image", help="configuration image, 768 bytes in logger order")
    parser.add_argument("--password", type=int, help="logger password to store in the image")
    parser.add_argument("--readings", help="sample words, big-endian, in time order")
    parser.add_argument("--wrap", type=int, default=0,
                        help="memory wrapped: word position of the oldest reading")
    parser.add_argument("--status", default="0", help="status word (hexadecimal)")
    parser.add_argument("--start-seconds", type=int, default=0)
    parser.add_argument("--end-seconds", type=int, default=0)
    parser.add_argument("--clock-offset", type=int, default=0,
                        help="seconds the logger clock is ahead of the host")
    parser.add_argument("--ignore-clock-set", type=int, default=0,
                        help="lose this many clock settings (the clock keeps its time)")
    parser.add_argument("--block-bytes", type=int, default=2048)
    parser.add_argument("--paced", action="store_true", help="send at 38,400 baud, 11 bits a byte")
    parser.add_argument("--miss-echo", type=int, default=0,
                        help="lose this many memory writes (no write, no echo)")
    parser.add_argument("--bad-echo", type=int, default=0,
                        help="echo this many writes with one digit wrong")
    parser.add_argument("--unkept-writes", type=int, default=0,
                        help="echo this many memory writes without keeping them")
    parser.add_argument("--garbage", action="store_true", help="send garbage between replies")
    parser.add_argument("--stop-download-after", type=int, help="blocks sent before falling silent")
    parser.add_argument("--skip-block", type=int, default=0,
                        help="leave out this block of a download (1 is the first)")
    parser.add_argument("--refuse-writes", type=float, default=0,
                        help="the port takes no bytes from the host for this many seconds "
                             "(negative: never)")
    parser.add_argument("--busy", type=busy_time, action="append", default=[],
                        help="busy time after a command, CODE=MS with a hexadecimal code; "
                             "for a host that keeps shorter pauses")
    parser.add_argument("--link", help="symbolic link to the terminal end, printed instead of "
                                       "the terminal's own path")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--dump", help="file that always holds the current image")
    parser.add_argument("--log", help="file that receives every command frame")
    parser.add_argument("--clock-log",
                        help="file that receives, for each clock setting the logger takes, the seconds its "
                             "value is ahead of the host's clock as the frame arrived (negative: behind)")
    parser.add_argument("--other-image",
                        help="on SIGUSR1 another logger takes this one's place on the port: it holds "
                             "this configuration image (logger order; an empty file is erased memory) "
                             "and no readings; SIGUSR2 makes it take the place as the next frame comes, "
                             "before it is answered")
    parser.add_argument("--other-readings", help="the other logger's sample words, big-endian, in time order")
    parser.add_argument("--other-firmware", type=int,
                        help="the other logger's firmware version (the first one's unless given)")
    parser.add_argument("--swap-back", action="store_true",
                        help="each swap after the first puts the logger taken out at the swap before "
                             "back in, with the memory it held then")
    parser.add_argument("--swap-on", type=lambda code: "%02X" % int(code, 16),
                        help="the swap SIGUSR2 arms waits for the next frame of this code (hexadecimal)")
    parser.add_argument("--swap-after", type=frame_count,
                        help="FRAME:N: the other logger takes the place once the Nth frame starting "
                             "with these hexadecimal digits (a code, or a code and its argument) has "
                             "been answered")
    parser.add_argument("--out-after", type=frame_count,
                        help="FRAME:N: taken out of the cradle once the Nth frame starting with these "
                             "hexadecimal digits has been answered: hears nothing until a logger is "
                             "put in (--empty-for, SIGUSR1)")
    parser.add_argument("--cut-reply", type=frame_count,
                        help="FRAME:N: taken out of the cradle while answering the Nth frame starting "
                             "with these hexadecimal digits: the first half of the reply is sent")
    parser.add_argument("--empty-for", type=float,
                        help="seconds the cradle stays empty once the logger was taken out, before "
                             "the other logger (--other-image) is put in; 0 puts it in at once; "
                             "without this option the cradle stays empty until SIGUSR1")
    parser.add_argument("--garble-serial", type=int, default=0,
                        help="on SIGUSR2 the next this many replies that carry the configuration's "
                             "serial number bring it with one character changed (a newer layout's "
                             "serial check left as it is); the memory keeps its own")
    parser.add_argument("--out-after-erase", dest="out_after", action="store_const",
                        const=FrameCount("0701", 1),
                        help="taken out of the cradle right after the first erase (07 01), before the "
                             "programming that follows it: --out-after 0701:1")
    # Answers out of step with the host. N may be * for every such frame.
    parser.add_argument("--late-answer", type=late_answer, action="append", default=[],
                        help="FRAME:N=S: the answer to the Nth frame starting with these hexadecimal "
                             "digits leaves S seconds late; frames coming meanwhile are answered, and "
                             "the log says 'late FRAME' when it left")
    parser.add_argument("--stray-cr", type=frame_count,
                        help="FRAME:N: the answer to the Nth frame starting with these hexadecimal "
                             "digits is cut at half and ended by a stray carriage return")
    parser.add_argument("--short-image", type=short_image, action="append", default=[],
                        help="FRAME:N=BYTES: the configuration report answering the Nth frame starting "
                             "with these hexadecimal digits carries only the image's first BYTES bytes, "
                             "its length byte saying as many (a line error that cut the image and its "
                             "count alike)")
    parser.add_argument("--deaf-while-streaming", action="store_true",
                        help="frames coming while a download streams are lost (logged as busy), as "
                             "on a logger that does not listen while it sends")
    parser.add_argument("--noise", type=float,
                        help="S: a few stray bytes reach the host every S seconds, whatever the logger "
                             "does (they start no reply line): a line that is never quiet for long")
    parser.add_argument("--keep-recording", type=lambda text: tuple(int(v) for v in text.split(":")),
                        help="WORDS:SECONDS: a logger still recording in the cradle, which takes this "
                             "many more words after each report of its configuration (0C) and each "
                             "download, the end of its recording this many seconds later")
    args = parser.parse_args()

    master, slave = pty.openpty()
    # Raw mode: no echo, no line editing, binary bytes pass unchanged. The
    # terminal end stays open here so the pseudo-terminal lives as long as
    # the emulator, whether the host has it open or not.
    tty.setraw(slave)
    if args.refuse_writes:
        # Output of the terminal end suspended: the host's writes find no
        # room, as on a port whose driver hangs.
        termios.tcflow(slave, termios.TCOOFF)
        if args.refuse_writes > 0:
            resume = threading.Timer(args.refuse_writes, termios.tcflow, (slave, termios.TCOON))
            resume.daemon = True
            resume.start()
    os.set_blocking(master, False)
    parent = os.getppid()
    logger = Logger(args, Wire(master, args.paced, parent))
    # What a signal asks is run by the thread that answers the host, between
    # two of its steps, never inside one: a handler runs wherever that thread
    # happens to be, in the middle of a frame's answer or of writing the
    # memory's dump, which the logger taken out would then change under it.
    signalled = collections.deque()
    if args.other_image:
        signal.signal(signal.SIGUSR1, lambda signum, frame: signalled.append(logger.put_other_in))
    if args.other_image or args.garble_serial:
        # SIGUSR2 arms what the options set up for the frames to come.
        signal.signal(signal.SIGUSR2, lambda signum, frame: signalled.append(logger.arm))
    path = os.ttyname(slave)
    if args.link:
        # Terminal numbers are reused at once: a name of its own, gone with
        # this emulator, keeps a host that still holds the old name from
        # reaching whoever gets the number next.
        os.symlink(path, args.link)
        path = args.link
    if args.noise:
        threading.Thread(target=make_noise, args=(logger.wire, args.noise, args.seed), daemon=True).start()
    opened = time.monotonic()
    print(path, flush=True)
    try:
        serve(master, logger, parent, opened, signalled)
    except (KeyboardInterrupt, ParentGone):
        pass
    finally:
        if args.link:
            with contextlib.suppress(FileNotFoundError):
                os.unlink(args.link)


if __name__ == "__main__":
    main()
