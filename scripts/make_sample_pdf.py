#!/usr/bin/env python3
"""Writes the project's own sample PDF documents, as PDF text (no library).

    make_sample_pdf.py OUT.pdf [--pages N] [--chapter-pages N] [--section-pages N]
                               [--separator-every N] [--body-lines N]
                               [--shared-images N] [--flat]

Every page shows a line of text naming its chapter, section and page number
(Helvetica, WinAnsi). The outline has two levels: "Chapter c" at the first
page of every chapter, and under it "Section c.s" at the first page of every
section. With --separator-every N, every Nth page is a separator page that
shows only the text "SEPARATOR" (it still belongs to its chapter).
With --body-lines N, every page but the separators also carries N lines of
running text (11 pt, about 90 characters a line, different on every page), so
its content weighs what a page of a real text document does (about 4 kB for
45 lines).
With --shared-images N, every page takes one resource dictionary that holds
N images (12 kB each, different from one another) and the font, as some
producers write books; page i draws image i mod N.
The page tree is balanced (at most 64 kids a node), so documents of tens of
thousands of pages stay quick to open; with --flat it is one node whose kids
are every page, as some writers make it.
"""
import argparse
import sys

KIDS_PER_NODE = 64


class Writer:
    def __init__(self):
        self.parts = [b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n"]
        self.size = len(self.parts[0])
        self.offsets = {}

    def add(self, number, body):
        data = b"%d 0 obj\n" % number + body + b"\nendobj\n"
        self.offsets[number] = self.size
        self.parts.append(data)
        self.size += len(data)

    def finish(self, count, root, info):
        xref = [b"xref\n0 %d\n0000000000 65535 f \n" % (count + 1)]
        for number in range(1, count + 1):
            xref.append(b"%010d 00000 n \n" % self.offsets[number])
        trailer = b"trailer\n<< /Size %d /Root %d 0 R /Info %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (
            count + 1, root, info, self.size)
        return b"".join(self.parts) + b"".join(xref) + trailer


def literal(text):
    return b"(" + text.encode("latin-1").replace(b"\\", b"\\\\").replace(b"(", b"\\(").replace(b")", b"\\)") + b")"


WORDS = ("assembly document chapter section figure table margin index record volume paper report "
         "review measure sample series detail summary method result account notice letter number").split()


def body_text(page, lines):
    """Lines of running text for a page, different on every page."""
    out = []
    state = page * 7919 + 17
    for _ in range(lines):
        words = []
        length = 0
        while length < 88:
            state = (state * 1103515245 + 12345) % 2147483648
            word = WORDS[(state >> 16) % len(WORDS)]
            words.append(word)
            length += len(word) + 1
        out.append(" ".join(words))
    return out


IMAGE_SIDE = 64


def image_bytes(index):
    """Samples of one image: noise that no filter makes smaller."""
    state = index * 2654435761 + 1
    out = bytearray()
    for _ in range(IMAGE_SIDE * IMAGE_SIDE * 3 // 4):
        state = (state * 1103515245 + 12345) % 2147483648
        out += state.to_bytes(4, "little")
    return bytes(out)


def build(pages, chapter_pages, section_pages, separator_every, body_lines=0, shared_images=0, flat=False):
    w = Writer()
    catalog, info, font, outlines = 1, 2, 3, 4
    next_number = [5]

    def allocate(count=1):
        first = next_number[0]
        next_number[0] += count
        return first

    shared = None
    if shared_images:
        images = [allocate() for _ in range(shared_images)]
        for index, number in enumerate(images):
            data = image_bytes(index)
            w.add(number, b"<< /Type /XObject /Subtype /Image /Width %d /Height %d /ColorSpace /DeviceRGB "
                          b"/BitsPerComponent 8 /Length %d >>\nstream\n%s\nendstream" % (
                              IMAGE_SIDE, IMAGE_SIDE, len(data), data))
        shared = allocate()
        names = b" ".join(b"/Im%d %d 0 R" % (index, number) for index, number in enumerate(images))
        w.add(shared, b"<< /Font << /F1 %d 0 R >> /XObject << %s >> /ProcSet [/PDF /Text /ImageC] >>" % (
            font, names))

    page_numbers = []
    texts = []
    for index in range(pages):
        chapter = index // chapter_pages + 1
        section = (index % chapter_pages) // section_pages + 1
        if separator_every and (index + 1) % separator_every == 0:
            texts.append(["SEPARATOR"])
        else:
            texts.append(["Chapter %d, section %d.%d" % (chapter, chapter, section),
                          "Page %d of %d" % (index + 1, pages)])
        page_numbers.append(allocate(2))  # page, then its content

    # Balanced page tree over the page objects, or one node.
    kids_per_node = max(pages, 1) if flat else KIDS_PER_NODE
    level = [(number, 1) for number in page_numbers]  # (object, leaf count)
    parents = {}
    nodes = []
    while len(level) > 1 or not nodes:
        grouped = []
        for start in range(0, len(level), kids_per_node):
            chunk = level[start:start + kids_per_node]
            node = allocate()
            for kid, _ in chunk:
                parents[kid] = node
            nodes.append((node, chunk))
            grouped.append((node, sum(count for _, count in chunk)))
        level = grouped
        if len(level) == 1:
            break
    root_pages = level[0][0]

    for node, chunk in nodes:
        kids = b" ".join(b"%d 0 R" % kid for kid, _ in chunk)
        parent = b" /Parent %d 0 R" % parents[node] if node in parents else b""
        w.add(node, b"<< /Type /Pages%s /Kids [%s] /Count %d >>" % (parent, kids, sum(c for _, c in chunk)))

    for index, number in enumerate(page_numbers):
        lines = []
        y = 720
        for line in texts[index]:
            lines.append(b"BT /F1 24 Tf 72 %d Td %s Tj ET" % (y, literal(line)))
            y -= 36
        if body_lines and texts[index] != ["SEPARATOR"]:
            lines.append(b"BT /F1 11 Tf 13 TL 54 %d Td" % (y - 12))
            for line in body_text(index, body_lines):
                lines.append(b"%s '" % literal(line))
            lines.append(b"ET")
        if shared is not None:
            lines.append(b"q 144 0 0 144 72 72 cm /Im%d Do Q" % (index % shared_images))
            resources = b"%d 0 R" % shared
        else:
            resources = b"<< /Font << /F1 %d 0 R >> >>" % font
        stream = b"\n".join(lines)
        w.add(number, b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 612 792] /Resources %s "
                      b"/Contents %d 0 R >>" % (parents[number], resources, number + 1))
        w.add(number + 1, b"<< /Length %d >>\nstream\n%s\nendstream" % (len(stream), stream))

    # Two-level outline.
    chapters = []
    for first in range(0, pages, chapter_pages):
        last = min(first + chapter_pages, pages)
        sections = list(range(first, last, section_pages))
        chapters.append((first, sections))
    chapter_objects = [allocate() for _ in chapters]
    section_objects = [[allocate() for _ in sections] for _, sections in chapters]
    for c, (first, sections) in enumerate(chapters):
        entries = [b"/Title %s" % literal("Chapter %d" % (c + 1)), b"/Parent %d 0 R" % outlines,
                   b"/Dest [%d 0 R /Fit]" % page_numbers[first]]
        if c > 0:
            entries.append(b"/Prev %d 0 R" % chapter_objects[c - 1])
        if c + 1 < len(chapters):
            entries.append(b"/Next %d 0 R" % chapter_objects[c + 1])
        kids = section_objects[c]
        if kids:
            entries.append(b"/First %d 0 R /Last %d 0 R /Count %d" % (kids[0], kids[-1], len(kids)))
        w.add(chapter_objects[c], b"<< " + b" ".join(entries) + b" >>")
        for s, page in enumerate(sections):
            entries = [b"/Title %s" % literal("Section %d.%d" % (c + 1, s + 1)),
                       b"/Parent %d 0 R" % chapter_objects[c], b"/Dest [%d 0 R /Fit]" % page_numbers[page]]
            if s > 0:
                entries.append(b"/Prev %d 0 R" % kids[s - 1])
            if s + 1 < len(kids):
                entries.append(b"/Next %d 0 R" % kids[s + 1])
            w.add(kids[s], b"<< " + b" ".join(entries) + b" >>")

    w.add(outlines, b"<< /Type /Outlines /First %d 0 R /Last %d 0 R /Count %d >>" % (
        chapter_objects[0], chapter_objects[-1], len(chapter_objects)))
    w.add(font, b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")
    w.add(info, b"<< /Title (Morvantis sample document) /Producer (make_sample_pdf.py) >>")
    w.add(catalog, b"<< /Type /Catalog /Pages %d 0 R /Outlines %d 0 R /PageMode /UseOutlines >>" % (
        root_pages, outlines))
    return w.finish(next_number[0] - 1, catalog, info)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output")
    parser.add_argument("--pages", type=int, default=30)
    parser.add_argument("--chapter-pages", type=int, default=10)
    parser.add_argument("--section-pages", type=int, default=5)
    parser.add_argument("--separator-every", type=int, default=0)
    parser.add_argument("--body-lines", type=int, default=0)
    parser.add_argument("--shared-images", type=int, default=0)
    parser.add_argument("--flat", action="store_true")
    args = parser.parse_args()
    if (args.pages < 1 or args.chapter_pages < 1 or args.section_pages < 1 or args.body_lines < 0
            or args.shared_images < 0):
        sys.exit("make_sample_pdf.py: counts must be positive")
    data = build(args.pages, args.chapter_pages, args.section_pages, args.separator_every, args.body_lines,
                 args.shared_images, args.flat)
    with open(args.output, "wb") as out:
        out.write(data)


if __name__ == "__main__":
    main()
