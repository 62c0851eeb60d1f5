# Lists the annotations of a PDF file from qpdf's JSON, one line each:
#   <page index> <subtype> <destination page index or -> <page of /P or ->
# The destination is that of /Dest or of a GoTo action's /D when it is an
# explicit one; "x" when it names a page that is not in the page tree.
import json
import subprocess
import sys

args = ["qpdf", "--json=2"]
if len(sys.argv) > 2:
    args.append("--password=" + sys.argv[2])
data = json.loads(subprocess.run(args + [sys.argv[1]], capture_output=True, check=False).stdout)
objects = data["qpdf"][1]
pages = [p["object"] for p in data["pages"]]


def value(item):
    if isinstance(item, str) and item.endswith(" R"):
        return objects.get("obj:" + item, {}).get("value")
    return item


def page_index(ref):
    if not isinstance(ref, str) or not ref.endswith(" R"):
        return "-"
    return str(pages.index(ref)) if ref in pages else "x"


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
