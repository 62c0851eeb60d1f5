# Prints the navigation of a PDF file from qpdf's JSON, one line each:
#   outline <depth> <title> <open|closed> <target>
#   link <page index> <subtype> <target>
#   dest <name> <destination>
# A target is "none" (no action), "GoTo <destination>", "GoToR <file>
# <destination> NewWindow=<true|false|->", "Named <name>", "URI <uri>" or the
# action's subtype. A destination is "name=<name>" or "[<page> <fit>
# <parameters>]" with the page a 0-based page index ("x" for a page object
# not in the page tree), or the number stored for a remote page; parameters
# are numbers (as %g) or null.
import json
import subprocess
import sys

data = json.loads(subprocess.run(["qpdf", "--json=2", sys.argv[1]], capture_output=True,
                                 check=False).stdout)
objects = data["qpdf"][1]
pages = [p["object"] for p in data["pages"]]


def value(item):
    for _ in range(8):
        if isinstance(item, str) and item.endswith(" R"):
            item = objects.get("obj:" + item, {}).get("value")
        else:
            break
    return item


def text(item):
    item = value(item)
    if isinstance(item, str):
        if item.startswith("u:"):
            return item[2:]
        if item.startswith("b:"):
            return bytes.fromhex(item[2:]).decode("latin-1")
        if item.startswith("/"):
            return item[1:]
    return str(item)


def number(item):
    item = value(item)
    if item is None:
        return "null"
    if isinstance(item, (int, float)):
        return "%g" % item
    return str(item)


def destination(dest):
    dest = value(dest)
    if isinstance(dest, dict):
        dest = value(dest.get("/D"))
    if isinstance(dest, list) and dest:
        first = dest[0]
        if isinstance(first, str) and first.endswith(" R"):
            page = str(pages.index(first)) if first in pages else "x"
        else:
            page = number(first)
        parts = [page] + [text(dest[1])] + [number(p) for p in dest[2:]] if len(dest) > 1 else [page]
        return "[" + " ".join(parts) + "]"
    if dest is None:
        return "none"
    return "name=" + text(dest)


def filename(spec):
    spec = value(spec)
    if isinstance(spec, dict):
        for key in ("/UF", "/F", "/Unix", "/DOS", "/Mac"):
            if key in spec:
                return text(spec[key])
        return "?"
    return text(spec)


def target(holder):
    if "/Dest" in holder:
        return "GoTo " + destination(holder["/Dest"])
    action = value(holder.get("/A"))
    if not isinstance(action, dict):
        return "none"
    kind = text(action.get("/S"))
    if kind == "GoTo":
        return "GoTo " + destination(action.get("/D"))
    if kind == "GoToR":
        window = action.get("/NewWindow")
        window = "-" if window is None else ("true" if value(window) else "false")
        return "GoToR %s %s NewWindow=%s" % (filename(action.get("/F")), destination(action.get("/D")), window)
    if kind == "Named":
        return "Named " + text(action.get("/N"))
    if kind == "URI":
        return "URI " + text(action.get("/URI"))
    return kind


def walk(item, depth):
    while item is not None:
        node = value(item) or {}
        count = value(node.get("/Count"))
        state = "closed" if isinstance(count, int) and count < 0 else "open"
        print("outline", depth, text(node.get("/Title")), state, target(node))
        walk(node.get("/First"), depth + 1)
        item = node.get("/Next")


catalog = value(objects["trailer"]["value"]["/Root"])
outlines = value(catalog.get("/Outlines"))
if isinstance(outlines, dict):
    walk(outlines.get("/First"), 0)

for index, ref in enumerate(pages):
    for item in value(value(ref).get("/Annots", [])) or []:
        annot = value(item) or {}
        if text(annot.get("/Subtype")) in ("Link", "Widget"):
            print("link", index, text(annot.get("/Subtype")), target(annot))


def names(node):
    node = value(node) or {}
    entries = value(node.get("/Names")) or []
    for i in range(0, len(entries) - 1, 2):
        yield text(entries[i]), entries[i + 1]
    for kid in value(node.get("/Kids")) or []:
        yield from names(kid)


tree = value(value(catalog.get("/Names") or {}) or {}).get("/Dests") if isinstance(value(catalog.get("/Names")), dict) else None
if tree is not None:
    for name, dest in names(tree):
        print("dest", name, destination(dest))
old = value(catalog.get("/Dests"))
if isinstance(old, dict):
    for key, dest in old.items():
        print("dest", key[1:], destination(dest))
