#!/usr/bin/env bash
# Runs the main jobs on a sample the project makes itself: a 30-page document
# with a two-level outline is split by bookmarks and by page count through
# the split batch command, and every output is listed with its page count;
# the chapters are then merged back through the merge batch command, and the
# merged document's page count and bookmarks are printed. Last, a small batch
# sequence runs unattended over the sample and splits it in halves; its
# program log's main lines are shown.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "$build/bin" && pwd)
export PDFHOST="$bin/pdfhost"
. "$here/split_params.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/morvantis-demo.XXXXXX")
trap 'rm -rf "$work"' EXIT
sample="$work/sample.pdf"
python3 "$here/make_sample_pdf.py" "$sample" --pages 30 --chapter-pages 10 --section-pages 5
echo "Sample: $(qpdf --show-npages "$sample") pages, outline of 3 chapters with 2 sections each"

run_split() {
    local title=$1 mode=$2 output=$3 naming=$4
    local folder="$work/out-$mode"
    mkdir -p "$folder"
    split_params "$work/params-$mode.cab" "$mode" "$folder" "$output" "$naming"
    echo
    echo "== $title"
    echo "pdfhost --batch TLVN_MorvantisCommand --params params-$mode.cab sample.pdf"
    "$PDFHOST" --appdata "$work/appdata" --timeout 120 --batch TLVN_MorvantisCommand \
        --params "$work/params-$mode.cab" "$sample" 2>"$work/transcript-$mode.txt" || {
        cat "$work/transcript-$mode.txt" >&2
        return 1
    }
    grep '^BATCH' "$work/transcript-$mode.txt" | sed "s|$work/||g"
    for file in "$folder"/*.pdf; do
        printf '  %-28s %3s pages   first page: %s\n' "$(basename "$file")" "$(qpdf --show-npages "$file")" \
            "$(pdftotext -f 1 -l 1 "$file" - | head -1)"
    done
}

run_split "Split by bookmarks (chapters: level 1)" 1 '"StartBookmarkLevel": 1, "EndBookmarkLevel": 1' \
    '"BaseFilename": "-"'
run_split "Split by page count (7 pages per file)" 0 '"EqualPagesNumber": 7' \
    '"BaseFilename": "-part", "NumFileSuffixes": 1, "FileSuffix0": {"FileConstructionMode": 0, "NumPadWithZeroes": 2}'

# The chapters the bookmark split made are merged back into one document,
# each under a bookmark named after its file, its own bookmarks below it.
merged="$work/merged.pdf"
python3 - "$merged" "$work/out-1" >"$work/merge.json" <<'PY'
import glob, json, os, sys
output, folder = sys.argv[1], sys.argv[2]
files = sorted(glob.glob(os.path.join(folder, "*.pdf")))
job = {"MergeMode": 0, "SaveToFile": True, "OutputFilePath": output, "NumInputFiles": len(files)}
for i, path in enumerate(files):
    job["Doc%d" % i] = {"InputDocument": path, "LastPage": -1, "TransferBookmarks": True,
                        "BookmarkTitle": os.path.splitext(os.path.basename(path))[0]}
json.dump(job, sys.stdout)
PY
"$PDFHOST" --cab-from-json "$work/merge.json" "$work/merge.cab"
echo
echo "== Merge the chapters back into one document"
echo "pdfhost --batch TLVN_Dravenholm_MergeCommand --params merge.cab"
"$PDFHOST" --appdata "$work/appdata" --timeout 120 --batch TLVN_Dravenholm_MergeCommand \
    --params "$work/merge.cab" 2>"$work/transcript-merge.txt" || {
    cat "$work/transcript-merge.txt" >&2
    exit 1
}
grep '^BATCH' "$work/transcript-merge.txt"
echo "  merged.pdf: $(qpdf --show-npages "$merged") pages; bookmarks:"
qpdf --json=2 --json-key=outlines "$merged" | python3 -c '
import json, sys
def show(items, depth):
    for item in items:
        print("  " + "  " * depth + "%s -> page %s" % (item["title"], item.get("destpageposfrom1")))
        show(item["kids"], depth + 1)
show(json.load(sys.stdin)["outlines"], 1)'

# A batch sequence in the XML form, run unattended: pdfhost loads the plug-in,
# which runs the sequence from the MORVANTIS variable and closes the host.
mkdir -p "$work/sequence-out"
cat >"$work/sequence.xml" <<XML
<?xml version="1.0"?>
<Workflow title="Demo">
  <Sources><File path="$sample"/></Sources>
  <Group label="Split in halves">
    <Command name="TLVN_MorvantisCommand"><Items>
      <Item name="SplitMode" type="integer" value="0"/>
      <Item name="NumOutputFiles" type="integer" value="0"/>
      <Items name="Settings">
        <Items name="SecuritySettings">
          <Item name="PasswordProtect" type="boolean" value="false"/>
          <Item name="CanExtractPages" type="boolean" value="true"/>
        </Items>
        <Items name="FilenameSettings">
          <Item name="UseInputFolder" type="boolean" value="false"/>
          <Item name="OutPutFolder" type="text" value="$work/sequence-out/"/>
          <Item name="OverwriteExistingFiles" type="boolean" value="true"/>
          <Item name="FileAutoPrefix" type="integer" value="1"/>
          <Item name="BaseFilename" type="text" value="-half"/>
        </Items>
        <Items name="OutputSettings"><Item name="EqualPagesNumber" type="integer" value="15"/></Items>
      </Items>
    </Items></Command>
  </Group>
</Workflow>
XML
echo
echo "== A batch sequence run unattended"
echo "MORVANTIS=sequence.xml pdfhost"
MORVANTIS="$work/sequence.xml" "$PDFHOST" --appdata "$work/appdata-sequence" --timeout 120 \
    2>"$work/transcript-sequence.txt" || {
    cat "$work/transcript-sequence.txt" >&2
    exit 1
}
grep -E 'Sequence file|Number of input files|Command handler name|Batch command is|Opening input' \
    "$work/appdata-sequence/Tolvane/Morvantis/Morvantis.log" | sed "s|$work/||g"
for file in "$work/sequence-out"/*.pdf; do
    printf '  %-28s %3s pages\n' "$(basename "$file")" "$(qpdf --show-npages "$file")"
done
