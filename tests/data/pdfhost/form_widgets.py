# Lists the widgets on the pages of a PDF file from qpdf's JSON, one line
# each:
#   <page index> <field name> <destination page index or -> <field> <look>
# where <field> is "field" when the form's /Fields reach the widget (itself
# or through its parents) and "orphan" otherwise, and <look> is
# "appearance" when its /AP has a normal appearance and "none" otherwise.
import json
import subprocess
import sys

data = json.loads(subprocess.run(["qpdf", "--json=2", sys.argv[1]], capture_output=True, check=False).stdout)
objects = data["qpdf"][1]
pages = [p["object"] for p in data["pages"]]


def value(item):
    if isinstance(item, str) and item.endswith(" R"):
        return objects.get("obj:" + item, {}).get("value")
    return item


catalog = value(data["qpdf"][0]["trailer"]["/Root"]) if "trailer" in data["qpdf"][0] else None
if catalog is None:
    catalog = value(objects["trailer"]["value"]["/Root"])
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
        target = str(pages.index(dest[0])) if isinstance(dest, list) and dest and dest[0] in pages else "-"
        looks = value(annot.get("/AP")) or {}
        print(index, str(annot.get("/T", "?")).replace("u:", ""), target, "field" if item in reached else "orphan",
              "appearance" if looks.get("/N") else "none")
