// The page-content model: a content is a list of items read from a content
// stream (or made by the plug-in), and elements are the marks among them.
//
// Items keep the stream's own operations:
//   glue       operations between elements (q, Q, cm, colours, text state,
//              marks nobody asks about, unknown operators), written back as
//              they were read;
//   clip path  a path that only clips ("re W n"), an element of the clip of
//              the elements after it;
//   element    text (1), path (2), image (3), form (4), PostScript (5),
//              other XObject (6), marked-content container (12), place
//              mark (13), shading (16), group (17).
// An item read from the stream is "in place": written where it was, after
// the same glue, it needs nothing more. An element inserted later is
// written self-contained: inside q/Q, with the graphics state it was read
// with replayed from the default state (its state chain), and with the
// resources it names copied into the resources written with the content.
//
// Geometry: an element's matrix is the current transformation matrix
// where it was read, in the content's space (page space for a page's
// content, form space for a form's); setting another matrix moves the
// element. A text run's matrix is its text matrix times the element matrix;
// the font size is kept apart.
#pragma once

#include "internal/ContentLexer.h"
#include "internal/PdeResources.h"

#include "host/Records.h"

#include <memory>
#include <string>
#include <vector>

namespace pdfhost {

class PdeContent;
class PdePath;

// Element types (PDFEditRead ElementType). Codes 1, 3, 4, 5, 12, 16 and 17
// are the ones callers test; the others are this host's.
enum PdeType : int32_t {
    kPdeText = 1,
    kPdePath = 2,
    kPdeImage = 3,
    kPdeForm = 4,
    kPdePostScript = 5,
    kPdeXObject = 6,
    kPdeContainer = 12,
    kPdePlace = 13,
    kPdeShading = 16,
    kPdeGroup = 17,
};

// One step of the graphics state as a stream sets it: a state operation or
// a clip path. An element's chain, replayed from the root, rebuilds its
// state from the default one (without q and Q).
struct StateNode {
    std::shared_ptr<const StateNode> parent;
    ContentOp op;
    std::shared_ptr<PdePath> clip;
};

// The clip of an element: the clip paths in force where it was read.
class PdeClip : public PdeObject {
public:
    const char* KindName() const override { return "clip"; }
    std::vector<std::shared_ptr<PdePath>> m_paths;
};

class PdeElement : public PdeObject {
public:
    const char* KindName() const override { return "element"; }
    virtual int32_t Type() const = 0;
    // Bounding box in content space.
    virtual fz_rect BBox() const = 0;
    // A deep copy, not in any content.
    virtual std::shared_ptr<PdeElement> Copy() const = 0;
    // The newest change stamp of the element and what it holds.
    virtual uint64_t LastChange() const { return Changed(); }

    fz_matrix Matrix() const { return m_matrixSet ? m_matrix : m_ctm; }
    void SetMatrix(const fz_matrix& m);
    bool MatrixChanged() const { return m_matrixSet; }
    // The matrix that takes the element from where it was read to where
    // its matrix now puts it (applied with "cm" before the element).
    fz_matrix Delta() const;
    // The element's clip; an empty one when it has none (never null).
    std::shared_ptr<PdeClip> Clip();

    // Where the element was read (identity, null and empty for new ones).
    fz_matrix m_ctm = fz_identity;
    std::shared_ptr<const StateNode> m_state;
    std::shared_ptr<ResourceScope> m_scope;
    std::shared_ptr<PdeClip> m_clip;
    // The element's own operations, as read.
    std::vector<ContentOp> m_ops;

protected:
    void CopyBase(PdeElement& copy) const;

    bool m_matrixSet = false;
    fz_matrix m_matrix = fz_identity;
};

// A run of text: one show operation, or one run the plug-in added.
struct TextRun {
    int opIndex = -1;                 // the show operation in m_ops; -1 for an added run
    std::string fontName;             // resource name it was read with
    std::shared_ptr<PdeFont> font;
    std::string bytes;
    // TJ adjustments: (byte offset, thousandths of text space).
    std::vector<std::pair<size_t, double>> adjustments;
    double fontSize = 1;
    double charSpacing = 0;
    double wordSpacing = 0;
    double hScale = 100;
    double rise = 0;
    int renderMode = 0;
    // Text space (before font size) to element space.
    fz_matrix tm = fz_identity;
    bool tmChanged = false;

    // What an added run paints with.
    host::PDEGraphicState gstate;
    bool hasGState = false;
    std::shared_ptr<PdeColorSpace> fillSpace;
    std::shared_ptr<PdeColorSpace> strokeSpace;
    std::shared_ptr<PdeExtGState> extGState;

    // Horizontal advance in text-matrix units.
    double Advance() const;
    // Box in text-matrix units.
    fz_rect LocalBox() const;
};

class PdeText : public PdeElement {
public:
    int32_t Type() const override { return kPdeText; }
    fz_rect BBox() const override;
    std::shared_ptr<PdeElement> Copy() const override;

    // Raises kErrBadParameter for an index outside the runs.
    TextRun& Run(int index, const char* operation);
    const TextRun& Run(int index, const char* operation) const;
    fz_matrix RunMatrix(const TextRun& run) const;
    void SetRunMatrix(TextRun& run, const fz_matrix& m);
    fz_rect RunBBox(const TextRun& run) const;

    std::vector<TextRun> m_runs;
    bool m_ended = true;              // the stream closed it with ET
};

struct PathSegment {
    // 0 move-to, 1 line-to, 2 curve-to, 3 curve-to (v), 4 curve-to (y),
    // 5 rectangle (x y w h), 6 close.
    int op = 0;
    double v[6] = {};
};

class PdePath : public PdeElement {
public:
    int32_t Type() const override { return kPdePath; }
    fz_rect BBox() const override;
    std::shared_ptr<PdeElement> Copy() const override;

    // Segments from path operations (m l c v y re h).
    static std::vector<PathSegment> SegmentsOf(const std::vector<ContentOp>& ops);

    std::vector<PathSegment> m_segments;
    bool m_isClip = false;            // its operations include W or W*
    bool m_isNew = false;             // made by the plug-in: written from m_segments
    // Paint operation of a new path: 0 none, 1 stroke, 2 fill, 3 both.
    uint32_t m_paint = 0;
    host::PDEGraphicState m_gstate;
    bool m_hasGState = false;
    std::shared_ptr<PdeColorSpace> m_fillSpace;
    std::shared_ptr<PdeColorSpace> m_strokeSpace;
    std::shared_ptr<PdeExtGState> m_extGState;
};

// Image, form, PostScript, other XObject, shading, place mark: one
// operation each (Do, BI..EI, PS, sh, MP, DP).
class PdeSimple : public PdeElement {
public:
    explicit PdeSimple(int32_t type) : m_type(type) {}
    int32_t Type() const override { return m_type; }
    fz_rect BBox() const override;
    std::shared_ptr<PdeElement> Copy() const override;

    // The XObject or shading (kept through the scope's link); null when
    // the resources lack it.
    pdf_obj* Object() const;

    int32_t m_type;
    pdf_obj* m_object = nullptr;
    // Form nesting where the element was read, and the forms around it.
    int m_depth = 0;
    std::vector<int> m_ancestors;
};

// Marked content (BMC / BDC ... EMC) or a group: elements with a content.
class PdeContainer : public PdeElement {
public:
    explicit PdeContainer(bool group) : m_group(group) {}
    int32_t Type() const override { return m_group ? kPdeGroup : kPdeContainer; }
    fz_rect BBox() const override;
    std::shared_ptr<PdeElement> Copy() const override;
    uint64_t LastChange() const override;

    bool m_group;
    std::string m_tag;
    std::shared_ptr<PdeContent> m_content;
    // A container the plug-in made: its property dictionary (or null), and
    // whether it is written inline.
    std::shared_ptr<PdeDocLink> m_propsLink;
    pdf_obj* m_props = nullptr;
    bool m_inline = true;
    // A container read from a stream: its closing EMC (absent when the
    // stream ended first).
    bool m_closed = true;
    ContentOp m_endOp;
};

struct ContentItem {
    enum Kind { Glue, ClipPath, Element };
    Kind kind = Glue;
    ContentOp op;
    std::shared_ptr<PdePath> path;
    std::shared_ptr<PdeElement> element;
    bool inPlace = false;
    fz_matrix ctmAfter = fz_identity;
};

class PdeContent : public PdeObject {
public:
    const char* KindName() const override { return "content"; }

    int Count() const;
    // Raises kErrBadParameter for an index outside 0 .. Count() - 1.
    std::shared_ptr<PdeElement> ElementAt(int index, const char* operation) const;
    // Inserts after element `after`: -1 (or below) puts it first,
    // Count() - 1 or more (0x7FFFFFFE) last.
    void Insert(int after, std::shared_ptr<PdeElement> element);
    // Removes element index (the glue around it stays).
    void Remove(int index, const char* operation);
    fz_rect BBox() const;
    uint64_t LastChange() const;
    // A deep copy (elements copied; in-place items stay in place).
    std::shared_ptr<PdeContent> Copy() const;
    // Call after editing m_items directly.
    void ItemsChanged();

    std::vector<ContentItem> m_items;
    std::shared_ptr<ResourceScope> m_scope;   // null for a content made by the plug-in
    fz_matrix m_startCtm = fz_identity;
    int m_depth = 0;
    std::vector<int> m_ancestors;
    // A stream could not be decoded to its end: what decoded is read, the
    // streams are kept as they are, and only elements added before or after
    // the read ones are written (around the streams).
    bool m_unreadable = false;
    pdf_obj* m_original = nullptr;            // the page's /Contents (kept by the scope's link)
    uint64_t m_written = 0;

private:
    const std::vector<size_t>& ElementPositions() const;

    mutable std::vector<size_t> m_positions;
    mutable bool m_positionsValid = false;
};

}  // namespace pdfhost
