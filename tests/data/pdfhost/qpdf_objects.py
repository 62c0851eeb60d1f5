# A PDF file's objects as qpdf's JSON gives them, for the listing scripts
# beside this one.
import json
import subprocess


class PdfObjects:
    def __init__(self, path, password=None):
        args = ["qpdf", "--json=2"]
        if password:
            args.append("--password=" + password)
        data = json.loads(subprocess.run(args + [path], capture_output=True, check=False).stdout)
        self.objects = data["qpdf"][1]
        self.pages = [p["object"] for p in data["pages"]]

    def value(self, item):
        """The object a reference names (None when absent); any other item as it is."""
        if isinstance(item, str) and item.endswith(" R"):
            return self.objects.get("obj:" + item, {}).get("value")
        return item

    def page_index(self, ref):
        """The page index of a page reference as text; "-" for none, "x" for a page not in the tree."""
        if not isinstance(ref, str) or not ref.endswith(" R"):
            return "-"
        return str(self.pages.index(ref)) if ref in self.pages else "x"

    def catalog(self):
        return self.value(self.objects["trailer"]["value"]["/Root"])
