#!/usr/bin/env python3
"""Writes a one-page PDF document carrying embedded files, as PDF text (no
library), for the benches:

    make_attachment_pdf.py OUT.pdf --zeros NAME:BYTES   (repeatable)
    make_attachment_pdf.py OUT.pdf --file PATH          (repeatable)

--zeros embeds a file of BYTES zero bytes under NAME, stored with Flate in
16 MiB blocks, each ended by a full flush (so one compressed block serves
them all and a file of gigabytes is written in a second); BYTES is a
multiple of 16 MiB. --file embeds the file's bytes under its own name,
stored with Flate. Each file's size is in its "Params".
"""
import argparse
import os
import struct
import sys
import zlib

BLOCK = 1 << 24


def zero_flate(total):
    """The zlib stream of total zero bytes, in parts."""
    if total == 0 or total % BLOCK != 0:
        sys.exit("make_attachment_pdf.py: a size of zeros is a multiple of 16 MiB")
    compressor = zlib.compressobj(1)
    zeros = bytes(BLOCK)
    first = compressor.compress(zeros) + compressor.flush(zlib.Z_FULL_FLUSH)
    again = compressor.compress(zeros) + compressor.flush(zlib.Z_FULL_FLUSH)
    # An empty final block, then the Adler-32 of the zeros: 1, and their
    # count modulo 65521.
    end = b"\x03\x00" + struct.pack(">I", ((total % 65521) << 16) | 1)
    return [first] + [again] * (total // BLOCK - 1) + [end]


def pdf_string(text):
    escaped = text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")
    return b"(" + escaped.encode("latin-1", "replace") + b")"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--zeros", action="append", default=[])
    parser.add_argument("--file", action="append", default=[])
    args = parser.parse_args()

    files = []
    for spec in args.zeros:
        name, _, size = spec.rpartition(":")
        files.append((name, int(size), zero_flate(int(size))))
    for path in args.file:
        with open(path, "rb") as source:
            data = source.read()
        files.append((os.path.basename(path), len(data), [zlib.compress(data)]))

    with open(args.out, "wb") as out:
        offsets = {}
        position = 0

        def put(data):
            nonlocal position
            out.write(data)
            position += len(data)

        def obj(number, body, stream_parts=None):
            offsets[number] = position
            put(b"%d 0 obj\n" % number + body)
            if stream_parts is not None:
                put(b"\nstream\n")
                for part in stream_parts:
                    put(part)
                put(b"\nendstream")
            put(b"\nendobj\n")

        put(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
        names = b" ".join(pdf_string(name) + b" %d 0 R" % (4 + 2 * i) for i, (name, _, _) in enumerate(files))
        obj(1, b"<< /Type /Catalog /Pages 2 0 R /Names << /EmbeddedFiles << /Names [" + names + b"] >> >> >>")
        obj(2, b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
        obj(3, b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>")
        for i, (name, size, parts) in enumerate(files):
            spec, stream = 4 + 2 * i, 5 + 2 * i
            obj(spec, b"<< /Type /Filespec /F " + pdf_string(name) + b" /UF " + pdf_string(name) +
                b" /EF << /F %d 0 R >> >>" % stream)
            length = sum(len(part) for part in parts)
            obj(stream, b"<< /Type /EmbeddedFile /Filter /FlateDecode /Length %d /Params << /Size %d >> >>"
                % (length, size), parts)
        count = 4 + 2 * len(files)
        xref = position
        put(b"xref\n0 %d\n0000000000 65535 f \n" % count)
        for number in range(1, count):
            put(b"%010d 00000 n \n" % offsets[number])
        put(b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (count, xref))


if __name__ == "__main__":
    main()
