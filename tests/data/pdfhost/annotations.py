# Lists the annotations of a PDF file from qpdf's JSON, one line each:
#   <page index> <subtype> <destination page index or -> <page of /P or ->
# The destination is that of /Dest or of a GoTo action's /D when it is an
# explicit one; "x" when it names a page that is not in the page tree.
import sys

from qpdf_objects import PdfObjects

pdf = PdfObjects(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else None)
pages, value, page_index = pdf.pages, pdf.value, pdf.page_index

for index, ref in enumerate(pages):
    annots = value(value(ref).get("/Annots", [])) or []
    for item in annots:
        annot = value(item) or {}
        dest = value(annot.get("/Dest"))
        action = value(annot.get("/A")) or {}
        if dest is None and action.get("/S") == "/GoTo":
            dest = value(action.get("/D"))
        target = page_index(dest[0]) if isinstance(dest, list) and dest else "-"
        print(index, annot.get("/Subtype", "?"), target, page_index(annot.get("/P")))
