# Lists where qpdf finds the embedded files of a PDF file, one line each:
#   key <stream number> <name-tree key>
#                              (read it with qpdf --show-attachment=<key>; a
#                               key qpdf's lookup misses in a tree with wrong
#                               limits is read by its stream number)
#   object <stream number>     (a file-attachment annotation's stream; read it
#                               with qpdf --show-object=<n> --filtered-stream-data)
import json
import subprocess
import sys

data = json.loads(subprocess.run(["qpdf", "--json=2", sys.argv[1]], capture_output=True,
                                 check=False).stdout)
objects = data["qpdf"][1]


def value(item):
    for _ in range(8):
        if isinstance(item, str) and item.endswith(" R"):
            item = objects.get("obj:" + item, {}).get("value")
        else:
            break
    return item


for key, attachment in data.get("attachments", {}).items():
    contents = attachment.get("preferredcontents") or "0 0 R"
    print("key", contents.split()[0], key)
for page in data["pages"]:
    for item in value(value(page["object"]).get("/Annots", [])) or []:
        annot = value(item) or {}
        if annot.get("/Subtype") != "/FileAttachment":
            continue
        spec = value(annot.get("/FS")) or {}
        ef = value(spec.get("/EF")) or {}
        stream = ef.get("/F")
        if isinstance(stream, str) and stream.endswith(" R"):
            print("object", stream.split()[0])
