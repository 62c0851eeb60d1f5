/*
 * Measures, edits and copies a tree of page content, in which a content holds items, some items
 * hold elements, and a container element holds a nested content. Bounding boxes are built from the
 * leaves up: each element maps its local box through its matrix, and contents and containers join
 * the results. An invalid rectangle stands for "nothing" throughout, while one of zero size still
 * counts as a place. Edits end in Touch, and LastChange gathers the newest stamp of a subtree.
 * Callers address elements by index, which a cached position table turns into item positions.
 */
#include "internal/PdeContent.h"

#include "internal/Errors.h"

#include <algorithm>
#include <cmath>

namespace pdfhost {

namespace {

// Boxes here may have no width or height (a point, a line, an empty run):
// the engine's rectangle helpers treat those as empty, these do not.
fz_rect TransformBox(const fz_rect& r, const fz_matrix& m)
{
    // An invalid rectangle passes through untouched; the minimum and maximum below would otherwise
    // turn its corners into a valid box.
    if (!fz_is_valid_rect(r))
        return r;
    // A rotation or skew can make different corners the outermost, so all four are mapped. A
    // quarter turn with matrix (0, 1, -1, 0, 0, 0) takes the box (0, 0, 2, 1) to (-1, 0, 0, 2).
    fz_point corners[4] = {fz_transform_point(fz_make_point(r.x0, r.y0), m),
                           fz_transform_point(fz_make_point(r.x1, r.y0), m),
                           fz_transform_point(fz_make_point(r.x0, r.y1), m),
                           fz_transform_point(fz_make_point(r.x1, r.y1), m)};
    fz_rect box = fz_make_rect(corners[0].x, corners[0].y, corners[0].x, corners[0].y);
    for (const fz_point& p : corners) {
        box.x0 = std::min(box.x0, p.x);
        box.y0 = std::min(box.y0, p.y);
        box.x1 = std::max(box.x1, p.x);
        box.y1 = std::max(box.y1, p.y);
    }
    return box;
}

fz_rect UnitSquare(const fz_matrix& m)
{
    return TransformBox(fz_make_rect(0, 0, 1, 1), m);
}

fz_rect Union(const fz_rect& a, const fz_rect& b)
{
    // An invalid side adds nothing, but a point does: the unit square joined with the point (5, 5)
    // gives (0, 0, 5, 5).
    if (!fz_is_valid_rect(a))
        return b;
    if (!fz_is_valid_rect(b))
        return a;
    return fz_make_rect(std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1));
}

fz_rect PointRect(float x, float y)
{
    return fz_make_rect(x, y, x, y);
}

}  // namespace

// --- Elements -----------------------------------------------------------------------

void PdeElement::SetMatrix(const fz_matrix& m)
{
    m_matrix = m;
    m_matrixSet = true;
    Touch();
}

fz_matrix PdeElement::Delta() const
{
    // The transform to put in front of the original CTM so that both together give Matrix(). With
    // a CTM that scales by 2 and a wanted scale of 6, the delta scales by 3. SafeInvert turns a
    // CTM it can't invert into the identity, and the delta is then Matrix() itself.
    return fz_concat(Matrix(), SafeInvert(m_ctm));
}

std::shared_ptr<PdeClip> PdeElement::Clip()
{
    // Made on first request, so an element nobody asked still has a null clip and code that reads
    // m_clip directly must test for it.
    if (!m_clip)
        m_clip = std::make_shared<PdeClip>();
    return m_clip;
}

void PdeElement::CopyBase(PdeElement& copy) const
{
    copy.m_ctm = m_ctm;
    copy.m_state = m_state;
    copy.m_scope = m_scope;
    // The clip is shared, not cloned: a path added through the copy's clip shows up on the source
    // too. If the source has no clip yet, each side later makes its own.
    copy.m_clip = m_clip;
    copy.m_ops = m_ops;
    copy.m_matrixSet = m_matrixSet;
    copy.m_matrix = m_matrix;
}

// --- Text -----------------------------------------------------------------------------

double TextRun::Advance() const
{
    double advance = 0;
    // Without a font there are no codes, and only the adjustments move the run.
    std::vector<FontCode> codes = font ? font->Decode(bytes) : std::vector<FontCode>();
    size_t offset = 0;
    size_t nextAdjustment = 0;
    for (const FontCode& code : codes) {
        // Adjustments are pairs of byte offset and amount and must be in ascending offset order,
        // because this index only moves forward. One at a code's offset applies before that code.
        // Amounts are thousandths of the font size and are subtracted: 120 at size 10 pulls back
        // by 1.2.
        while (nextAdjustment < adjustments.size() && adjustments[nextAdjustment].first <= offset) {
            advance -= adjustments[nextAdjustment].second / 1000.0 * fontSize;
            ++nextAdjustment;
        }
        // A width of 500 at size 12 with a character spacing of 1 advances by 7.
        advance += code.width / 1000.0 * fontSize + charSpacing;
        // PDF gives word spacing to the one-byte code 32 only, so a two-byte code with the value
        // 32 gets none.
        if (code.length == 1 && code.code == 32)
            advance += wordSpacing;
        offset += static_cast<size_t>(code.length);
    }
    // Adjustments placed after the last code still move the end of the run.
    for (; nextAdjustment < adjustments.size(); ++nextAdjustment)
        advance -= adjustments[nextAdjustment].second / 1000.0 * fontSize;
    // The scale is a percentage and covers spacing and adjustments as well as glyph widths.
    return advance * hScale / 100.0;
}

fz_rect TextRun::LocalBox() const
{
    // The fallbacks are the same values PdeFont uses when it knows no metrics.
    double ascent = font ? font->Ascent() : 800;
    double descent = font ? font->Descent() : -200;
    double advance = Advance();
    // Large adjustments or a negative scale can make the advance negative, so the box may extend
    // to the left of the origin.
    double x0 = std::min(0.0, advance);
    double x1 = std::max(0.0, advance);
    double y0 = rise + descent / 1000.0 * fontSize;
    double y1 = rise + ascent / 1000.0 * fontSize;
    // A negative font size turns the box over: size -10 with 800 and -200 gives 2 and -8. Left
    // unswapped, the box would be invalid and Union would ignore it.
    if (y0 > y1)
        std::swap(y0, y1);
    return fz_make_rect(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
                        static_cast<float>(y1));
}

TextRun& PdeText::Run(int index, const char* operation)
{
    if (index < 0 || index >= static_cast<int>(m_runs.size()))
        RaiseBadParameter(operation, "text run " + std::to_string(index) + " of " +
                                         std::to_string(m_runs.size()));
    return m_runs[static_cast<size_t>(index)];
}

const TextRun& PdeText::Run(int index, const char* operation) const
{
    // The cast only reuses the range check; the other overload changes nothing itself.
    return const_cast<PdeText*>(this)->Run(index, operation);
}

fz_matrix PdeText::RunMatrix(const TextRun& run) const
{
    // Order matters: the run's own text matrix applies first, then the matrix of the whole
    // element.
    return fz_concat(run.tm, Matrix());
}

void PdeText::SetRunMatrix(TextRun& run, const fz_matrix& m)
{
    // Solves RunMatrix for tm, so that RunMatrix returns m afterwards. If the element matrix has
    // no inverse, SafeInvert yields the identity and tm simply becomes m.
    run.tm = fz_concat(m, SafeInvert(Matrix()));
    run.tmChanged = true;
    Touch();
}

fz_rect PdeText::RunBBox(const TextRun& run) const
{
    fz_rect box = run.LocalBox();
    // A run with no width still has a place: keep its height.
    return TransformBox(box, RunMatrix(run));
}

fz_rect PdeText::BBox() const
{
    fz_rect box = fz_empty_rect;
    for (const TextRun& run : m_runs)
        box = Union(box, RunBBox(run));
    return box;
}

std::shared_ptr<PdeElement> PdeText::Copy() const
{
    auto copy = std::make_shared<PdeText>();
    CopyBase(*copy);
    // Runs are copied by value, so moving a run in the copy leaves the source where it was.
    copy->m_runs = m_runs;
    copy->m_ended = m_ended;
    return copy;
}

// --- Paths ------------------------------------------------------------------------------

std::vector<PathSegment> PdePath::SegmentsOf(const std::vector<ContentOp>& ops)
{
    // Keeps path-building operators in their order and gives each a number that BBox switches on;
    // other operators are passed over without an error.
    std::vector<PathSegment> segments;
    for (const ContentOp& op : ops) {
        PathSegment segment;
        size_t count = 0;
        if (op.op == "m") {
            segment.op = 0;
            count = 2;
        } else if (op.op == "l") {
            segment.op = 1;
            count = 2;
        } else if (op.op == "c") {
            segment.op = 2;
            count = 6;
        } else if (op.op == "v") {
            segment.op = 3;
            count = 4;
        } else if (op.op == "y") {
            segment.op = 4;
            count = 4;
        } else if (op.op == "re") {
            segment.op = 5;
            count = 4;
        } else if (op.op == "h") {
            segment.op = 6;
        } else {
            continue;
        }
        // An operator lacking its numbers is dropped whole, so a segment is never half filled.
        // Closing a path takes no operands and skips this test.
        if (count > 0 && !op.HasNumbers(count))
            continue;
        // Operands are taken from the end: for 9 10 20 m, first is 1 and the point is (10, 20).
        size_t first = op.operands.size() - count;
        for (size_t i = 0; i < count; ++i)
            segment.v[i] = op.operands[first + i].number;
        segments.push_back(segment);
    }
    return segments;
}

fz_rect PdePath::BBox() const
{
    fz_rect box = fz_empty_rect;
    for (const PathSegment& s : m_segments) {
        switch (s.op) {
        case 0:
        case 1:
            box = Union(box, PointRect(static_cast<float>(s.v[0]), static_cast<float>(s.v[1])));
            break;
        case 2:
            // Control points are counted along with the end point. The curve stays within their
            // hull, so the box can be larger than the curve but not smaller.
            for (int i = 0; i < 6; i += 2)
                box = Union(box, PointRect(static_cast<float>(s.v[i]), static_cast<float>(s.v[i + 1])));
            break;
        case 3:
        case 4:
            // These curves store two points. Their missing control point coincides with the
            // current point or the end point, so it would not widen the box.
            for (int i = 0; i < 4; i += 2)
                box = Union(box, PointRect(static_cast<float>(s.v[i]), static_cast<float>(s.v[i + 1])));
            break;
        case 5: {
            // Width and height may be negative: x 10 with width -4 spans 6 to 10.
            fz_rect r = fz_make_rect(static_cast<float>(std::min(s.v[0], s.v[0] + s.v[2])),
                                     static_cast<float>(std::min(s.v[1], s.v[1] + s.v[3])),
                                     static_cast<float>(std::max(s.v[0], s.v[0] + s.v[2])),
                                     static_cast<float>(std::max(s.v[1], s.v[1] + s.v[3])));
            box = Union(box, r);
            break;
        }
        default:
            break;
        }
    }
    // Segments are joined in path space and mapped once at the end, so under a rotation the result
    // may be looser than the exact bounds.
    return TransformBox(box, Matrix());
}

std::shared_ptr<PdeElement> PdePath::Copy() const
{
    auto copy = std::make_shared<PdePath>();
    CopyBase(*copy);
    copy->m_segments = m_segments;
    copy->m_isClip = m_isClip;
    copy->m_isNew = m_isNew;
    copy->m_paint = m_paint;
    copy->m_gstate = m_gstate;
    copy->m_hasGState = m_hasGState;
    copy->m_fillSpace = m_fillSpace;
    copy->m_strokeSpace = m_strokeSpace;
    copy->m_extGState = m_extGState;
    return copy;
}

// --- Images, forms and the other one-operation elements -----------------------------

pdf_obj* PdeSimple::Object() const
{
    // Closing the document drops the references its link held, after which m_object may dangle.
    // Code that needs the object must therefore come through here and accept null.
    if (!m_scope || !m_scope->Link()->IsAlive())
        return nullptr;
    return m_object;
}

fz_rect PdeSimple::BBox() const
{
    fz_context* ctx = MuCtx();
    pdf_obj* object = Object();
    switch (m_type) {
    case kPdeImage:
    case kPdePostScript:
    case kPdeXObject:
        // An image is painted into the unit square of its own space, so the matrix alone fixes its
        // place.
        return UnitSquare(Matrix());
    case kPdeForm: {
        if (object == nullptr)
            return UnitSquare(Matrix());
        fz_rect box = pdf_to_rect(ctx, pdf_dict_get(ctx, object, PDF_NAME(BBox)));
        fz_matrix formMatrix = pdf_to_matrix(ctx, pdf_dict_get(ctx, object, PDF_NAME(Matrix)));
        // The form's own matrix applies before the element's; swapping the two would misplace a
        // form that scales or shifts itself.
        return TransformBox(box, fz_concat(formMatrix, Matrix()));
    }
    case kPdeShading: {
        if (object != nullptr) {
            pdf_obj* bbox = pdf_dict_get(ctx, object, PDF_NAME(BBox));
            if (pdf_is_array(ctx, bbox))
                return TransformBox(pdf_to_rect(ctx, bbox), Matrix());
        }
        // An unbounded shading fills its clip.
        fz_rect box = fz_empty_rect;
        // The first path's box replaces the empty start value, since intersecting with an empty
        // box would stay empty. With no clip the result remains empty and adds nothing to a union.
        if (m_clip)
            for (const auto& path : m_clip->m_paths)
                box = !fz_is_valid_rect(box) ? path->BBox() : fz_intersect_rect(box, path->BBox());
        return box;
    }
    default:
        // Other kinds have no known extent but still mark a point, the origin of their matrix.
        return PointRect(Matrix().e, Matrix().f);
    }
}

std::shared_ptr<PdeElement> PdeSimple::Copy() const
{
    auto copy = std::make_shared<PdeSimple>(m_type);
    CopyBase(*copy);
    // Both elements point at the same PDF object, and the scope copied by CopyBase decides for
    // both whether it may still be used.
    copy->m_object = m_object;
    copy->m_depth = m_depth;
    copy->m_ancestors = m_ancestors;
    return copy;
}

// --- Containers and groups -----------------------------------------------------------

fz_rect PdeContainer::BBox() const
{
    return m_content ? m_content->BBox() : fz_empty_rect;
}

std::shared_ptr<PdeElement> PdeContainer::Copy() const
{
    auto copy = std::make_shared<PdeContainer>(m_group);
    CopyBase(*copy);
    copy->m_tag = m_tag;
    // The nested content is copied in depth, so edits inside the copied container don't reach this
    // one.
    copy->m_content = m_content ? m_content->Copy() : nullptr;
    copy->m_propsLink = m_propsLink;
    copy->m_props = m_props;
    copy->m_inline = m_inline;
    copy->m_closed = m_closed;
    copy->m_endOp = m_endOp;
    return copy;
}

uint64_t PdeContainer::LastChange() const
{
    // Takes the newer of its own stamp and those below it, so a change deep inside is visible from
    // the outside.
    uint64_t last = Changed();
    if (m_content)
        last = std::max(last, m_content->LastChange());
    return last;
}

// --- Contents ----------------------------------------------------------------------------

const std::vector<size_t>& PdeContent::ElementPositions() const
{
    // Rebuilt on demand from the items that are elements: element, other, element gives 0 and 2.
    // Code that changes m_items must call ItemsChanged, or indexes would resolve to the wrong
    // items. The returned reference shows the new positions only after the next call.
    if (!m_positionsValid) {
        m_positions.clear();
        for (size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i].kind == ContentItem::Element)
                m_positions.push_back(i);
        m_positionsValid = true;
    }
    return m_positions;
}

int PdeContent::Count() const
{
    return static_cast<int>(ElementPositions().size());
}

std::shared_ptr<PdeElement> PdeContent::ElementAt(int index, const char* operation) const
{
    const std::vector<size_t>& positions = ElementPositions();
    // The index counts elements only, so it can differ from the position in m_items.
    if (index < 0 || index >= static_cast<int>(positions.size()))
        RaiseBadParameter(operation, "element " + std::to_string(index) + " of a content of " +
                                         std::to_string(positions.size()) + " elements");
    return m_items[positions[static_cast<size_t>(index)]].element;
}

void PdeContent::Insert(int after, std::shared_ptr<PdeElement> element)
{
    if (!element)
        RaiseBadParameter("ContentAddElement", "no element");
    ContentItem item;
    item.kind = ContentItem::Element;
    item.element = std::move(element);
    const std::vector<size_t>& positions = ElementPositions();
    size_t position;
    // A negative index puts the element ahead of all items, including those that are not elements.
    // With three elements, 2 or more appends at the very end, and in an empty content 0 appends
    // too. Otherwise the element goes directly behind its predecessor, before any other items that
    // follow it.
    if (after < 0)
        position = 0;
    else if (after >= static_cast<int>(positions.size()) - 1)
        position = m_items.size();  // after the last element means after everything
    else
        position = positions[static_cast<size_t>(after)] + 1;
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(position), std::move(item));
    ItemsChanged();
}

void PdeContent::Remove(int index, const char* operation)
{
    const std::vector<size_t>& positions = ElementPositions();
    if (index < 0 || index >= static_cast<int>(positions.size()))
        RaiseBadParameter(operation, "element " + std::to_string(index) + " of a content of " +
                                         std::to_string(positions.size()) + " elements");
    // Only the element's own item goes; neighbouring items of other kinds stay in place.
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(positions[static_cast<size_t>(index)]));
    ItemsChanged();
}

void PdeContent::ItemsChanged()
{
    // Drops the position table and stamps the content itself. The stamp is needed after a removal,
    // because the removed element no longer takes part in LastChange.
    m_positionsValid = false;
    Touch();
}

fz_rect PdeContent::BBox() const
{
    fz_rect box = fz_empty_rect;
    // Only element items are measured, even though other items may carry a path.
    for (const ContentItem& item : m_items)
        if (item.kind == ContentItem::Element)
            box = Union(box, item.element->BBox());
    return box;
}

uint64_t PdeContent::LastChange() const
{
    uint64_t last = Changed();
    for (const ContentItem& item : m_items) {
        if (item.element)
            last = std::max(last, item.element->LastChange());
        // Paths held by items count here although BBox leaves them out, so an edit to one is still
        // noticed.
        if (item.path)
            last = std::max(last, item.path->LastChange());
    }
    return last;
}

std::shared_ptr<PdeContent> PdeContent::Copy() const
{
    auto copy = std::make_shared<PdeContent>();
    // This first copies the pointers, and the loop then replaces each element with its own copy.
    // Item paths stay shared with the source.
    copy->m_items = m_items;
    for (ContentItem& item : copy->m_items)
        if (item.element)
            item.element = item.element->Copy();
    copy->m_scope = m_scope;
    copy->m_startCtm = m_startCtm;
    copy->m_depth = m_depth;
    copy->m_ancestors = m_ancestors;
    copy->m_unreadable = m_unreadable;
    copy->m_original = m_original;
    return copy;
}

}  // namespace pdfhost
