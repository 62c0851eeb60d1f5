// PDFEditRead: reading page-content objects (contents, elements, text runs,
// fonts, forms, clips) and releasing them.
#include "internal/Document.h"
#include "internal/Errors.h"
#include "internal/PdeContent.h"
#include "internal/TableRegistry.h"

#include "host/PDFEditRead.h"

#include <cstring>

namespace pdfhost {

namespace {

// Answers questions about page content through plain functions that take opaque handles. A call
// turns its handle into a shared_ptr of the expected class through Get, asks that object, and
// converts the result to host types; objects handed back go out through Borrow. The handle table
// behind Pdes() is shared state, used by the write functions too. Most calls only read, but a run
// without a font and a container without content have the gap filled on first request. The block
// at the end registers the functions' addresses, since the unnamed namespace hides their names
// from other files.
template <class T>
std::shared_ptr<T> Get(host::PDEObject handle, const char* operation)
{
    return Pdes().GetAs<T>(handle, operation);
}

// Callers run this before they look up the handle, so a null pointer is reported first. They write
// through the pointer straight afterwards and rely on the raise not returning.
template <class T>
void CheckOut(T* out, const char* operation)
{
    if (out == nullptr)
        RaiseBadParameter(operation, "no place for the answer");
}

// Passes false where Own in the write table passes true. It serves objects that the model already
// holds, such as an element of a content or the font of a run.
host::PDEObject Borrow(const std::shared_ptr<PdeObject>& object)
{
    return Pdes().HandleOf(object, false);
}

void ContentAttributes(host::PDEContent handle, host::PDEContentAttrs* attrs)
{
    CheckOut(attrs, "ContentAttributes");
    // Looked up before the record is reset, so a failed lookup leaves the caller's record as it
    // was. Of the fresh record only bbox is then filled in.
    std::shared_ptr<PdeContent> content = Get<PdeContent>(handle, "ContentAttributes");
    *attrs = host::PDEContentAttrs();
    attrs->bbox = ToFixedRect(content->BBox());
}

int32_t ContentCount(host::PDEContent handle)
{
    return Get<PdeContent>(handle, "ContentCount")->Count();
}

host::PDEElement ContentElement(host::PDEContent handle, int32_t index)
{
    return Borrow(Get<PdeContent>(handle, "ContentElement")->ElementAt(index, "ContentElement"));
}

void ElementBBox(host::PDEElement handle, host::ASFixedRect* bbox)
{
    CheckOut(bbox, "ElementBBox");
    *bbox = ToFixedRect(Get<PdeElement>(handle, "ElementBBox")->BBox());
}

void ElementMatrix(host::PDEElement handle, host::ASFixedMatrix* matrix)
{
    CheckOut(matrix, "ElementMatrix");
    *matrix = ToFixedMatrix(Get<PdeElement>(handle, "ElementMatrix")->Matrix());
}

host::PDEClip ElementClip(host::PDEElement handle)
{
    return Borrow(Get<PdeElement>(handle, "ElementClip")->Clip());
}

int32_t TextRunCount(host::PDEText handle)
{
    return static_cast<int32_t>(Get<PdeText>(handle, "TextRunCount")->m_runs.size());
}

// 0 for a run with text; -1 for an empty run or an index outside the runs.
int32_t TextRunTest(host::PDEText handle, int32_t runIndex)
{
    std::shared_ptr<PdeText> text = Get<PdeText>(handle, "TextRunTest");
    // The range is tested here rather than through Run, so that a bad index becomes an answer.
    if (runIndex < 0 || runIndex >= static_cast<int32_t>(text->m_runs.size()))
        return -1;
    return text->m_runs[static_cast<size_t>(runIndex)].bytes.empty() ? -1 : 0;
}

void TextRunBBox(host::PDEText handle, int32_t flags, int32_t runIndex, host::ASFixedRect* bbox)
{
    CheckOut(bbox, "TextRunBBox");
    std::shared_ptr<PdeText> text = Get<PdeText>(handle, "TextRunBBox");
    // With flags 0 the box is that of the whole text and runIndex is not looked at; any other
    // value selects the single run.
    if (flags == 0) {
        *bbox = ToFixedRect(text->BBox());
        return;
    }
    *bbox = ToFixedRect(text->RunBBox(text->Run(runIndex, "TextRunBBox")));
}

host::PDEFont TextRunFont(host::PDEText handle, int32_t, int32_t runIndex)
{
    std::shared_ptr<PdeText> text = Get<PdeText>(handle, "TextRunFont");
    TextRun& run = text->Run(runIndex, "TextRunFont");
    // The substitute is stored in the run, hence the non-const reference. Later calls then return
    // the same font object, and the run keeps it alive behind the borrowed handle.
    if (!run.font)
        run.font = PdeFont::Missing(run.fontName);
    return Borrow(run.font);
}

void TextRunMatrix(host::PDEText handle, int32_t, int32_t runIndex, host::ASFixedMatrix* matrix)
{
    CheckOut(matrix, "TextRunMatrix");
    std::shared_ptr<PdeText> text = Get<PdeText>(handle, "TextRunMatrix");
    *matrix = ToFixedMatrix(text->RunMatrix(text->Run(runIndex, "TextRunMatrix")));
}

// Meant to be called twice: a null buffer only asks for the length, then a buffer of at least that
// size gets the bytes. For a run of 5 bytes both calls return 5, and no terminating zero is
// written.
int32_t TextRunBytes(host::PDEText handle, int32_t, int32_t runIndex, uint8_t* buffer)
{
    std::shared_ptr<PdeText> text = Get<PdeText>(handle, "TextRunBytes");
    const TextRun& run = text->Run(runIndex, "TextRunBytes");
    if (buffer != nullptr && !run.bytes.empty())
        std::memcpy(buffer, run.bytes.data(), run.bytes.size());
    return static_cast<int32_t>(run.bytes.size());
}

host::CosObj FormCosObj(host::PDEForm handle)
{
    std::shared_ptr<PdeSimple> form = Get<PdeSimple>(handle, "FormCosObj");
    pdf_obj* object = form->Object();
    // PdeSimple covers more than forms, so the type is checked as well. A mismatch gives an empty
    // CosObj instead of an error, unlike FormContent in the write table.
    if (form->Type() != kPdeForm || object == nullptr)
        return host::CosObj{};
    return form->m_scope->Link()->Doc().CosRef(object);
}

void FontAttributes(host::PDEFont handle, host::PDEFontAttrs* attrs)
{
    CheckOut(attrs, "FontAttributes");
    *attrs = Get<PdeFont>(handle, "FontAttributes")->Attributes();
}

host::CosObj FontCosObj(host::PDEFont handle)
{
    return Get<PdeFont>(handle, "FontCosObj")->CosObj();
}

int32_t ElementType(host::PDEElement handle)
{
    return Get<PdeElement>(handle, "ElementType")->Type();
}

void Release(host::PDEObject handle)
{
    Pdes().Release(handle);
}

host::PDEContent ContainerContent(host::PDEContainer handle)
{
    std::shared_ptr<PdeContainer> container = Get<PdeContainer>(handle, "ContainerContent");
    // An empty content is made once and kept in the container, so whatever the caller adds through
    // the returned handle lands in the container itself.
    if (!container->m_content)
        container->m_content = std::make_shared<PdeContent>();
    return Borrow(container->m_content);
}

host::PDEContent GroupContent(host::PDEGroup handle)
{
    return ContainerContent(handle);
}

// Returns the full number of paths, not the number copied. With 5 paths and a capacity of 3, three
// handles are written and 5 is returned; with null elements nothing is written.
int32_t ClipElements(host::PDEClip handle, host::PDEElement* elements, int32_t capacity)
{
    std::shared_ptr<PdeClip> clip = Get<PdeClip>(handle, "ClipElements");
    int32_t count = static_cast<int32_t>(clip->m_paths.size());
    if (elements != nullptr)
        for (int32_t i = 0; i < count && i < capacity; ++i)
            elements[i] = Borrow(clip->m_paths[static_cast<size_t>(i)]);
    return count;
}

}  // namespace

PDFHOST_AREA(PDFEditRead)
{
    namespace ER = host::PDFEditRead;
    registry.Register(ER::ContentAttributes, &ContentAttributes);
    registry.Register(ER::ContentCount, &ContentCount);
    registry.Register(ER::ContentElement, &ContentElement);
    registry.Register(ER::ElementBBox, &ElementBBox);
    registry.Register(ER::ElementMatrix, &ElementMatrix);
    registry.Register(ER::ElementClip, &ElementClip);
    registry.Register(ER::TextRunCount, &TextRunCount);
    registry.Register(ER::TextRunTest, &TextRunTest);
    registry.Register(ER::TextRunBBox, &TextRunBBox);
    registry.Register(ER::TextRunFont, &TextRunFont);
    registry.Register(ER::TextRunMatrix, &TextRunMatrix);
    registry.Register(ER::TextRunBytes, &TextRunBytes);
    registry.Register(ER::FormCosObj, &FormCosObj);
    registry.Register(ER::FontAttributes, &FontAttributes);
    registry.Register(ER::FontCosObj, &FontCosObj);
    registry.Register(ER::ElementType, &ElementType);
    registry.Register(ER::Release, &Release);
    registry.Register(ER::ContainerContent, &ContainerContent);
    registry.Register(ER::GroupContent, &GroupContent);
    registry.Register(ER::ClipElements, &ClipElements);
}

}  // namespace pdfhost
