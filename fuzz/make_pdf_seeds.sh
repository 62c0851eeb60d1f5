#!/usr/bin/env bash
# Writes the seeds of the pdf-split and attachments harnesses into
# corpus/pdf-split/ and corpus/attachments/. The pdf-split seeds are small
# documents made by the project's own sample writer, varied with qpdf
# (object streams, encryption with an empty user password, a damaged cross-
# reference table). The byte after "%%EOF" picks the split (see
# PdfSplitFuzzer.cpp). The seeds are kept in the repository; run this only
# to make them again.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out="$here/corpus/pdf-split"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sample="$here/../scripts/make_sample_pdf.py"

python3 "$sample" "$work/outline.pdf" --pages 3 --chapter-pages 2 --section-pages 1 >/dev/null
python3 "$sample" "$work/separators.pdf" --pages 4 --separator-every 2 >/dev/null
qpdf --object-streams=generate "$work/outline.pdf" "$work/objstreams.pdf"
qpdf --encrypt "" owner 128 --use-aes=y -- "$work/outline.pdf" "$work/encrypted.pdf"
# The cross-reference table's offsets all shifted: the reader must repair.
sed 's/^\(00000[0-9]*\) 00000 n /\1 00000 n /; s/^0000000\([0-9]\)/0000001\1/' "$work/outline.pdf" > "$work/damaged.pdf"
printf '%%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]>>endobj\ntrailer<</Root 1 0 R>>\n%%%%EOF\n' > "$work/minimal.pdf"

# A page tree whose /Parent chain loops (the engine throws when asked what
# the page inherits).
printf '%%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1/Parent 4 0 R>>endobj\n3 0 obj<</Type/Page/Parent 2 0 R>>endobj\n4 0 obj<</Type/Pages/Kids[2 0 R]/Count 1/Parent 2 0 R>>endobj\ntrailer<</Root 1 0 R>>\n%%%%EOF\n' > "$work/parent-loop.pdf"

# Pages sharing one resource dictionary: images, a form without resources
# of its own, content with an inline image, resources inherited from the
# page tree (the split by file size reads what the content names).
python3 "$sample" "$work/shared.pdf" --pages 3 --shared-images 3 >/dev/null
printf '%%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n2 0 obj<</Type/Pages/Kids[3 0 R 4 0 R]/Count 2/Resources<</XObject<</Fx 5 0 R/Im 6 0 R>>/Font<</F1 7 0 R>>>>>>endobj\n3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]/Contents 8 0 R>>endobj\n4 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]/Contents 9 0 R>>endobj\n5 0 obj<</Type/XObject/Subtype/Form/BBox[0 0 10 10]/Length 7>>stream\n/Im Do\nendstream\nendobj\n6 0 obj<</Type/XObject/Subtype/Image/Width 1/Height 1/ColorSpace/DeviceGray/BitsPerComponent 8/Length 1>>stream\nA\nendstream\nendobj\n7 0 obj<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>endobj\n8 0 obj<</Length 32>>stream\n/Fx Do BT /F1 9 Tf (a#20b) Tj ET\nendstream\nendobj\n9 0 obj<</Length 40>>stream\nBI /W 1 /H 1 /CS /G /BPC 8 ID x EI /F1 Tf\nendstream\nendobj\ntrailer<</Root 1 0 R>>\n%%%%EOF\n' > "$work/inherited.pdf"

mkdir -p "$out"
emit() { cat "$work/$1" > "$out/$2"; printf "\\x$3" >> "$out/$2"; }
emit outline.pdf outline-pages.pdf 00
emit outline.pdf outline-bookmarks.pdf 06
emit separators.pdf separators.pdf 03
emit objstreams.pdf objstreams-two-pages.pdf 0d
emit encrypted.pdf encrypted.pdf 0e
emit damaged.pdf damaged.pdf 00
emit minimal.pdf minimal.pdf 01
emit parent-loop.pdf parent-loop-separators.pdf 03
emit shared.pdf shared-size.pdf 10
emit inherited.pdf inherited-size.pdf 10

# Embedded files: in the name tree (one of them a PDF file with its own
# attachment, one named to climb out of the folder), in a file attachment
# annotation, and in a portfolio with a schema.
att="$here/corpus/attachments"
mkdir -p "$att"
printf 'plain text\n' > "$work/note.txt"
# qpdf keeps a trailer without /Size as it stands: this one has it.
sed 's|trailer<<|trailer<</Size 4|' "$work/minimal.pdf" > "$work/sized.pdf"
qpdf --warning-exit-0 "$work/sized.pdf" "$work/base.pdf"
qpdf "$work/base.pdf" --add-attachment "$work/note.txt" --key=note --mimetype=text/plain \
  --description="A note" -- "$work/inner.pdf"
qpdf "$work/base.pdf" --add-attachment "$work/inner.pdf" --key=inner -- \
  --add-attachment "$work/note.txt" --key=climb --filename=../../climb.txt -- "$att/name-tree.pdf"
printf '%%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]/Annots[4 0 R]>>endobj\n4 0 obj<</Type/Annot/Subtype/FileAttachment/Rect[10 10 30 30]/Contents(Attached)/FS<</Type/Filespec/F(annot.txt)/UF(annot.txt)/EF<</F 5 0 R>>>>>>endobj\n5 0 obj<</Type/EmbeddedFile/Length 5>>stream\nhello\nendstream\nendobj\ntrailer<</Root 1 0 R>>\n%%%%EOF\n' > "$att/annotation.pdf"
printf '%%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R/Names<</EmbeddedFiles<</Names[(a) 4 0 R]>>>>/Collection<</Schema<</Sort<</Subtype/S/N(Order)/O 1/V true>>/FileName<</Subtype/F/N(Name)/O 0>>>>/View/D>>>>endobj\n2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]>>endobj\n4 0 obj<</Type/Filespec/F(a.txt)/UF(a.txt)/Desc(First)/CI<</Sort(1)>>/EF<</F 5 0 R>>>>endobj\n5 0 obj<</Type/EmbeddedFile/Length 3/Params<</Size 3/ModDate(D:20100101120000Z)>>>>stream\nabc\nendstream\nendobj\ntrailer<</Root 1 0 R>>\n%%%%EOF\n' > "$att/portfolio.pdf"
