# Lists the widgets on the pages of a PDF file from qpdf's JSON, one line
# each:
#   <page index> <field name> <destination page index or -> <field> <look>
# where <field> is "field" when the form's /Fields reach the widget (itself
# or through its parents) and "orphan" otherwise, and <look> is
# "appearance" when its /AP has a normal appearance and "none" otherwise.
import sys

from qpdf_objects import PdfObjects

pdf = PdfObjects(sys.argv[1])
pages, value = pdf.pages, pdf.value
catalog = pdf.catalog()
reached = set()
pending = list(value(value(catalog.get("/AcroForm", {})) or {}).get("/Fields", []) or [])
while pending:
    ref = pending.pop()
    if not isinstance(ref, str) or ref in reached:
        continue
    reached.add(ref)
    pending.extend((value(ref) or {}).get("/Kids", []) or [])

for index, ref in enumerate(pages):
    for item in value(value(ref).get("/Annots", [])) or []:
        annot = value(item) or {}
        if annot.get("/Subtype") != "/Widget":
            continue
        action = value(annot.get("/A")) or {}
        dest = value(action.get("/D")) if action.get("/S") == "/GoTo" else None
        target = pdf.page_index(dest[0]) if isinstance(dest, list) and dest else "-"
        looks = value(annot.get("/AP")) or {}
        print(index, str(annot.get("/T", "?")).replace("u:", ""), target, "field" if item in reached else "orphan",
              "appearance" if looks.get("/N") else "none")
