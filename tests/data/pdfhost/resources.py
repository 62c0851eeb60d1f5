# Lists the named resources of every page of a PDF file from qpdf's JSON,
# one line a page:
#   <page index> <Category>/<name> ...
# A form with resources of its own adds its own entries after it, as
# <Category>/<form name>:<Category>/<name>.
import json
import subprocess
import sys

data = json.loads(subprocess.run(["qpdf", "--json=2", sys.argv[1]], capture_output=True, check=False).stdout)
objects = data["qpdf"][1]


def value(item):
    if isinstance(item, str) and item.endswith(" R"):
        found = objects.get("obj:" + item, {})
        return found.get("value", found.get("stream", {}).get("dict"))
    return item


def names(resources, path, out, depth=0):
    resources = value(resources) or {}
    for category in sorted(resources):
        entries = value(resources[category])
        if not isinstance(entries, dict):
            continue
        for name in sorted(entries):
            out.append(path + category[1:] + name)
            target = value(entries[name]) or {}
            if depth < 8 and target.get("/Subtype") == "/Form" and "/Resources" in target:
                names(target["/Resources"], path + category[1:] + name + ":", out, depth + 1)


for index, page in enumerate(data["pages"]):
    found = []
    names(value(page["object"]).get("/Resources"), "", found)
    print(index, " ".join(found))
