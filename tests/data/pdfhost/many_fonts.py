#!/usr/bin/env python3
"""Writes a one-page PDF whose words are set in more fonts than a reader
keeps at hand at once: many_fonts.py OUT.pdf

Twelve Helvetica fonts, each with a /Widths array giving its characters
widths of its own (Helvetica's, stretched by 0 to 13%), show the same
three letters, a font a word, twice round all twelve in one text object,
then once round in reverse order on the next line. Every word starts where the widths of the
words before it put it, so a width taken from the wrong font moves every
later word.
"""
import sys

from pdf_file import PdfFile

COUNT = 12


def main(path):
    pdf = PdfFile()

    def widths(k):
        # Helvetica's own widths of the space and the three letters (the
        # rest do not show), stretched by 1.2% more in each font.
        own = {32: 278, 97: 556, 98: 556, 99: 500}
        return " ".join(str(round(own.get(code, 556) * (1 + 0.012 * k))) for code in range(32, 127))

    fonts = [pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding "
                     "/FirstChar 32 /LastChar 126 /Widths [%s] >>" % widths(k)) for k in range(COUNT)]
    order = list(range(COUNT)) * 2
    first = " ".join("/F%d 9 Tf (abc ) Tj" % (k + 1) for k in order)
    second = " ".join("/F%d 9 Tf (abc ) Tj" % (k + 1) for k in reversed(range(COUNT)))
    content = pdf.stream("BT 36 700 Td %s ET BT 36 680 Td %s ET" % (first, second))
    resources = "<< /Font << %s >> >>" % " ".join("/F%d %d 0 R" % (k + 1, number)
                                                  for k, number in enumerate(fonts))
    pages_number = len(pdf.objects) + 2
    page = pdf.add("<< /Type /Page /Parent %d 0 R /MediaBox [0 0 1200 792] /Resources %s /Contents %d 0 R >>"
                   % (pages_number, resources, content))
    pdf.add("<< /Type /Pages /Kids [%d 0 R] /Count 1 >>" % page)
    catalog = pdf.add("<< /Type /Catalog /Pages %d 0 R >>" % pages_number)
    pdf.write(path, catalog)

if __name__ == "__main__":
    main(sys.argv[1])
