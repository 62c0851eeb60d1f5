#!/usr/bin/env python3
"""Writes a four-page PDF whose text is laid out every way the word finder
must follow: text_layouts.py OUT.pdf

1. Overprinted (fake bold) text, kerning gaps from none to a new line, lines
   and paragraphs, render modes (stroke, clip, invisible), rotated, skewed
   and upside-down text, character and word spacing, horizontal scaling and
   rise.
2. A font whose ToUnicode map gives ligatures, a code for three letters,
   right-to-left letters and digits, a no-break space, a tab and an em space.
3. Vertical writing (Identity-V), then horizontal text after it.
4. A TrueType font at ordinary, tiny, huge and zero sizes, and text under
   a scaling and a mirroring matrix.
"""
import sys

from pdf_file import PdfFile

UNICODE = {
    0x41: "\ufb01",  # fi
    0x42: "ffi",  # one code, three letters
    0x43: "\u05d0",  # Hebrew alef
    0x44: "\u05d1",  # Hebrew bet
    0x45: "\u0627",  # Arabic alef
    0x46: "\u00a0",  # no-break space
    0x47: "\t",
    0x48: "\u2003",  # em space
    0x49: "\ufb03",  # ffi
    0x4A: "\ufb06",  # st
    0x4B: "-",
    0x4C: "\u0661",  # Arabic-Indic one
}

FONTS = {
    "F1": "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    "F2": "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /ToUnicode TOUNICODE >>",
    "F3": "<< /Type /Font /Subtype /Type0 /BaseFont /HeiseiMin-W3 /Encoding /Identity-V /DescendantFonts "
          "[<< /Type /Font /Subtype /CIDFontType0 /BaseFont /HeiseiMin-W3 /CIDSystemInfo "
          "<< /Registry (Adobe) /Ordering (Japan1) /Supplement 2 >> /DW 1000 >>] >>",
    "F4": "<< /Type /Font /Subtype /TrueType /BaseFont /Arial,Bold /FirstChar 32 /LastChar 126 /Widths ["
          + " ".join(["500"] * 95) + "] >>",
}

PAGES = [
    "BT /F1 12 Tf 72 700 Td (Hello world, spacing test) Tj ET BT /F1 12 Tf 72 700 Td (Hello world, spacing test) Tj ET "
    "BT /F1 12 Tf 72 680 Td [(Kern)-300(ed)-1200(gap)-5000(far)200(back)] TJ ET "
    "BT /F1 10 Tf 72 660 Td (line one) Tj 0 -11 Td (line two) Tj 0 -30 Td (paragraph) Tj 20 -11 Td (indented) Tj ET "
    "BT /F1 12 Tf 2 Tr 72 600 Td (stroked fill) Tj 7 Tr (clip text) Tj 3 Tr (invisible text) Tj ET "
    "BT /F1 12 Tf 0 1 -1 0 300 300 Tm (rotated ninety) Tj 1 0.2 0 1 72 200 Tm (skewed text) Tj "
    "-1 0 0 -1 500 100 Tm (upside down) Tj ET "
    "BT /F1 12 Tf 72 150 Td 3 Tc (spaced chars) Tj 0 Tc 5 Tw 0 -14 Td (word spaced text) Tj 0 Tw 50 Tz 0 -14 Td "
    "(squeezed) Tj 100 Tz 4 Ts ( raised) Tj ET",
    "BT /F2 14 Tf 72 700 Td (xAy xBy) Tj 0 -20 Td (CD CDC EE LL) Tj 0 -20 Td (aFbGcHd) Tj 0 -20 Td (IJ K) Tj "
    "0 -20 Td (hyph-K) Tj 0 -20 Td (abc) Tj ET "
    "BT /F2 14 Tf 72 500 Td (CCCC xxxx CCCC) Tj ET BT /F2 14 Tf 72 480 Td (abc) Tj (CD) Tj (efg) Tj ET",
    "BT /F3 14 Tf 300 700 Td <0010001100120013> Tj 40 0 Td <00140015> Tj ET "
    "BT /F1 12 Tf 72 700 Td (horizontal after) Tj ET",
    "BT /F4 12 Tf 72 700 Td (TrueType text here) Tj /F4 0.5 Tf 0 -20 Td (tiny text) Tj /F4 60 Tf 0 -70 Td (Huge) Tj "
    "/F4 0 Tf 0 -20 Td (zero size) Tj ET "
    "q 0.5 0 0 0.5 100 100 cm BT /F1 12 Tf 0 0 Td (scaled by cm) Tj ET Q "
    "q 1 0 0 -1 0 792 cm BT /F1 12 Tf 72 100 Td (flipped cm) Tj ET Q",
]


def to_unicode_cmap():
    entries = "".join("<%02X> <%s>\n" % (code, "".join("%04X" % ord(ch) for ch in text))
                      for code, text in sorted(UNICODE.items()))
    return ("/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /T def\n"
            "1 begincodespacerange <00> <FF> endcodespacerange\n"
            "%d beginbfchar\n%sendbfchar\nendcmap CMapName currentdict /CMap defineresource pop end end"
            % (len(UNICODE), entries))


def main(path):
    pdf = PdfFile()
    cmap = pdf.stream(to_unicode_cmap())
    fonts = {name: pdf.add(spec.replace("TOUNICODE", "%d 0 R" % cmap)) for name, spec in FONTS.items()}
    resources = "<< /Font << %s >> >>" % " ".join("/%s %d 0 R" % item for item in fonts.items())
    contents = [pdf.stream(page) for page in PAGES]
    pages_number = len(pdf.objects) + len(PAGES) + 1
    kids = [pdf.add("<< /Type /Page /Parent %d 0 R /MediaBox [0 0 612 792] /Resources %s /Contents %d 0 R >>"
                    % (pages_number, resources, content)) for content in contents]
    pdf.add("<< /Type /Pages /Kids [%s] /Count %d >>" % (" ".join("%d 0 R" % kid for kid in kids), len(kids)))
    catalog = pdf.add("<< /Type /Catalog /Pages %d 0 R >>" % pages_number)
    pdf.write(path, catalog)

if __name__ == "__main__":
    main(sys.argv[1])
