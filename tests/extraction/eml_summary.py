#!/usr/bin/env python3
"""Prints what an .eml file holds, one field a line, for the message-file
comparison test: the headers that matter (addresses parsed, one a line; the
date also in UTC), the body texts and every attached file with its size and
MD5, recursing into attached messages. Values are escaped so that each stays
on one line; raw 8-bit header bytes are read in the charset of the message's
first text part, which is how the converter writes them."""
import email
import email.header
import email.policy
import email.utils
import hashlib
import sys


def one_line(text):
    return text.replace("\\", "\\\\").replace("\r", "\\r").replace("\n", "\\n").replace("\t", "\\t")


def decode_bytes(data, charset):
    try:
        return data.decode(charset or "us-ascii", errors="replace")
    except LookupError:
        return data.decode("latin-1")


def header(msg, name, charset):
    value = msg.get(name)
    if value is None:
        return ""
    pieces = []
    for chunk, chunk_charset in email.header.decode_header(value):
        if isinstance(chunk, str):
            chunk = chunk.encode("ascii", errors="surrogateescape")
        if chunk_charset in (None, "unknown-8bit"):
            chunk_charset = charset
        pieces.append(decode_bytes(chunk, chunk_charset))
    # Unfolded: a line break before white space goes.
    return "".join(pieces).replace("\r\n", "").replace("\n", "")


def leaves(msg):
    if msg.get_content_type() == "message/rfc822" or not msg.is_multipart():
        return [msg]
    result = []
    for part in msg.get_payload():
        result.extend(leaves(part))
    return result


def walk(msg, depth, out):
    parts = leaves(msg)
    charset = next((p.get_content_charset() for p in parts
                    if p.get_content_maintype() == "text" and p.get_content_charset()), None)
    out.append("message %d" % depth)
    out.append("subject %s" % one_line(header(msg, "Subject", charset)))
    for name in ("From", "To", "Cc"):
        for real, address in email.utils.getaddresses([header(msg, name, charset)]):
            if real or address:
                out.append("%s %s\t%s" % (name.lower(), one_line(real), one_line(address)))
    date = header(msg, "Date", charset)
    out.append("date %s" % one_line(date))
    try:
        when = email.utils.parsedate_to_datetime(date)
        utc = when.astimezone(email.utils.datetime.timezone.utc)
        out.append("date-utc %s" % utc.strftime("%Y-%m-%d %H:%M:%S"))
    except (TypeError, ValueError):
        pass
    for part in parts:
        kind = part.get_content_type()
        name = part.get_filename()
        if kind == "message/rfc822":
            inner = part.get_payload()
            walk(inner[0] if isinstance(inner, list) else inner, depth + 1, out)
        elif name is None and kind in ("text/plain", "text/html", "application/rtf"):
            payload = part.get_payload(decode=True) or b""
            out.append("body %s %s" % (kind, one_line(decode_bytes(payload, part.get_content_charset()))))
        else:
            data = part.get_payload(decode=True) or b""
            out.append("file %d %s %s" % (len(data), hashlib.md5(data).hexdigest(), one_line(name or "")))
    out.append("end %d" % depth)


def main():
    with open(sys.argv[1], "rb") as handle:
        msg = email.message_from_binary_file(handle, policy=email.policy.compat32)
    out = []
    walk(msg, 0, out)
    sys.stdout.write("\n".join(out) + "\n")


main()
