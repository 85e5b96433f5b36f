#!/usr/bin/env python3
"""Builds the field help pages of the Logger tab from helppages.txt.

Writes one HTML page per topic and language into OUTDIR/html and the
resource file OUTDIR/help.qrc that lists them under the prefix /help.
Pages are plain ASCII: every other character becomes an HTML entity.
The build stops when a topic lacks a language or a line is malformed."""

import html
import sys
from pathlib import Path

LANGUAGES = {"EN": "en", "FR": "fr", "SP": "es", "IT": "it", "GR": "de", "PR": "pt"}
TOPICS = 39


def fail(message):
    sys.exit("makehelppages: " + message)


def read_table(path):
    topics = {}
    current = None
    for number, raw in enumerate(Path(path).read_text(encoding="utf-8").splitlines(), 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        if line.startswith("topic "):
            parts = line.split()
            if len(parts) != 3 or not parts[1].isdigit():
                fail("line %d: expected 'topic <number> <name>'" % number)
            current = (int(parts[1]), parts[2])
            if current in topics:
                fail("line %d: topic %d given twice" % (number, current[0]))
            topics[current] = {}
            continue
        if current is None:
            fail("line %d: text before the first topic" % number)
        suffix, _, rest = line.partition(" ")
        pieces = [piece.strip() for piece in rest.split(" | ")]
        if suffix not in LANGUAGES or len(pieces) < 2 or not all(pieces):
            fail("line %d: expected '<suffix> <title> | <paragraph> ...'" % number)
        if suffix in topics[current]:
            fail("line %d: language %s given twice" % (number, suffix))
        topics[current][suffix] = pieces
    numbers = sorted(topic for topic, _ in topics)
    if numbers != list(range(1, TOPICS + 1)):
        fail("the topics are not 1 to %d" % TOPICS)
    for (topic, name), pages in topics.items():
        missing = sorted(set(LANGUAGES) - set(pages))
        if missing:
            fail("topic %d %s lacks %s" % (topic, name, ", ".join(missing)))
    return topics


def ascii_html(text):
    return html.escape(text, quote=False).encode("ascii", "xmlcharrefreplace").decode("ascii")


def page(language, title, paragraphs):
    body = "".join("<p>%s</p>\n" % ascii_html(p) for p in paragraphs)
    return (
        '<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01//EN">\n'
        '<html lang="%s"><head>\n'
        '<meta http-equiv="Content-Type" content="text/html; charset=us-ascii">\n'
        "<title>%s</title>\n</head>\n<body>\n<h3>%s</h3>\n%s</body></html>\n"
        % (language, ascii_html(title), ascii_html(title), body)
    )


def write_if_changed(path, text):
    # Unchanged files keep their time, so the resources are not rebuilt.
    if path.exists() and path.read_text(encoding="ascii") == text:
        return
    path.write_text(text, encoding="ascii", newline="\n")


def main():
    if len(sys.argv) != 3:
        fail("usage: makehelppages.py TABLE OUTDIR")
    topics = read_table(sys.argv[1])
    out = Path(sys.argv[2])
    (out / "html").mkdir(parents=True, exist_ok=True)
    files = []
    for (topic, name), pages in sorted(topics.items()):
        for suffix, (title, *paragraphs) in sorted(pages.items()):
            file = "html/helpProgram%s_%s.html" % (name, suffix)
            write_if_changed(out / file, page(LANGUAGES[suffix], title, paragraphs))
            files.append(file)
    qrc = '<RCC>\n    <qresource prefix="/help">\n%s    </qresource>\n</RCC>\n' % "".join(
        "        <file>%s</file>\n" % file for file in files
    )
    write_if_changed(out / "help.qrc", qrc)


if __name__ == "__main__":
    main()
