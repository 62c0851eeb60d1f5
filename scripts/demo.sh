#!/usr/bin/env bash
# Runs the main job on a sample the project makes itself: a 30-page document
# with a two-level outline is split by bookmarks and by page count through
# the split batch command, and every output is listed with its page count.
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
