/*
 * Turns a page's item list back into content stream text and builds the resource dictionary that
 * this text refers to. Write walks the items in order: those still in their place in the stream
 * are replayed from their own operators, the others are written inside q and Q with the state they
 * need. Operators read under other resources pass through MapOp, which may copy an object into the
 * target document and rename the operand, so the text and m_resources belong together. The maps
 * for grafts, placed names and object names last as long as the writer, which lets repeated uses
 * share one entry.
 */
#include "internal/ContentWriter.h"

#include "internal/Document.h"
#include "internal/Errors.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pdfhost {

namespace {

// The keys whose dictionaries the constructor copies one level deep. Other keys of a resource
// dictionary are carried over with their value untouched.
const char* const kCategories[] = {"Font", "XObject", "ExtGState", "ColorSpace", "Pattern", "Shading", "Properties"};

// The stem for names that AddResource makes up: it appends a number, so a font becomes F1, F2 and
// so on. A category not tested here, such as Properties, gets MC.
const char* Prefix(const char* category)
{
    if (std::strcmp(category, "Font") == 0)
        return "F";
    if (std::strcmp(category, "XObject") == 0)
        return "X";
    if (std::strcmp(category, "ExtGState") == 0)
        return "GS";
    if (std::strcmp(category, "ColorSpace") == 0)
        return "CS";
    if (std::strcmp(category, "Pattern") == 0)
        return "P";
    if (std::strcmp(category, "Shading") == 0)
        return "Sh";
    return "MC";
}

// Compares the text, not the pointer, because the keys come from a parsed dictionary.
bool IsCategory(const char* key)
{
    for (const char* category : kCategories)
        if (std::strcmp(category, key) == 0)
            return true;
    return false;
}

// The operand of op that names a resource, and its category; -1 when none.
int ResourceOperand(const ContentOp& op, const char*& category)
{
    const std::string& name = op.op;
    // Operands are counted from the end for most operators, so stray operands in front do not
    // shift the result. With no operands last is -1 and nameAt refuses every index.
    int last = static_cast<int>(op.operands.size()) - 1;
    auto nameAt = [&](int i) { return i >= 0 && i <= last && op.operands[static_cast<size_t>(i)].IsName(); };
    // Tf takes a name and then a size: in "/F1 12 Tf" last is 1 and the result is 0.
    if (name == "Tf") {
        category = "Font";
        return nameAt(last - 1) ? last - 1 : -1;
    }
    // scn and SCN end in a name only when a pattern is set. In "0.5 scn" the last operand is a
    // number, so the result is -1 and the operator needs no renaming.
    if (name == "Do" || name == "gs" || name == "sh" || name == "scn" || name == "SCN") {
        category = name == "Do" ? "XObject" : name == "gs" ? "ExtGState" : name == "sh" ? "Shading" : "Pattern";
        return nameAt(last) ? last : -1;
    }
    if (name == "cs" || name == "CS") {
        category = "ColorSpace";
        if (!nameAt(last))
            return -1;
        const std::string& space = op.operands[static_cast<size_t>(last)].text;
        // These names are built into PDF and are not entries of the page's resources, so renaming
        // them would break the operator.
        if (space == "DeviceGray" || space == "DeviceRGB" || space == "DeviceCMYK" || space == "Pattern")
            return -1;
        return last;
    }
    // The tag comes first and the property list second. An inline dictionary in second place is
    // not a name and gives -1.
    if (name == "BDC" || name == "DP") {
        category = "Properties";
        return nameAt(1) ? 1 : -1;
    }
    return -1;
}

bool IsOp(const ContentOp& op, const char* name)
{
    return op.op == name;
}

// Adds to the counters it is given, so several calls can follow one stream. A Q with nothing open
// counts as unmatched instead of taking depth below zero: "Q q q Q" ends with depth 1 and
// unmatched 1.
void CountDepth(const std::vector<ContentOp>& ops, int& depth, int& unmatched)
{
    for (const ContentOp& op : ops) {
        if (IsOp(op, "q")) {
            ++depth;
        } else if (IsOp(op, "Q")) {
            if (depth > 0)
                --depth;
            else
                ++unmatched;
        }
    }
}

// q and Q balance of what a content's own items do.
void ScanDepth(const PdeContent& content, int& depth, int& unmatched)
{
    for (const ContentItem& item : content.m_items) {
        // Items not in place are written with a balanced q and Q of their own and cannot change
        // the count.
        if (!item.inPlace)
            continue;
        if (item.kind == ContentItem::Glue) {
            CountDepth({item.op}, depth, unmatched);
        } else if (item.kind == ContentItem::Element) {
            CountDepth(item.element->m_ops, depth, unmatched);
            // A q opened inside marked content may be closed after it, so the nested content goes
            // on with the same two counters.
            if (auto container = std::dynamic_pointer_cast<PdeContainer>(item.element))
                if (container->m_content)
                    ScanDepth(*container->m_content, depth, unmatched);
        }
    }
}

// A count of 3 gives "q q q"; zero or less gives an empty string.
std::string Repeat(const char* op, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (!text.empty())
            text += ' ';
        text += op;
    }
    return text;
}

// Gives the operand text of one transformed point: (1, 2) under a shift by (10, 20) becomes 11 and
// 22.
std::string Point(const fz_matrix& m, double x, double y)
{
    fz_point p = fz_transform_point(fz_make_point(static_cast<float>(x), static_cast<float>(y)), m);
    return FormatNumber(p.x) + " " + FormatNumber(p.y);
}

// Path operations with every point taken through m (a rectangle becomes
// four lines), for clip paths that must move without q/Q around them.
std::vector<std::string> TransformedPath(const std::vector<ContentOp>& ops, const fz_matrix& m)
{
    std::vector<std::string> lines;
    for (const ContentOp& op : ops) {
        const std::string& name = op.op;
        // How many numbers the operator takes. Zero marks those without points, such as h, W or n,
        // which are copied as they are.
        size_t count = name == "m" || name == "l" ? 2 : name == "c" ? 6 : name == "v" || name == "y" ? 4
                                                                                                         : name == "re" ? 4
                                                                                                                        : 0;
        // An operator with too few numbers is also copied raw, which keeps the index arithmetic
        // below within the operands.
        if (count == 0 || !op.HasNumbers(count)) {
            lines.push_back(op.raw);
            continue;
        }
        // Counts back from the end, so surplus leading operands are ignored.
        size_t f = op.operands.size() - count;
        auto v = [&](size_t i) { return op.operands[f + i].number; };
        // A rotated or skewed rectangle cannot be written with re, so its four corners are. "0 0
        // 10 5 re" shifted by (2, 3) runs through (2, 3), (12, 3), (12, 8) and (2, 8) before h
        // closes it.
        if (name == "re") {
            double x = v(0), y = v(1), w = v(2), h = v(3);
            lines.push_back(Point(m, x, y) + " m " + Point(m, x + w, y) + " l " + Point(m, x + w, y + h) + " l " +
                            Point(m, x, y + h) + " l h");
            continue;
        }
        std::string text;
        // Curve control points are transformed like end points; an affine matrix maps a Bezier
        // curve onto the curve of its mapped points.
        for (size_t i = 0; i < count; i += 2)
            text += Point(m, v(i), v(i + 1)) + " ";
        lines.push_back(text + name);
    }
    return lines;
}

// Tells whether a name means the same in both scopes, which lets MapOp keep an operator's text.
// Direct dictionaries match only as the same object, indirect ones also by number.
bool SameResources(const ResourceScope* a, const ResourceScope* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    // Object numbers mean something only within one document, so this test has to come before they
    // are compared.
    if (a->Link()->DocOrNull() != b->Link()->DocOrNull())
        return false;
    pdf_obj* x = a->Resources();
    pdf_obj* y = b->Resources();
    if (x == y)
        return true;
    fz_context* ctx = MuCtx();
    return x != nullptr && y != nullptr && pdf_is_indirect(ctx, x) && pdf_is_indirect(ctx, y) &&
           pdf_to_num(ctx, x) == pdf_to_num(ctx, y);
}

}  // namespace

// Starts m_resources from the base scope's entries under their old names, so operators read under
// that scope can be written back unchanged. Without a base the dictionary starts empty.
ContentWriter::ContentWriter(Document& target, std::shared_ptr<ResourceScope> base)
    : m_target(target), m_base(std::move(base))
{
    fz_context* ctx = MuCtx();
    pdf_document* pdf = target.Pdf();
    pdf_obj* baseResources = m_base ? m_base->Resources() : nullptr;
    Document* source = m_base ? m_base->Link()->DocOrNull() : nullptr;
    pdf_obj* copyFrom = nullptr;
    // Resources of another document are grafted first, since a dictionary in the target must not
    // hold references into a different file.
    if (baseResources != nullptr && source != nullptr && source != &target)
        copyFrom = Graft(baseResources, *source);
    else
        copyFrom = baseResources;
    pdf_obj* resources = nullptr;
    Mu(ctx, "writing page resources", [&] {
        resources = pdf_new_dict(ctx, pdf, 8);
        int n = pdf_dict_len(ctx, copyFrom);
        for (int i = 0; i < n; ++i) {
            pdf_obj* key = pdf_dict_get_key(ctx, copyFrom, i);
            pdf_obj* value = pdf_dict_get_val(ctx, copyFrom, i);
            // Categories are copied so that names added here never reach a
            // dictionary other pages share.
            if (IsCategory(pdf_to_name(ctx, key)) && pdf_is_dict(ctx, value))
                pdf_dict_put_drop(ctx, resources, key, pdf_copy_dict(ctx, pdf_resolve_indirect(ctx, value)));
            else
                pdf_dict_put(ctx, resources, key, value);
        }
    });
    // The writer holds this reference until its destructor drops it.
    m_resources = resources;
}

// Releases the resource dictionary and one graft map for each source document. An object that
// something else has kept outlives the writer.
ContentWriter::~ContentWriter()
{
    fz_context* ctx = MuCtx();
    pdf_drop_obj(ctx, m_resources);
    for (auto& entry : m_grafts)
        pdf_drop_graft_map(ctx, entry.second);
}

// Readable content gives a complete new stream in bytes. Unreadable content gives before and
// after, text to go around the original streams, with keepsOriginal set.
ContentWriter::Output ContentWriter::Write(const PdeContent& content)
{
    Output output;
    if (!content.m_unreadable) {
        WriteItems(content, true, output.bytes);
        return output;
    }
    // The original streams stand for every in-place item: elements before
    // the first go before them, elements after the last after them; what
    // lies between (or changed in place) cannot be written into streams
    // that cannot be read, and stays as the streams have it.
    output.keepsOriginal = true;
    const std::vector<ContentItem>& items = content.m_items;
    // With no in-place item first stays at items.size(), so each new element falls into the part
    // before the streams.
    size_t first = items.size();
    size_t last = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].inPlace) {
            first = std::min(first, i);
            last = i;
        }
    }
    for (size_t i = 0; i < items.size(); ++i) {
        // With in-place items at 1 and 3, an element at 0 goes before the streams, one at 4 goes
        // after them and one at 2 is left out.
        if (items[i].inPlace || !items[i].element || (i > first && i < last))
            continue;
        WriteSelfContained(*items[i].element, false, fz_identity, i < first ? output.before : output.after);
    }
    // The q ends the leading text and the Q opens the trailing text, so the pair encloses the
    // original streams. It has to be added after the loop, when both parts are complete.
    output.before += "q\n";
    output.after = "Q\n" + output.after;
    return output;
}

// Ends each piece with a newline, which keeps neighbouring operators apart. Empty text adds
// nothing, so no blank lines appear.
void ContentWriter::Line(std::string& out, const std::string& text)
{
    if (text.empty())
        return;
    out += text;
    out += '\n';
}

// Writes a page's items, or those of a container when top is false. Only the top level wraps the
// stream's own operators, because ScanDepth already counts what nested containers do.
void ContentWriter::WriteItems(const PdeContent& content, bool top, std::string& out)
{
    const std::vector<ContentItem>& items = content.m_items;
    int first = -1;
    int last = -1;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].inPlace) {
            if (first < 0)
                first = static_cast<int>(i);
            last = static_cast<int>(i);
        }
    }
    // Elements after the stream's own operations need its state closed off.
    bool wrap = top && last >= 0 && last + 1 < static_cast<int>(items.size());
    int depth = 0;
    int unmatched = 0;
    if (wrap)
        ScanDepth(content, depth, unmatched);
    // Follows the matrix in force at the current position: each in-place item hands on its
    // ctmAfter, and WriteSelfContained uses the value to undo that matrix.
    fz_matrix ambient = content.m_startCtm;
    for (size_t i = 0; i < items.size(); ++i) {
        int index = static_cast<int>(i);
        const ContentItem& item = items[i];
        // One q for each unmatched Q plus one for the wrapping itself. For own operators "Q q"
        // both counters are 1, so "q q" goes in front and "Q Q" behind, and the depth returns to
        // zero.
        if (wrap && index == first)
            Line(out, Repeat("q", unmatched + 1));
        if (item.inPlace) {
            WriteInPlace(content, item, out);
            ambient = item.ctmAfter;
        } else if (item.element) {
            // At the top, elements before the first or after the last in-place item see none of
            // the stream's state: the former come ahead of it, the latter after the closing Qs.
            // They need no reset, unlike elements in between.
            bool outside = first < 0 || (top && (index < first || index > last));
            WriteSelfContained(*item.element, !outside, ambient, out);
        }
        // Comes after the item has been written, so the Qs close what it opened before the next
        // element starts.
        if (wrap && index == last)
            Line(out, Repeat("Q", depth + 1));
    }
}

void ContentWriter::WriteInPlace(const PdeContent& content, const ContentItem& item, std::string& out)
{
    switch (item.kind) {
    case ContentItem::Glue:
        // Glue operators belong to no element, so their names are looked up in the scope of the
        // content itself.
        Line(out, MapOp(item.op, content.m_scope.get()));
        break;
    case ContentItem::ClipPath:
        WriteClipPath(*item.path, out);
        break;
    case ContentItem::Element:
        WriteBody(*item.element, out);
        break;
    }
}

// Writes an element so that it neither depends on its surroundings nor changes them: q, an
// optional reset, the state recorded for it, its body, Q. Pass reset when stream operators may
// have changed the state at this point.
void ContentWriter::WriteSelfContained(const PdeElement& element, bool reset, const fz_matrix& ambient,
                                       std::string& out)
{
    Line(out, "q");
    if (reset) {
        // Cancels the matrix in force before the element's own state is replayed. Under an ambient
        // scale of 2 this writes a scale of 0.5.
        if (!fz_is_identity(ambient))
            Line(out, FormatMatrix(SafeInvert(ambient), "cm"));
        // Made at the first reset and reused, so a single graphics state resource serves them all.
        // ExtGStateName would be wrong here, as it would cache the address of a local object that
        // is gone after this block.
        if (m_resetState.empty()) {
            PdeExtGState opaque(nullptr);
            std::string gs = AddResource("ExtGState", opaque.DictIn(m_target), "", "GS");
            // Puts colours, line settings and text settings back to the initial values PDF
            // defines; the matrix has been dealt with above, and an existing clip cannot be
            // widened by operators.
            m_resetState = FormatName(gs) + " gs 0 g 0 G 1 w 0 J 0 j 10 M [] 0 d 0 Tc 0 Tw 100 Tz 0 TL 0 Tr 0 Ts";
        }
        Line(out, m_resetState);
    }
    // The state is a linked list from newest to oldest. It is collected first and replayed
    // backwards because the order matters: a clip set after a cm is measured in the changed
    // coordinates.
    std::vector<const StateNode*> chain;
    for (const StateNode* node = element.m_state.get(); node != nullptr; node = node->parent.get())
        chain.push_back(node);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if ((*it)->clip)
            WriteClipPath(*(*it)->clip, out);
        else
            Line(out, MapOp((*it)->op, element.m_scope.get()));
    }
    WriteBody(element, out);
    Line(out, "Q");
}

// Text, paths and containers have writers of their own. Other elements are replayed from their
// operators, between q and Q with the matrix change in front when they were moved.
void ContentWriter::WriteBody(const PdeElement& element, std::string& out)
{
    if (auto text = dynamic_cast<const PdeText*>(&element)) {
        WriteText(*text, out);
        return;
    }
    if (auto path = dynamic_cast<const PdePath*>(&element)) {
        WritePath(*path, out);
        return;
    }
    if (auto container = dynamic_cast<const PdeContainer*>(&element)) {
        WriteContainer(*container, out);
        return;
    }
    bool moved = element.MatrixChanged();
    if (moved)
        Line(out, "q " + FormatMatrix(element.Delta(), "cm"));
    for (const ContentOp& op : element.m_ops)
        Line(out, MapOp(op, element.m_scope.get()));
    if (moved)
        Line(out, "Q");
}

// Replays a text element's operators, giving runs explicit positions if one was moved, then adds
// new runs in a text object of their own. A run with a negative opIndex is new; otherwise opIndex
// names the operator that shows it.
void ContentWriter::WriteText(const PdeText& text, std::string& out)
{
    bool moved = false;
    bool added = false;
    // Maps each operator to the run it shows. Operators that show no text, such as Tf or Td, stay
    // at -1 and are copied below.
    std::vector<int> runOfOp(text.m_ops.size(), -1);
    for (size_t r = 0; r < text.m_runs.size(); ++r) {
        const TextRun& run = text.m_runs[r];
        if (run.opIndex < 0) {
            added = true;
            continue;
        }
        moved = moved || run.tmChanged;
        if (static_cast<size_t>(run.opIndex) < runOfOp.size())
            runOfOp[static_cast<size_t>(run.opIndex)] = static_cast<int>(r);
    }
    bool delta = text.MatrixChanged();
    if (delta)
        Line(out, "q " + FormatMatrix(text.Delta(), "cm"));
    const ResourceScope* scope = text.m_scope.get();
    for (size_t i = 0; i < text.m_ops.size(); ++i) {
        const ContentOp& op = text.m_ops[i];
        int r = runOfOp[i];
        // While no run has moved, the original operators already place the text. After a move they
        // cannot, since a shown string starts where the one before it ended.
        if (!moved || r < 0) {
            Line(out, MapOp(op, scope));
            continue;
        }
        // Every run gets its own text matrix once any run moved.
        const TextRun& run = text.m_runs[static_cast<size_t>(r)];
        // The double quote operator also sets word and character spacing, and Tj below does not,
        // so both are written out first: operands 1, 0.5 and a string give "1 Tw 0.5 Tc".
        if (op.op == "\"" && op.operands.size() >= 3) {
            size_t n = op.operands.size();
            Line(out, op.operands[n - 3].raw + " Tw " + op.operands[n - 2].raw + " Tc");
        }
        Line(out, FormatMatrix(run.tm, "Tm"));
        // Both quote operators go to the next line before showing text, which would shift the run
        // away from the Tm just written. Tj shows the same string in place.
        if ((op.op == "'" || op.op == "\"") && !op.operands.empty())
            Line(out, op.operands.back().raw + " Tj");
        else
            Line(out, MapOp(op, scope));
    }
    // Closes a text object that had no ET of its own, since a q or BT below is not allowed inside
    // one.
    if (!text.m_ops.empty() && !text.m_ended)
        Line(out, "ET");
    if (added) {
        // With stream operators in the same element, q and Q keep the new runs' font, colours and
        // spacing from reaching what follows. The q has to come before BT.
        bool own = !text.m_ops.empty();
        if (own)
            Line(out, "q");
        Line(out, "BT");
        for (const TextRun& run : text.m_runs)
            if (run.opIndex < 0)
                WriteNewRun(run, out);
        Line(out, "ET");
        if (own)
            Line(out, "Q");
    }
    if (delta)
        Line(out, "Q");
}

// Sets font, spacing, scale, mode and rise anew for each run, because runs in one text object
// would otherwise inherit them from the run before. Tm is absolute, so the earlier run's width
// does not matter either.
void ContentWriter::WriteNewRun(const TextRun& run, std::string& out)
{
    WritePaintState(run.gstate, run.hasGState, run.fillSpace.get(), run.strokeSpace.get(), run.extGState.get(), out);
    Line(out, FormatName(FontName(run.font)) + " " + FormatNumber(run.fontSize) + " Tf");
    Line(out, FormatNumber(run.charSpacing) + " Tc " + FormatNumber(run.wordSpacing) + " Tw " +
                  FormatNumber(run.hScale) + " Tz " + std::to_string(run.renderMode) + " Tr " +
                  FormatNumber(run.rise) + " Ts");
    Line(out, FormatMatrix(run.tm, "Tm"));
    Line(out, FormatString(run.bytes) + " Tj");
}

// The ExtGState goes first because it may itself carry line width, caps or dashes; the explicit
// operators after it then take precedence.
void ContentWriter::WritePaintState(const host::PDEGraphicState& gstate, bool hasGState, const PdeColorSpace* fill,
                                    const PdeColorSpace* stroke, const PdeExtGState* extGState, std::string& out)
{
    if (extGState != nullptr)
        Line(out, FormatName(ExtGStateName(*extGState)) + " gs");
    // A null space writes nothing and leaves the current colour. Otherwise up to four components
    // are followed by the operator the space gives for stroking or filling.
    auto colour = [&](const PdeColorSpace* space, const host::PDEColourSpec& spec, bool isStroke) {
        if (space == nullptr)
            return;
        std::string text;
        // Colours to four places: 16.16 keeps 0.9 as 0.89999.
        for (int i = 0; i < space->Components() && i < 4; ++i)
            text += FormatNumber(std::round(FixedToDouble(spec.components[i]) * 10000) / 10000) + " ";
        Line(out, text + space->Operator(isStroke));
    };
    colour(fill, gstate.fill, false);
    colour(stroke, gstate.stroke, true);
    if (!hasGState)
        return;
    std::string line = FormatNumber(FixedToDouble(gstate.lineWidth)) + " w";
    // PDF has no miter limits below 1; such a value is left out and the current limit stays.
    if (gstate.miterLimit >= host::kFixedOne)
        line += " " + FormatNumber(FixedToDouble(gstate.miterLimit)) + " M";
    if (gstate.lineCap >= 0 && gstate.lineCap <= 2)
        line += " " + std::to_string(gstate.lineCap) + " J";
    if (gstate.lineJoin >= 0 && gstate.lineJoin <= 2)
        line += " " + std::to_string(gstate.lineJoin) + " j";
    // A count of zero or above 11 writes no d operator, so the dash pattern in force remains.
    // Lengths 3 and 2 with phase 0 give "[3 2] 0 d".
    if (gstate.dash.count > 0 && gstate.dash.count <= 11) {
        line += " [";
        for (int i = 0; i < gstate.dash.count; ++i)
            line += (i > 0 ? " " : "") + FormatNumber(FixedToDouble(gstate.dash.dashes[i]));
        line += "] " + FormatNumber(FixedToDouble(gstate.dash.phase)) + " d";
    }
    Line(out, line);
}

// A new path is built from its segments and paint settings. A path read from a stream is replayed
// from its operators, with only the change of matrix added.
void ContentWriter::WritePath(const PdePath& path, std::string& out)
{
    if (path.m_isNew) {
        bool moved = !fz_is_identity(path.Matrix());
        if (moved)
            Line(out, "q " + FormatMatrix(path.Matrix(), "cm"));
        WritePaintState(path.m_gstate, path.m_hasGState, path.m_fillSpace.get(), path.m_strokeSpace.get(),
                        path.m_extGState.get(), out);
        // Both tables are indexed by segment.op and must keep the same order: op 5 is re and takes
        // 4 numbers.
        static const char* const kSegmentOps[] = {"m", "l", "c", "v", "y", "re", "h"};
        static const int kCounts[] = {2, 2, 6, 4, 4, 4, 0};
        for (const PathSegment& segment : path.m_segments) {
            // Skipping a code outside 0 to 6 keeps both lookups within their tables.
            if (segment.op < 0 || segment.op > 6)
                continue;
            std::string text;
            for (int i = 0; i < kCounts[segment.op]; ++i)
                text += FormatNumber(segment.v[i]) + " ";
            Line(out, text + kSegmentOps[segment.op]);
        }
        // The index is the paint value: 1 strokes, 2 fills, 3 does both. A value above 3 is
        // treated as 0, which ends the path without painting.
        static const char* const kPaint[] = {"n", "S", "f", "B"};
        Line(out, kPaint[path.m_paint <= 3 ? path.m_paint : 0]);
        if (moved)
            Line(out, "Q");
        return;
    }
    // The Q after a q and cm pair would restore the former clip as well, so a moved clip has its
    // points recalculated instead.
    if (path.MatrixChanged() && path.m_isClip) {
        for (const std::string& line : TransformedPath(path.m_ops, path.Delta()))
            Line(out, line);
        return;
    }
    bool moved = path.MatrixChanged();
    if (moved)
        Line(out, "q " + FormatMatrix(path.Delta(), "cm"));
    // Path operators name no resources, so they need no MapOp.
    for (const ContentOp& op : path.m_ops)
        Line(out, op.raw);
    if (moved)
        Line(out, "Q");
}

// Used for clips in the stream and for those in an element's state chain. It writes no q or Q
// because the clip must stay in force for the operators after it.
void ContentWriter::WriteClipPath(const PdePath& path, std::string& out)
{
    if (path.MatrixChanged()) {
        for (const std::string& line : TransformedPath(path.m_ops, path.Delta()))
            Line(out, line);
        return;
    }
    for (const ContentOp& op : path.m_ops)
        Line(out, op.raw);
}

// Writes one of three forms around the content: the original operators of a container read from a
// stream, q and Q for a new group, or BMC or BDC with EMC for new marked content.
void ContentWriter::WriteContainer(const PdeContainer& container, std::string& out)
{
    bool read = !container.m_ops.empty();
    if (read) {
        Line(out, MapOp(container.m_ops.front(), container.m_scope.get()));
    } else if (!container.m_group) {
        std::string tag = FormatName(container.m_tag.empty() ? std::string("Container") : container.m_tag);
        // The properties belong to their source document and are used only while it is alive;
        // after that the tag is written alone with BMC.
        pdf_obj* props = container.m_propsLink && container.m_propsLink->IsAlive() ? container.m_props : nullptr;
        if (props == nullptr) {
            Line(out, tag + " BMC");
        } else {
            fz_context* ctx = MuCtx();
            Document& source = container.m_propsLink->Doc();
            std::string inlineText;
            // A direct dictionary may be written into the stream itself. If printing fails,
            // inlineText stays empty and the named form below is used.
            if (container.m_inline && !pdf_is_indirect(ctx, props)) {
                char* text = nullptr;
                size_t length = 0;
                MuFailure failure;
                if (MuTry(ctx, [&] { text = pdf_sprint_obj(ctx, nullptr, 0, &length, props, 1, 1); }, failure)) {
                    inlineText.assign(text, length);
                    fz_free(ctx, text);
                }
                // A dictionary holding references cannot stand in a stream.
                if (inlineText.find(" R") != std::string::npos)
                    inlineText.clear();
            }
            if (!inlineText.empty()) {
                Line(out, tag + " " + inlineText + " BDC");
            } else {
                // The property list becomes a resource, first copied over if it comes from another
                // document. A tag Span may then read "/Span /MC1 BDC".
                pdf_obj* obj = &source == &m_target ? props : Graft(props, source);
                Line(out, tag + " " + FormatName(AddResource("Properties", obj, "", "MC")) + " BDC");
            }
        }
    } else {
        Line(out, "q");
    }
    if (container.m_content)
        WriteItems(*container.m_content, false, out);
    if (read) {
        // A container the stream never closed is left open here too, so no end operator is made up
        // for it.
        if (container.m_closed)
            Line(out, MapOp(container.m_endOp, container.m_scope.get()));
    } else {
        Line(out, container.m_group ? "Q" : "EMC");
    }
}

// Gives an operator's text for the new stream. The raw text is kept whenever its resource name
// still holds, so numbers and spacing do not change.
std::string ContentWriter::MapOp(const ContentOp& op, const ResourceScope* scope)
{
    if (scope == nullptr || SameResources(scope, m_base.get()))
        return op.raw;
    const char* category = nullptr;
    int index = ResourceOperand(op, category);
    if (index < 0)
        return op.raw;
    const std::string& name = op.operands[static_cast<size_t>(index)].text;
    std::string placed = PlaceResource(category, scope, name);
    if (placed == name)
        return op.raw;
    // The copy leaves the element's own operator as it was, so content can be written again by a
    // different writer. Rebuild has to follow the change of operand, since raw is what gets
    // returned.
    ContentOp renamed = op;
    renamed.operands[static_cast<size_t>(index)].text = placed;
    renamed.operands[static_cast<size_t>(index)].raw = FormatName(placed);
    renamed.Rebuild();
    return renamed.raw;
}

// Finds the name under which a scope's resource is available in the new dictionary, adding it at
// first use.
std::string ContentWriter::PlaceResource(const char* category, const ResourceScope* scope, const std::string& name)
{
    char key[48];
    // The scope's address is part of the key, because F1 in one scope and F1 in another can be
    // different fonts.
    std::snprintf(key, sizeof key, "%p/", static_cast<const void*>(scope));
    std::string cacheKey = std::string(key) + category + "/" + name;
    auto found = m_placed.find(cacheKey);
    if (found != m_placed.end())
        return found->second;
    std::string placed = name;
    pdf_obj* obj = scope->Lookup(category, name);
    Document* source = scope->Link()->DocOrNull();
    // When the name is not found or the source document is gone, the name stays as it was. That
    // outcome is cached as well.
    if (obj != nullptr && source != nullptr) {
        if (source != &m_target)
            obj = Graft(obj, *source);
        placed = AddResource(category, obj, name, Prefix(category));
    }
    m_placed.emplace(cacheKey, placed);
    return placed;
}

// Returns the category's dictionary inside m_resources, making it if needed. The pointer is
// borrowed from m_resources and must not be dropped by the caller.
pdf_obj* ContentWriter::Category(const char* category)
{
    fz_context* ctx = MuCtx();
    pdf_obj* dict = pdf_dict_gets(ctx, m_resources, category);
    if (pdf_is_dict(ctx, dict) && !pdf_is_indirect(ctx, dict))
        return dict;
    pdf_document* pdf = m_target.Pdf();
    pdf_obj* resources = m_resources;
    pdf_obj* made = nullptr;
    Mu(ctx, "writing page resources", [&] {
        // An indirect dictionary may be shared with other pages, so it is replaced by a direct
        // copy before names are added.
        made = pdf_is_dict(ctx, dict) ? pdf_copy_dict(ctx, pdf_resolve_indirect(ctx, dict)) : pdf_new_dict(ctx, pdf, 4);
        pdf_dict_puts_drop(ctx, resources, category, made);
    });
    return made;
}

// Returns the name of an object in a category. An object already there keeps its name; otherwise
// the preferred name is taken if it is free, or the prefix with the first free number.
std::string ContentWriter::AddResource(const char* category, pdf_obj* obj, const std::string& preferred,
                                       const char* prefix)
{
    fz_context* ctx = MuCtx();
    pdf_obj* dict = Category(category);
    int n = pdf_dict_len(ctx, dict);
    bool indirect = pdf_is_indirect(ctx, obj);
    for (int i = 0; i < n; ++i) {
        pdf_obj* value = pdf_dict_get_val(ctx, dict, i);
        // Two references to one object can be different pointers, so indirect objects are compared
        // by number. Direct ones count as equal only when they are the same pointer.
        bool same = indirect ? pdf_is_indirect(ctx, value) && pdf_to_num(ctx, value) == pdf_to_num(ctx, obj)
                             : value == obj;
        if (same)
            return pdf_to_name(ctx, pdf_dict_get_key(ctx, dict, i));
    }
    std::string name = preferred;
    // If the preferred F1 already stands for another font, the loop tries F1, finds it taken and
    // settles on F2, provided that is free.
    if (name.empty() || pdf_dict_gets(ctx, dict, name.c_str()) != nullptr) {
        for (int number = 1;; ++number) {
            name = std::string(prefix) + std::to_string(number);
            if (pdf_dict_gets(ctx, dict, name.c_str()) == nullptr)
                break;
        }
    }
    const char* key = name.c_str();
    Mu(ctx, "writing page resources", [&] { pdf_dict_puts(ctx, dict, key, obj); });
    return name;
}

// Copies an object from another document into the target and returns a pointer the caller must not
// drop.
pdf_obj* ContentWriter::Graft(pdf_obj* obj, Document& source)
{
    fz_context* ctx = MuCtx();
    pdf_document* pdf = source.Pdf();
    // One map per source document remembers what has been copied, so a font reached through two
    // resources arrives in the target once. The reference lets the new map be stored straight into
    // its slot.
    pdf_graft_map*& map = m_grafts[pdf];
    pdf_document* target = m_target.Pdf();
    pdf_obj* grafted = nullptr;
    Mu(ctx, "copying resources between documents", [&] {
        if (map == nullptr)
            map = pdf_new_graft_map(ctx, target);
        grafted = pdf_graft_mapped_object(ctx, map, obj);
    });
    // The target keeps grafted objects; an indirect copy is found again by
    // number, a direct one lives in the resources it is put into.
    if (pdf_is_indirect(ctx, grafted)) {
        // The number is read before the reference is dropped, as the pointer must not be used
        // afterwards.
        int num = pdf_to_num(ctx, grafted);
        pdf_drop_obj(ctx, grafted);
        return m_target.IndirectRef(num);
    }
    m_target.CosRef(grafted);  // a direct slot keeps it for the document's life
    pdf_drop_obj(ctx, grafted);
    return grafted;
}

// Names a font by its address, so runs that share a font object share one entry. A missing font
// gives F0, for which no resource is added.
std::string ContentWriter::FontName(const std::shared_ptr<PdeFont>& font)
{
    if (!font)
        return "F0";
    auto found = m_objectNames.find(font.get());
    if (found != m_objectNames.end())
        return found->second;
    // A dictionary already available for the target is preferred; the source's is copied only
    // without one. If there is neither, the base name is used and nothing is added to the
    // resources.
    pdf_obj* dict = font->DictIn(m_target);
    if (dict == nullptr && font->Dict() != nullptr)
        dict = Graft(font->Dict(), font->Link()->Doc());
    std::string name = dict != nullptr ? AddResource("Font", dict, "", "F") : font->BaseName();
    m_objectNames.emplace(font.get(), name);
    return name;
}

// Caches by object address. A second object with the same content still goes through AddResource,
// which may find the entry already there.
std::string ContentWriter::ExtGStateName(const PdeExtGState& state)
{
    auto found = m_objectNames.find(&state);
    if (found != m_objectNames.end())
        return found->second;
    std::string name = AddResource("ExtGState", state.DictIn(m_target), "", "GS");
    m_objectNames.emplace(&state, name);
    return name;
}

}  // namespace pdfhost
