/*
 * Turns content bytes into a PdeContent tree whose items keep the order of the stream. ParsePage
 * and ParseForm collect decoded bytes and a resource scope, and both end in ParseBytes, where a
 * Reader takes operations from ContentLexer one at a time. Text objects, painted paths, images,
 * forms, shadings and marked content become elements stamped with the CTM, state and clip in
 * force; clipping paths get an item of their own, and other operations stay as glue. Forms are not
 * entered while their parent is read: their elements carry the depth and ancestors that ParseForm
 * needs later.
 */
#include "internal/ContentParser.h"

#include "internal/Document.h"
#include "internal/MuObjects.h"

#include <algorithm>
#include <map>
#include <set>

namespace pdfhost {

namespace {

// Operators that add a StateNode. Those of the text state also change TextState through
// ApplyTextState; the others, such as colours, are only recorded. q, Q and cm are handled apart,
// as they change more than a single parameter.
bool IsStateOp(const std::string& op)
{
    static const std::set<std::string> kOps = {"w",  "J",   "j",  "M",   "d",  "ri", "i",  "gs", "CS", "cs",
                                               "SC", "SCN", "sc", "scn", "G",  "g",  "RG", "rg", "K",  "k",
                                               "Tc", "Tw",  "Tz", "TL",  "Tf", "Tr", "Ts"};
    return kOps.count(op) != 0;
}

bool IsPathOp(const std::string& op)
{
    return op == "m" || op == "l" || op == "c" || op == "v" || op == "y" || op == "h" || op == "re";
}

// Includes n, which ends a path without painting it; EndPath tells the two apart.
bool IsPaintOp(const std::string& op)
{
    return op == "S" || op == "s" || op == "f" || op == "F" || op == "f*" || op == "B" || op == "B*" ||
           op == "b" || op == "b*" || op == "n";
}

bool IsShowOp(const std::string& op)
{
    return op == "Tj" || op == "TJ" || op == "'" || op == "\"";
}

// Text parameters as they stand at the current operation. They belong to the graphics state, so q
// and Q save and restore them and they outlive ET. font stays null after Tf until a show operator
// needs it.
struct TextState {
    std::string fontName;
    std::shared_ptr<PdeFont> font;
    double size = 0;
    double charSpacing = 0;
    double wordSpacing = 0;
    double hScale = 100;
    double leading = 0;
    double rise = 0;
    int renderMode = 0;
};

// What q saves and Q restores. Copies are cheap, since the state and the clip are shared pointers
// to objects that are replaced and not edited. A new Reader starts at the identity, so the
// matrices of a form are relative to its own content.
struct Level {
    fz_matrix ctm = fz_identity;
    std::shared_ptr<const StateNode> state;
    std::shared_ptr<PdeClip> clip;
    TextState text;
};

// Uses the last six operands. With fewer, or with one that is not a number, the result is the
// identity: cm then changes nothing, and Tm returns to the origin of text space.
fz_matrix MatrixOf(const ContentOp& op)
{
    if (!op.HasNumbers(6))
        return fz_identity;
    size_t f = op.operands.size() - 6;
    return fz_make_matrix(static_cast<float>(op.operands[f].number), static_cast<float>(op.operands[f + 1].number),
                          static_cast<float>(op.operands[f + 2].number), static_cast<float>(op.operands[f + 3].number),
                          static_cast<float>(op.operands[f + 4].number), static_cast<float>(op.operands[f + 5].number));
}

// Walks one content stream and holds the interpreter state for it. Three things can be pending
// between operations: a path not yet painted, an open text object and a stack of open marked
// content containers. An object serves for a single Read, as the tree it builds is created in the
// constructor.
class Reader {
public:
    Reader(std::shared_ptr<ResourceScope> scope, int depth, std::vector<int> ancestors)
        : m_scope(std::move(scope)), m_depth(depth), m_ancestors(std::move(ancestors))
    {
        m_root = std::make_shared<PdeContent>();
        m_root->m_scope = m_scope;
        m_root->m_depth = m_depth;
        m_root->m_ancestors = m_ancestors;
    }

    std::shared_ptr<PdeContent> Read(std::string_view bytes)
    {
        ContentLexer lexer(bytes);
        ContentOp op;
        while (lexer.Next(op))
            Handle(std::move(op));
        // Leftovers are flushed while the container stack is still intact, so they land in the
        // innermost open container. A text object without ET still becomes an element, with
        // m_ended false, and containers without EMC are marked as not closed.
        FlushPath();
        if (m_text) {
            m_text->m_ended = false;
            EndText();
        }
        for (auto& container : m_containers)
            container->m_closed = false;
        m_containers.clear();
        return m_root;
    }

private:
    // Routes one operation by the current mode. op is moved into its destination, and name refers
    // into it, so whatever is needed from either has to be read before the move.
    void Handle(ContentOp&& op)
    {
        // Up to ET everything belongs to the text object. Operators such as q, Do or EMC are
        // merely stored there and touch neither the level stack nor the containers.
        if (m_text) {
            HandleInText(std::move(op));
            return;
        }
        const std::string& name = op.op;
        if (IsPathOp(name) || name == "W" || name == "W*") {
            // W paints nothing by itself: it only marks the pending path, and the clip takes
            // effect when the path is ended.
            if (name == "W" || name == "W*")
                m_pathClip = true;
            m_path.push_back(std::move(op));
            return;
        }
        if (IsPaintOp(name) && !m_path.empty()) {
            EndPath(std::move(op));
            return;
        }
        // Any other operator interrupts a pending path. Its pieces go out as glue first, which
        // keeps the stream order.
        FlushPath();
        if (name == "BT") {
            m_text = std::make_shared<PdeText>();
            // Filled at BT, so the element carries the state from before the text object; changes
            // made inside are found in its own operations.
            Fill(*m_text);
            m_text->m_ops.push_back(std::move(op));
            m_tm = m_tlm = fz_identity;
        } else if (name == "q") {
            m_stack.push_back(m_level);
            AddGlue(std::move(op));
        } else if (name == "Q") {
            if (!m_stack.empty()) {
                // The level changes before the item is added, because AddItem stamps the item with
                // the CTM that holds after it. A Q without a matching q leaves the level alone.
                m_level = m_stack.back();
                m_stack.pop_back();
            }
            AddGlue(std::move(op));
        } else if (name == "cm") {
            // The new matrix goes on the left, so it applies first: with a CTM that scales by 2, a
            // cm that shifts by 10 moves the origin to 20.
            m_level.ctm = fz_concat(MatrixOf(op), m_level.ctm);
            PushState(op);
            AddGlue(std::move(op));
        } else if (IsStateOp(name)) {
            ApplyTextState(op);
            PushState(op);
            AddGlue(std::move(op));
        } else if (name == "Do") {
            AddXObject(std::move(op));
        } else if (name == "BI") {
            AddSimple(kPdeImage, nullptr, std::move(op));
        } else if (name == "sh") {
            // Looked up before the call, as the operation is moved away in it.
            pdf_obj* shading = m_scope->Lookup("Shading", op.LastName());
            AddSimple(kPdeShading, shading, std::move(op));
        } else if (name == "MP" || name == "DP") {
            AddSimple(kPdePlace, nullptr, std::move(op));
        } else if (name == "PS") {
            AddSimple(kPdePostScript, nullptr, std::move(op));
        } else if (name == "BMC" || name == "BDC") {
            auto container = std::make_shared<PdeContainer>(false);
            Fill(*container);
            if (!op.operands.empty() && op.operands[0].IsName())
                container->m_tag = op.operands[0].text;
            container->m_ops.push_back(std::move(op));
            container->m_content = std::make_shared<PdeContent>();
            container->m_content->m_scope = m_scope;
            // Matrices inside the container go on from the CTM in force at its start.
            container->m_content->m_startCtm = m_level.ctm;
            container->m_content->m_depth = m_depth;
            container->m_content->m_ancestors = m_ancestors;
            // Added before it is pushed on the stack. The other way round AddItem would put the
            // container into its own content, and the tree would own itself.
            AddElement(container);
            m_containers.push_back(container);
        } else if (name == "EMC" && !m_containers.empty()) {
            // The closing operator is kept on the container and not as an item. The level is
            // untouched, so state set inside marked content stays in force after it.
            m_containers.back()->m_endOp = std::move(op);
            m_containers.pop_back();
        } else {
            // Unknown operators, painting without a path, a broken inline
            // image, ET without BT, EMC without BMC: kept as they are.
            AddGlue(std::move(op));
        }
    }

    // Follows the text position and state while storing each operation in the text object.
    // Operators it does not know are stored too, so the object can be written out in full.
    void HandleInText(ContentOp&& op)
    {
        const std::string& name = op.op;
        if (name == "ET") {
            m_text->m_ops.push_back(std::move(op));
            EndText();
            return;
        }
        if (name == "Td" || name == "TD") {
            if (op.HasNumbers(2)) {
                double tx = op.Number(op.operands.size() - 2);
                double ty = op.Number(op.operands.size() - 1);
                // TD also sets the leading to the negated vertical offset: after 0 -12 TD the
                // leading is 12, and the next T* moves down by 12 again.
                if (name == "TD")
                    m_level.text.leading = -ty;
                MoveLine(tx, ty);
            }
        } else if (name == "Tm") {
            m_tm = m_tlm = MatrixOf(op);
        } else if (name == "T*") {
            MoveLine(0, -m_level.text.leading);
        } else if (IsShowOp(name)) {
            // Stored first, so that the run can name its operation by index. The reference passed
            // to Show holds because Show does not add to m_ops.
            m_text->m_ops.push_back(std::move(op));
            Show(m_text->m_ops.back(), static_cast<int>(m_text->m_ops.size()) - 1);
            return;
        } else if (IsStateOp(name)) {
            // Colours, fonts and text state set inside a text object stay
            // in force after it.
            ApplyTextState(op);
            PushState(op);
        }
        m_text->m_ops.push_back(std::move(op));
    }

    // Offsets count from the start of the current line, m_tlm, and not from where the last shown
    // text ended.
    void MoveLine(double tx, double ty)
    {
        m_tlm = fz_concat(fz_translate(static_cast<float>(tx), static_cast<float>(ty)), m_tlm);
        m_tm = m_tlm;
    }

    // Builds one run from a show operator and moves the text position past it. An operator without
    // a usable string still gives a run, with no bytes.
    void Show(const ContentOp& op, int opIndex)
    {
        TextState& ts = m_level.text;
        // The operands are word spacing, character spacing and string. Both spacings remain set
        // for later runs.
        if (op.op == "\"" && op.operands.size() >= 3) {
            ts.wordSpacing = op.Number(op.operands.size() - 3);
            ts.charSpacing = op.Number(op.operands.size() - 2);
        }
        // These two operators go to the next line before showing, so the move has to come before
        // m_tm is copied into the run.
        if (op.op == "'" || op.op == "\"")
            MoveLine(0, -ts.leading);
        TextRun run;
        run.opIndex = opIndex;
        run.fontName = ts.fontName;
        // The font is resolved at the first show after Tf and stored back, which spares later runs
        // the lookup. Fonts that are set but not used are not loaded here.
        run.font = ts.font ? ts.font : FontNamed(ts.fontName);
        ts.font = run.font;
        run.fontSize = ts.size;
        run.charSpacing = ts.charSpacing;
        run.wordSpacing = ts.wordSpacing;
        run.hScale = ts.hScale;
        run.rise = ts.rise;
        run.renderMode = ts.renderMode;
        run.tm = m_tm;
        if (!op.operands.empty()) {
            const ContentOperand& last = op.operands.back();
            if (op.op == "TJ" && last.kind == ContentOperand::Array) {
                // Strings are joined, and each number is stored with the byte offset where it
                // applies: [(AB) -120 (C)] gives the bytes ABC and the adjustment (2, -120).
                for (const ContentOperand& item : last.items) {
                    if (item.IsString())
                        run.bytes += item.text;
                    else if (item.IsNumber())
                        run.adjustments.emplace_back(run.bytes.size(), item.number);
                }
            } else if (last.IsString()) {
                run.bytes = last.text;
            }
        }
        // Computed once bytes, adjustments and spacing are complete, and before the run is moved
        // away. Only m_tm advances; m_tlm stays at the line start for the next line move.
        m_tm = fz_concat(fz_translate(static_cast<float>(run.Advance()), 0), m_tm);
        m_text->m_runs.push_back(std::move(run));
    }

    // Parameters are taken from the end of the operand list. A missing value or one that is not a
    // number counts as 0. Operators without a text parameter fall through unchanged.
    void ApplyTextState(const ContentOp& op)
    {
        TextState& ts = m_level.text;
        const std::string& name = op.op;
        double value = op.operands.empty() ? 0 : op.Number(op.operands.size() - 1);
        if (name == "Tf") {
            if (op.operands.size() >= 2 && op.operands[op.operands.size() - 2].IsName()) {
                ts.fontName = op.operands[op.operands.size() - 2].text;
                // Drops the font of the previous name; otherwise Show would go on using it.
                ts.font.reset();
            }
            ts.size = value;
        } else if (name == "Tc") {
            ts.charSpacing = value;
        } else if (name == "Tw") {
            ts.wordSpacing = value;
        } else if (name == "Tz") {
            ts.hScale = value;
        } else if (name == "TL") {
            ts.leading = value;
        } else if (name == "Ts") {
            ts.rise = value;
        } else if (name == "Tr") {
            ts.renderMode = static_cast<int>(value);
        }
    }

    // One font object per resource name, shared by the runs of this Reader. Names missing from the
    // resources are cached as well, so each is looked up once.
    std::shared_ptr<PdeFont> FontNamed(const std::string& name)
    {
        auto found = m_fonts.find(name);
        if (found != m_fonts.end())
            return found->second;
        pdf_obj* dict = m_scope->Lookup("Font", name);
        std::shared_ptr<PdeFont> font = dict != nullptr
                                            ? PdeFont::FromDocument(m_scope->Link(), dict, m_scope->Resources())
                                            : PdeFont::Missing(name);
        m_fonts.emplace(name, font);
        return font;
    }

    void EndText()
    {
        // Clearing m_text is also what switches Handle back to its normal mode.
        std::shared_ptr<PdeText> text = std::move(m_text);
        m_text.reset();
        AddElement(text);
    }

    // Three outcomes: a painting operator gives a path element, n after W gives a ClipPath item,
    // and n alone gives glue. With W, the clip for what follows is narrowed as well.
    void EndPath(ContentOp&& paint)
    {
        bool clip = m_pathClip;
        std::vector<ContentOp> ops = std::move(m_path);
        m_path.clear();
        m_pathClip = false;
        // Read before paint is moved into the list.
        bool paints = paint.op != "n";
        ops.push_back(std::move(paint));
        if (!paints && !clip) {
            // A path ended with n and no clip paints nothing: glue.
            for (ContentOp& op : ops)
                AddGlue(std::move(op));
            return;
        }
        auto path = std::make_shared<PdePath>();
        // Taken before the clip is extended below: a path is painted under the old clip, and its
        // own clipping applies only to later elements.
        Fill(*path);
        path->m_segments = PdePath::SegmentsOf(ops);
        path->m_isClip = clip;
        path->m_ops = std::move(ops);
        if (paints) {
            AddElement(path);
        } else {
            ContentItem item;
            item.kind = ContentItem::ClipPath;
            item.path = path;
            AddItem(std::move(item));
        }
        if (clip) {
            auto node = std::make_shared<StateNode>();
            node->parent = m_level.state;
            node->clip = path;
            m_level.state = node;
            // A new clip is built from a copy of the old paths, because earlier elements and saved
            // levels share the old object and must not see the added path.
            auto newClip = std::make_shared<PdeClip>();
            if (m_level.clip)
                newClip->m_paths = m_level.clip->m_paths;
            newClip->m_paths.push_back(path);
            m_level.clip = newClip;
        }
    }

    // Demotes a path that was not ended to glue, one item per operation, and forgets a W seen with
    // it so that the next path does not clip by mistake.
    void FlushPath()
    {
        for (ContentOp& op : m_path)
            AddGlue(std::move(op));
        m_path.clear();
        m_pathClip = false;
    }

    // The Subtype decides the element type. A name missing from the resources, or an unknown
    // subtype, still gives an element, of the general type kPdeXObject.
    void AddXObject(ContentOp&& op)
    {
        pdf_obj* xobject = m_scope->Lookup("XObject", op.LastName());
        int32_t type = kPdeXObject;
        if (xobject != nullptr) {
            fz_context* ctx = MuCtx();
            pdf_obj* subtype = pdf_dict_get(ctx, xobject, PDF_NAME(Subtype));
            if (pdf_name_eq(ctx, subtype, PDF_NAME(Image)))
                type = kPdeImage;
            else if (pdf_name_eq(ctx, subtype, PDF_NAME(Form)))
                type = kPdeForm;
            else if (pdf_name_eq(ctx, subtype, PDF_NAME(PS)))
                type = kPdePostScript;
        }
        AddSimple(type, xobject, std::move(op));
    }

    // Common end for elements made of a single operation. object is null where there is no
    // resource, as for inline images. Depth and ancestors are stored for ParseForm, which uses
    // them to stop endless recursion.
    void AddSimple(int32_t type, pdf_obj* object, ContentOp&& op)
    {
        auto element = std::make_shared<PdeSimple>(type);
        Fill(*element);
        element->m_object = m_scope->Link()->Keep(object);
        element->m_depth = m_depth;
        element->m_ancestors = m_ancestors;
        element->m_ops.push_back(std::move(op));
        AddElement(element);
    }

    // Stamps an element with the current level; call it before the level is changed by the
    // operation at hand.
    void Fill(PdeElement& element)
    {
        element.m_ctm = m_level.ctm;
        element.m_state = m_level.state;
        element.m_scope = m_scope;
        element.m_clip = m_level.clip;
    }

    // Puts a new node in front of the chain instead of changing the old one, so elements and saved
    // levels that hold earlier nodes keep their view. The operation is copied, which lets callers
    // move theirs into an item afterwards.
    void PushState(const ContentOp& op)
    {
        auto node = std::make_shared<StateNode>();
        node->parent = m_level.state;
        node->op = op;
        m_level.state = node;
    }

    void AddGlue(ContentOp&& op)
    {
        ContentItem item;
        item.kind = ContentItem::Glue;
        item.op = std::move(op);
        AddItem(std::move(item));
    }

    void AddElement(std::shared_ptr<PdeElement> element)
    {
        ContentItem item;
        item.kind = ContentItem::Element;
        item.element = std::move(element);
        AddItem(std::move(item));
    }

    // Single entry point to the tree: the item goes to the innermost open container, or to the
    // root if there is none. ctmAfter comes from the level, so callers must have updated that
    // first.
    void AddItem(ContentItem&& item)
    {
        item.inPlace = true;
        item.ctmAfter = m_level.ctm;
        PdeContent& target = m_containers.empty() ? *m_root : *m_containers.back()->m_content;
        target.m_items.push_back(std::move(item));
    }

    std::shared_ptr<ResourceScope> m_scope;
    int m_depth;
    std::vector<int> m_ancestors;
    std::shared_ptr<PdeContent> m_root;
    // Open marked content, innermost last. The tree owns these containers too, so popping one does
    // not end it.
    std::vector<std::shared_ptr<PdeContainer>> m_containers;
    Level m_level;
    std::vector<Level> m_stack;
    // Operations of the path being built, W included; empty when none is pending.
    std::vector<ContentOp> m_path;
    bool m_pathClip = false;
    // Set between BT and ET only, and so doubles as the mode flag of Handle.
    std::shared_ptr<PdeText> m_text;
    // Position of the next glyph, while m_tlm is the start of its line. BT resets both; q and Q do
    // not save them.
    fz_matrix m_tm = fz_identity;
    fz_matrix m_tlm = fz_identity;
    std::map<std::string, std::shared_ptr<PdeFont>> m_fonts;
};

// Decoded bytes of a stream or an array of streams; false when a stream
// cannot be decoded to its end (the bytes then hold what could be).
bool LoadStreams(pdf_obj* contents, std::string& bytes)
{
    fz_context* ctx = MuCtx();
    std::vector<pdf_obj*> streams;
    if (pdf_is_array(ctx, contents)) {
        int n = pdf_array_len(ctx, contents);
        for (int i = 0; i < n; ++i)
            streams.push_back(pdf_array_get(ctx, contents, i));
    } else if (contents != nullptr) {
        streams.push_back(contents);
    }
    bool whole = true;
    for (pdf_obj* stream : streams) {
        // Entries that are not streams are passed over and do not count as a decoding failure.
        if (!pdf_is_stream(ctx, stream))
            continue;
        fz_buffer* buffer = nullptr;
        int truncated = 0;
        MuFailure failure;
        bool read = MuTry(ctx,
                          [&] {
                              fz_stream* input = pdf_open_stream(ctx, stream);
                              fz_try(ctx)
                              {
                                  // Asking for the truncated flag makes this return the bytes
                                  // decoded before an error instead of throwing them away.
                                  buffer = fz_read_best(ctx, input, 0, &truncated, 0);
                              }
                              // Drops the stream on success and on failure alike; a MuPDF error
                              // jumps out of the block and would skip a plain call after the read.
                              fz_always(ctx)
                              {
                                  fz_drop_stream(ctx, input);
                              }
                              fz_catch(ctx)
                              {
                                  fz_rethrow(ctx);
                              }
                          },
                          failure);
        if (!read || truncated != 0)
            whole = false;
        if (buffer == nullptr)
            continue;
        unsigned char* data = nullptr;
        size_t length = fz_buffer_storage(ctx, buffer, &data);
        // Keeps tokens of neighbouring streams apart: q at the end of one and Q at the start of
        // the next would otherwise read as the keyword qQ.
        if (!bytes.empty())
            bytes.push_back('\n');
        // Copied before the buffer is dropped, since data points into it.
        bytes.append(reinterpret_cast<const char*>(data), length);
        fz_drop_buffer(ctx, buffer);
    }
    return whole;
}

}  // namespace

// The lexer copies what it keeps into strings of its own, so bytes need to live only for this
// call.
std::shared_ptr<PdeContent> ContentParser::ParseBytes(const std::string& bytes, std::shared_ptr<ResourceScope> scope,
                                                      int depth, std::vector<int> ancestors)
{
    Reader reader(std::move(scope), depth, std::move(ancestors));
    std::shared_ptr<PdeContent> content = reader.Read(bytes);
    // What was just read is what the stream holds: nothing to write back.
    content->m_written = PdeObject::NextStamp();
    return content;
}

std::shared_ptr<PdeContent> ContentParser::ParsePage(Document& doc, pdf_obj* page)
{
    fz_context* ctx = MuCtx();
    std::shared_ptr<PdeDocLink> link = PdeDocLink::Of(doc);
    // Resources may be set on a parent node of the page tree, hence the inheriting lookup.
    // Anything but a dictionary is passed on as null.
    pdf_obj* resources = mu::DictGetInheritable(page, PDF_NAME(Resources));
    auto scope = std::make_shared<ResourceScope>(link, pdf_is_dict(ctx, resources) ? resources : nullptr);
    pdf_obj* contents = pdf_dict_get(ctx, page, PDF_NAME(Contents));
    std::string bytes;
    bool whole = LoadStreams(contents, bytes);
    std::shared_ptr<PdeContent> content = ParseBytes(bytes, scope, 0, {});
    if (!whole) {
        // What could be decoded is read; the streams themselves stay as
        // they are, and one in-place item after what was read stands for
        // them when the content is written.
        content->m_unreadable = true;
        content->m_original = link->Keep(contents);
        ContentItem original;
        original.inPlace = true;
        content->m_items.push_back(std::move(original));
    }
    return content;
}

// Reads a form on request, one level at a time. A missing object, too deep a nesting or a cycle
// gives content without items and not a null pointer, so callers need no special case.
std::shared_ptr<PdeContent> ContentParser::ParseForm(const PdeSimple& form)
{
    fz_context* ctx = MuCtx();
    pdf_obj* object = form.Object();
    int depth = form.m_depth + 1;
    int num = object != nullptr ? pdf_to_num(ctx, object) : 0;
    // Form 12 drawing form 15 passes on the ancestors 12 and 15; when 15 then draws 12, the number
    // is found and reading stops. Number 0 means a direct object, which cannot be recognised this
    // way and is held only by the depth limit.
    bool cycle = num != 0 && std::find(form.m_ancestors.begin(), form.m_ancestors.end(), num) != form.m_ancestors.end();
    std::shared_ptr<ResourceScope> scope = form.m_scope;
    std::string bytes;
    if (object != nullptr && pdf_is_stream(ctx, object) && depth <= kMaxFormDepth && !cycle) {
        pdf_obj* resources = pdf_dict_get(ctx, object, PDF_NAME(Resources));
        // A form without resources of its own uses those of the content that draws it.
        if (pdf_is_dict(ctx, resources))
            scope = std::make_shared<ResourceScope>(form.m_scope->Link(), resources);
        LoadStreams(object, bytes);
    }
    std::vector<int> ancestors = form.m_ancestors;
    // Added after the cycle test; before it, a form would be found among its own ancestors at
    // once.
    if (num != 0)
        ancestors.push_back(num);
    return ParseBytes(bytes, scope, depth, std::move(ancestors));
}

}  // namespace pdfhost
