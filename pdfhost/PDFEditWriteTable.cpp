// PDFEditWrite: making page-content objects and changing them: contents,
// text, paths, fonts, colour spaces, graphics states, containers.
#include "internal/ContentParser.h"
#include "internal/ContentWriter.h"
#include "internal/DocumentStore.h"
#include "internal/Errors.h"
#include "internal/HostImpl.h"
#include "internal/PageContents.h"
#include "internal/PdeContent.h"
#include "internal/StandardFonts.h"
#include "internal/TableRegistry.h"
#include "internal/TextEncoding.h"

#include "host/PDFEditWrite.h"

#include <algorithm>
#include <cstring>

namespace pdfhost {

namespace {

// Builds and edits page-content objects for a plug-in. New objects leave through Own as handles;
// later calls find them again with Get, check the arguments and change them. A path, for example,
// is made by PathNew, given segments, paint and state, put into a content by ContentAddElement,
// and written into a document by ContentToStream. Objects hold each other by shared_ptr, so a
// content can be shared, and the nesting of contents and containers must stay free of cycles;
// HoldsElement and Holds check this before a link is made.
template <class T>
std::shared_ptr<T> Get(host::PDEObject handle, const char* operation)
{
    return Pdes().GetAs<T>(handle, operation);
}

// Passes true where Borrow in the read table passes false. The creating functions keep no pointer
// of their own, so the handle table is what keeps a new object alive after they return.
host::PDEObject Own(const std::shared_ptr<PdeObject>& object)
{
    return Pdes().HandleOf(object, true);
}

// Both the null atom and an atom without text give an empty string, so callers need no null test.
// The text is copied.
std::string AtomText(host::ASAtom atom)
{
    const char* text = atom == host::kNullAtom ? nullptr : CurrentHost().atoms.Text(atom);
    return text != nullptr ? text : std::string();
}

// Whether the content holds the element somewhere inside.
bool HoldsElement(const PdeContent& content, const PdeElement* element, int depth = 0)
{
    // Beyond 64 levels the answer is yes whether or not the element was found. ContainerSetContent
    // refuses on yes, so nesting too deep to search is rejected and the recursion stays bounded.
    if (depth > 64)
        return true;
    for (const ContentItem& item : content.m_items) {
        if (item.element.get() == element)
            return true;
        // Only containers lead further down; for other elements the cast gives null and the loop
        // moves on.
        if (auto container = std::dynamic_pointer_cast<PdeContainer>(item.element))
            if (container->m_content && HoldsElement(*container->m_content, element, depth + 1))
                return true;
    }
    return false;
}

// Whether holder is, or holds somewhere inside, the content.
bool Holds(const PdeContent& holder, const PdeContent* content, int depth = 0)
{
    // Compares content objects by address, where HoldsElement compares elements. The test comes
    // before the depth limit and also catches a container whose direct content is the one sought.
    if (&holder == content)
        return true;
    if (depth > 64)
        return true;
    for (const ContentItem& item : holder.m_items)
        if (auto container = std::dynamic_pointer_cast<PdeContainer>(item.element))
            if (container->m_content && Holds(*container->m_content, content, depth + 1))
                return true;
    return false;
}

// A graphics state record as the plug-in gives it (size bytes of it).
host::PDEGraphicState ReadGState(const host::PDEGraphicState* gstate, uint32_t size)
{
    host::PDEGraphicState record;
    // Copies no more than the smaller of the two sizes: a shorter record is not read past its end,
    // and a longer one does not overflow the local copy.
    if (gstate != nullptr)
        std::memcpy(&record, gstate, std::min<size_t>(size, sizeof record));
    return record;
}

// For references that may be absent: a null handle gives a null pointer, while any other handle
// goes through the same lookup as a required one.
template <class T>
std::shared_ptr<T> Optional(host::PDEObject handle, const char* operation)
{
    return host::IsNull(handle) ? nullptr : Get<T>(handle, operation);
}

host::PDEContent ContentNew()
{
    return Own(std::make_shared<PdeContent>());
}

void ContentToStream(host::PDEContent handle, uint32_t, const host::PDEContentAttrs*, host::CosDoc cosDoc,
                     host::CosObj* contents, host::CosObj* resources)
{
    std::shared_ptr<PdeContent> content = Get<PdeContent>(handle, "ContentToStream");
    Document& target = Documents().GetCosDoc(cosDoc);
    ContentWriter writer(target, content->m_scope);
    ContentWriter::Output output = writer.Write(*content);
    // When the writer keeps the original, its result comes in two parts, which are joined here
    // into one stream; otherwise bytes holds the whole content.
    std::string bytes = output.keepsOriginal ? output.before + output.after : output.bytes;
    pdf_obj* stream = PageContents::NewStream(target, bytes);
    fz_context* ctx = MuCtx();
    pdf_document* pdf = target.Pdf();
    pdf_obj* written = writer.Resources();
    int num = 0;
    // pdf_add_object returns a reference that the caller must drop. The document keeps the object
    // itself, so its number is enough to make a new reference below, after the local one is gone.
    Mu(ctx, "writing content resources", [&] {
        pdf_obj* ref = pdf_add_object(ctx, pdf, written);
        num = pdf_to_num(ctx, ref);
        pdf_drop_obj(ctx, ref);
    });
    // Either answer may be left out by passing null. The resources object has been added to the
    // document by then in any case.
    if (contents != nullptr)
        *contents = target.CosRef(stream);
    if (resources != nullptr)
        *resources = target.CosRef(target.IndirectRef(num));
}

void ContentRemoveElement(host::PDEContent handle, int32_t index)
{
    Get<PdeContent>(handle, "ContentRemoveElement")->Remove(index, "ContentRemoveElement");
}

void ContentAddElement(host::PDEContent handle, int32_t index, host::PDEElement elementHandle)
{
    std::shared_ptr<PdeContent> content = Get<PdeContent>(handle, "ContentAddElement");
    std::shared_ptr<PdeElement> element = Get<PdeElement>(elementHandle, "ContentAddElement");
    // Guards against a cycle. Say content A holds container X, whose content is B. Adding to B a
    // container whose content is A would make B contain itself; Holds goes from A through X to B,
    // finds it, and the call is refused.
    if (auto container = std::dynamic_pointer_cast<PdeContainer>(element))
        if (container->m_content && Holds(*container->m_content, content.get()))
            RaiseBadParameter("ContentAddElement", "a container cannot go into its own content");
    content->Insert(index, element);
}

// The record holds raw handles; the three shared_ptrs looked up from it keep the colour spaces and
// the graphics state object alive for as long as the path refers to them. m_hasGState separates a
// state that was given from a null one.
void SetPaintState(PdePath& path, const host::PDEGraphicState* gstate, uint32_t size)
{
    path.m_gstate = ReadGState(gstate, size);
    path.m_hasGState = gstate != nullptr;
    path.m_fillSpace = Optional<PdeColorSpace>(path.m_gstate.fill.space, "PathSetGState");
    path.m_strokeSpace = Optional<PdeColorSpace>(path.m_gstate.stroke.space, "PathSetGState");
    path.m_extGState = Optional<PdeExtGState>(path.m_gstate.extGState, "PathSetGState");
}

void PathSetGState(host::PDEPath handle, const host::PDEGraphicState* gstate, uint32_t size)
{
    std::shared_ptr<PdePath> path = Get<PdePath>(handle, "PathSetGState");
    // Only paths from PathNew carry m_isNew. The other path setters make the same check before
    // they change anything.
    if (!path->m_isNew)
        RaiseBadParameter("PathSetGState", "the path was read from a content; only new paths take a state");
    SetPaintState(*path, gstate, size);
    path->Touch();
}

void ElementSetMatrix(host::PDEElement handle, const host::ASFixedMatrix* matrix)
{
    if (matrix == nullptr)
        RaiseBadParameter("ElementSetMatrix", "no matrix");
    std::shared_ptr<PdeElement> element = Get<PdeElement>(handle, "ElementSetMatrix");
    // Containers and groups have no matrix of their own.
    if (element->Type() == kPdeContainer || element->Type() == kPdeGroup)
        return;
    element->SetMatrix(ToFzMatrix(*matrix));
}

host::PDEElement ElementCopy(host::PDEElement handle, uint32_t)
{
    // The copy is a separate element with its own owned handle; it is not in any content until
    // ContentAddElement puts it there.
    return Own(Get<PdeElement>(handle, "ElementCopy")->Copy());
}

void TextRunSetMatrix(host::PDEText handle, int32_t runIndex, const host::ASFixedMatrix* matrix)
{
    if (matrix == nullptr)
        RaiseBadParameter("TextRunSetMatrix", "no matrix");
    std::shared_ptr<PdeText> text = Get<PdeText>(handle, "TextRunSetMatrix");
    text->SetRunMatrix(text->Run(runIndex, "TextRunSetMatrix"), ToFzMatrix(*matrix));
}

// The run is built completely in a local variable and appended last, so a failed handle lookup
// leaves the text unchanged. The unnamed parameters, including the second matrix, are ignored.
void TextAddRun(host::PDEText handle, int32_t, int32_t, const uint8_t* bytes, int32_t length,
                host::PDEFont fontHandle, const host::PDEGraphicState* gstate, uint32_t gstateSize,
                const host::PDETextState* tstate, uint32_t tstateSize, const host::ASFixedMatrix* textMatrix,
                const host::ASFixedMatrix*)
{
    std::shared_ptr<PdeText> text = Get<PdeText>(handle, "TextAddRun");
    // A null pointer is accepted when the length is 0, which adds an empty run.
    if (length < 0 || (length > 0 && bytes == nullptr))
        RaiseBadParameter("TextAddRun", "no text");
    TextRun run;
    run.font = Get<PdeFont>(fontHandle, "TextAddRun");
    // The conversion below needs a byte above 127 because plain ASCII is the same in both
    // encodings. For example, C3 A9 is valid UTF-8 and becomes the single byte E9, whereas a lone
    // E9 is not valid UTF-8 and is kept as it is.
    run.bytes.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
    // 8-bit host text is UTF-8; a WinAnsi font wants Windows-1252.
    if (run.font->TakesWinAnsi() && IsValidUtf8(run.bytes) &&
        std::any_of(run.bytes.begin(), run.bytes.end(), [](char c) { return (c & 0x80) != 0; }))
        run.bytes = Utf8ToWindows1252(run.bytes);
    run.gstate = ReadGState(gstate, gstateSize);
    run.hasGState = gstate != nullptr;
    run.fillSpace = Optional<PdeColorSpace>(run.gstate.fill.space, "TextAddRun");
    run.strokeSpace = Optional<PdeColorSpace>(run.gstate.stroke.space, "TextAddRun");
    run.extGState = Optional<PdeExtGState>(run.gstate.extGState, "TextAddRun");
    if (tstate != nullptr && tstateSize > 0) {
        host::PDETextState state;
        std::memcpy(&state, tstate, std::min<size_t>(tstateSize, sizeof state));
        // A font size of 0 counts as not given and leaves the run's own value; the horizontal
        // scale below is treated the same way. Spacing and rise are taken even when 0, since 0 is
        // a normal value for them.
        if (state.fontSize != 0)
            run.fontSize = FixedToDouble(state.fontSize);
        run.charSpacing = FixedToDouble(state.charSpacing);
        run.wordSpacing = FixedToDouble(state.wordSpacing);
        // PDF defines text rendering modes 0 to 7; anything else falls back to 0, plain fill.
        run.renderMode = state.renderMode >= 0 && state.renderMode <= 7 ? state.renderMode : 0;
        if (state.hScale != 0)
            run.hScale = FixedToDouble(state.hScale);
        run.rise = FixedToDouble(state.textRise);
    }
    fz_matrix matrix = textMatrix != nullptr ? ToFzMatrix(*textMatrix) : fz_identity;
    // The caller's matrix is absolute, but a run stores its matrix relative to the text element.
    // Multiplying by the inverse makes tm followed by the text's matrix give the requested one:
    // with the text moved by (100, 0) and a request for (150, 20), tm is a move by (50, 20).
    run.tm = fz_concat(matrix, SafeInvert(text->Matrix()));
    text->m_runs.push_back(std::move(run));
    text->Touch();
}

host::PDEText TextNew()
{
    return Own(std::make_shared<PdeText>());
}

void PathSetData(host::PDEPath handle, const int32_t* data, uint32_t dataSize)
{
    std::shared_ptr<PdePath> path = Get<PdePath>(handle, "PathSetData");
    if (data == nullptr && dataSize > 0)
        RaiseBadParameter("PathSetData", "no data");
    // How many numbers follow each operator code, indexed by the code. The list 0 x y 1 x y 6 has
    // seven integers and gives three segments.
    static const int kCounts[] = {2, 2, 6, 4, 4, 4, 0};
    std::vector<PathSegment> segments;
    // The size is in bytes; a remainder too short for a whole integer is dropped.
    size_t count = dataSize / sizeof(int32_t);
    for (size_t i = 0; i < count;) {
        int32_t code = data[i++];
        if (code < 0 || code > 6)
            RaiseBadParameter("PathSetData", "unknown path operator " + std::to_string(code));
        // Checked before the numbers are read, so a list cut off in the middle of a segment is
        // never read past its end.
        if (i + static_cast<size_t>(kCounts[code]) > count)
            RaiseBadParameter("PathSetData", "path operator " + std::to_string(code) + " lacks its numbers");
        PathSegment segment;
        segment.op = code;
        for (int k = 0; k < kCounts[code]; ++k)
            segment.v[k] = FixedToDouble(data[i++]);
        segments.push_back(segment);
    }
    if (!path->m_isNew)
        RaiseBadParameter("PathSetData", "the path was read from a content; only new paths take data");
    // Replaces all earlier segments, and only after the whole list has been read, so bad data
    // leaves the path as it was. An empty list clears the path.
    path->m_segments = std::move(segments);
    path->Touch();
}

void PathSetPaintOp(host::PDEPath handle, uint32_t operation)
{
    std::shared_ptr<PdePath> path = Get<PdePath>(handle, "PathSetPaintOp");
    if (operation > 3)
        RaiseBadParameter("PathSetPaintOp", "paint operation " + std::to_string(operation));
    if (!path->m_isNew)
        RaiseBadParameter("PathSetPaintOp", "the path was read from a content; only new paths take a paint");
    path->m_paint = operation;
    path->Touch();
}

host::PDEPath PathNew()
{
    auto path = std::make_shared<PdePath>();
    // Without this mark the path setters would refuse the path.
    path->m_isNew = true;
    return Own(path);
}

host::PDEContent FormContent(host::PDEForm handle)
{
    std::shared_ptr<PdeSimple> form = Get<PdeSimple>(handle, "FormContent");
    // PdeSimple is not limited to forms, so the type has to be checked before parsing.
    if (form->Type() != kPdeForm)
        RaiseBadParameter("FormContent", "the element is not a form");
    // The parsed content is not stored in the form here; the caller gets an owned handle, unlike
    // the borrowed one from ContainerContent.
    return Own(ContentParser::ParseForm(*form));
}

// Only the name in attrs and the encoding name are used; the other arguments are ignored.
host::PDEFont FontNew(const host::PDEFontAttrs* attrs, uint32_t, int32_t, int32_t, const int16_t*, const char* const*,
                      host::ASAtom encodingName, const void*, int32_t, const void*, uint32_t)
{
    if (attrs == nullptr)
        RaiseBadParameter("FontNew", "no font attributes");
    std::string name = AtomText(attrs->name);
    int index = StandardFontIndex(name);
    if (index < 0)
        Raise(host::kErrGeneral, "FontNew: \"" + name + "\" is not one of the standard 14 fonts this host makes");
    std::string encoding = AtomText(encodingName);
    // Any other encoding name is dropped without an error, and the font is made with an empty
    // encoding name.
    if (encoding != "WinAnsiEncoding" && encoding != "MacRomanEncoding" && encoding != "StandardEncoding")
        encoding.clear();
    return Own(PdeFont::Standard(index, encoding));
}

host::PDEColorSpace ColourSpaceByName(host::ASAtom name)
{
    return Own(std::make_shared<PdeColorSpace>(AtomText(name)));
}

host::PDEContainer ContainerNew(host::ASAtom tag, const host::CosObj* properties, bool inlined)
{
    auto container = std::make_shared<PdeContainer>(false);
    container->m_tag = AtomText(tag);
    // Starts with an empty content, so the container can be filled at once without
    // ContainerSetContent.
    container->m_content = std::make_shared<PdeContent>();
    container->m_inline = inlined;
    if (properties != nullptr && !properties->IsNull()) {
        CosTarget target = ResolveCos(*properties);
        // The link must be set first, because the property object is kept through it. The
        // container stores both.
        container->m_propsLink = PdeDocLink::Of(*target.doc);
        container->m_props = container->m_propsLink->Keep(target.obj);
    }
    return Own(container);
}

void ContainerSetContent(host::PDEContainer handle, host::PDEContent contentHandle)
{
    std::shared_ptr<PdeContainer> container = Get<PdeContainer>(handle, "ContainerSetContent");
    std::shared_ptr<PdeContent> content = Get<PdeContent>(contentHandle, "ContainerSetContent");
    // Guards against the cycle from the other side: the new content is searched at every level for
    // this container, so X is refused a content that holds Y when Y's content holds X.
    if (HoldsElement(*content, container.get()))
        RaiseBadParameter("ContainerSetContent", "a container cannot hold itself");
    // The content is shared, not copied: later changes through its handle also show in the
    // container. The previous content is released unless something else holds it.
    container->m_content = content;
    container->Touch();
}

void PathAddSegment(host::PDEPath handle, int32_t op, host::ASFixed x1, host::ASFixed y1, host::ASFixed x2,
                    host::ASFixed y2, host::ASFixed x3, host::ASFixed y3)
{
    std::shared_ptr<PdePath> path = Get<PdePath>(handle, "PathAddSegment");
    if (!path->m_isNew)
        RaiseBadParameter("PathAddSegment", "the path was read from a content; only new paths take segments");
    PathSegment segment;
    const host::ASFixed values[6] = {x1, y1, x2, y2, x3, y3};
    // Codes 3 and 4, which PathSetData accepts, are refused here. For the accepted codes except 6,
    // all six values are stored, even if the operator needs fewer: code 0 uses two in
    // PathSetData's table.
    switch (op) {
    case 0:
    case 1:
    case 2:
    case 5:
        segment.op = op;
        for (int i = 0; i < 6; ++i)
            segment.v[i] = FixedToDouble(values[i]);
        break;
    case 6:
        segment.op = 6;
        break;
    default:
        RaiseBadParameter("PathAddSegment", "unknown segment " + std::to_string(op));
    }
    path->m_segments.push_back(segment);
    path->Touch();
}

// The object is tied to one document through its link, which is why this constructor needs a
// document while ContentNew, TextNew and PathNew do not.
host::PDEExtGState ExtGStateNew(host::CosDoc cosDoc)
{
    Document& doc = Documents().GetCosDoc(cosDoc);
    return Own(std::make_shared<PdeExtGState>(PdeDocLink::Of(doc)));
}

// Opacity 1 is the one for fills; ExtGStateSetOpacity2 sets the one for strokes.
void ExtGStateSetOpacity1(host::PDEExtGState handle, host::ASFixed opacity)
{
    Get<PdeExtGState>(handle, "ExtGStateSetOpacity1")->SetFillOpacity(FixedToDouble(opacity));
}

void ExtGStateSetOpacity2(host::PDEExtGState handle, host::ASFixed opacity)
{
    Get<PdeExtGState>(handle, "ExtGStateSetOpacity2")->SetStrokeOpacity(FixedToDouble(opacity));
}

}  // namespace

PDFHOST_AREA(PDFEditWrite)
{
    namespace EW = host::PDFEditWrite;
    registry.Register(EW::ContentNew, &ContentNew);
    registry.Register(EW::ContentToStream, &ContentToStream);
    registry.Register(EW::ContentRemoveElement, &ContentRemoveElement);
    registry.Register(EW::ContentAddElement, &ContentAddElement);
    registry.Register(EW::PathSetGState, &PathSetGState);
    registry.Register(EW::ElementSetMatrix, &ElementSetMatrix);
    registry.Register(EW::ElementCopy, &ElementCopy);
    registry.Register(EW::TextRunSetMatrix, &TextRunSetMatrix);
    registry.Register(EW::TextAddRun, &TextAddRun);
    registry.Register(EW::TextNew, &TextNew);
    registry.Register(EW::PathSetData, &PathSetData);
    registry.Register(EW::PathSetPaintOp, &PathSetPaintOp);
    registry.Register(EW::PathNew, &PathNew);
    registry.Register(EW::FormContent, &FormContent);
    registry.Register(EW::FontNew, &FontNew);
    registry.Register(EW::ColourSpaceByName, &ColourSpaceByName);
    registry.Register(EW::ContainerNew, &ContainerNew);
    registry.Register(EW::ContainerSetContent, &ContainerSetContent);
    registry.Register(EW::PathAddSegment, &PathAddSegment);
    registry.Register(EW::ExtGStateNew, &ExtGStateNew);
    registry.Register(EW::ExtGStateSetOpacity1, &ExtGStateSetOpacity1);
    registry.Register(EW::ExtGStateSetOpacity2, &ExtGStateSetOpacity2);
}

}  // namespace pdfhost
