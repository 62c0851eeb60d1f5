# A PDF file made of objects given as PDF text, numbered from 1 in the order
# they are added, for the generators beside this one.


class PdfFile:
    def __init__(self):
        self.objects = []

    def add(self, text):
        """Adds an object; its number."""
        self.objects.append(text)
        return len(self.objects)

    def stream(self, data):
        """Adds a stream of the (Latin-1) text, unfiltered; its number."""
        return self.add("<< /Length %d >>\nstream\n%s\nendstream" % (len(data), data))

    def write(self, path, catalog):
        """Writes the objects with a cross-reference table and a trailer whose /Root is object `catalog`."""
        out = bytearray(b"%PDF-1.7\n")
        offsets = []
        for number, text in enumerate(self.objects, 1):
            offsets.append(len(out))
            out += b"%d 0 obj\n%s\nendobj\n" % (number, text.encode("latin-1"))
        xref = len(out)
        count = len(self.objects) + 1
        out += b"xref\n0 %d\n0000000000 65535 f \n" % count
        for offset in offsets:
            out += b"%010d 00000 n \n" % offset
        out += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (count, catalog, xref)
        with open(path, "wb") as f:
            f.write(out)
