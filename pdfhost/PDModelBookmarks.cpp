// PDModel: bookmarks (outline items) over the document's OutlineTree, their
// titles, actions, open state, colour and style.
#include "internal/DocumentStore.h"
#include "internal/Errors.h"
#include "internal/FixedGeometry.h"
#include "internal/HolderAction.h"
#include "internal/OutlineTree.h"
#include "internal/PdfTextString.h"
#include "internal/StructureObjects.h"
#include "internal/TableRegistry.h"
#include "internal/TextEncoding.h"

#include "host/PDModel.h"

#include <algorithm>
#include <cstring>

namespace pdfhost {

namespace {

namespace PD = host::PDModel;

// What the changing functions need for one bookmark, gathered by NeedItem. The members are
// borrowed, so an Item serves a single call.
struct Item {
    Document& doc;
    pdf_obj* obj;
    // The outline state kept by the document, the same for its bookmarks. Links between items are
    // followed and changed through it and not by writing the dictionaries here.
    OutlineTree& tree;
};

// Raises unless the bookmark leads to a dictionary. Functions that should answer quietly for an
// invalid bookmark use FindRefTarget and test the object themselves.
Item NeedItem(host::PDBookmark bookmark, const char* operation)
{
    CosTarget target = NeedRefDict(bookmark, operation, "bookmark");
    return Item{*target.doc, target.obj, target.doc->State<OutlineTree>()};
}

// obj may be null, as when a step in the tree finds nothing; BookmarkHasChildren counts on getting
// the null bookmark then.
host::PDBookmark RefOf(Document& doc, pdf_obj* obj)
{
    return MakeRef<host::PDBookmark>(doc, obj);
}

// The title as stored, not decoded. It may hold zero bytes, as UTF-16 titles do, so its size
// counts and not a closing zero. A missing title, or one that is not a string, is empty.
std::string TitleBytes(pdf_obj* item)
{
    fz_context* ctx = MuCtx();
    pdf_obj* title = pdf_dict_get(ctx, item, PDF_NAME(Title));
    return pdf_is_string(ctx, title) ? KeyBytes(title) : std::string();
}

host::PDBookmark DocRootBookmark(host::PDDoc handle)
{
    Document& doc = Documents().Get(handle);
    return RefOf(doc, doc.State<OutlineTree>().Root(doc, true));
}

host::PDBookmark BookmarkAddChild(host::PDBookmark parent, const char* title)
{
    Item up = NeedItem(parent, "BookmarkAddChild");
    // The title is converted to PDF text here, unlike in BookmarkSetTitle, which takes bytes that
    // are ready to store. A null title counts as empty.
    pdf_obj* item = up.tree.NewItem(up.doc, PdfTextBytes(title != nullptr ? title : ""));
    // Attached after the present last child, so the new bookmark comes last. Under a parent
    // without children, LastChild gives null and there is nothing to insert after.
    up.tree.Attach(up.doc, item, up.obj, up.tree.LastChild(up.doc, up.obj));
    return RefOf(up.doc, item);
}

host::PDBookmark BookmarkAddSibling(host::PDBookmark bookmark, const char* title)
{
    Item at = NeedItem(bookmark, "BookmarkAddSibling");
    // Looked up before the item is made, so a refused call creates nothing.
    pdf_obj* parent = at.tree.Parent(at.doc, at.obj);
    if (parent == nullptr)
        RaiseBadParameter("BookmarkAddSibling", "the root, or a bookmark taken out of the tree, has no siblings");
    pdf_obj* item = at.tree.NewItem(at.doc, PdfTextBytes(title != nullptr ? title : ""));
    // Goes directly after the given bookmark and not to the end: a sibling added to A in A, B
    // gives A, new, B.
    at.tree.Attach(at.doc, item, parent, at.obj);
    return RefOf(at.doc, item);
}

// Checks everything first and changes the tree last, so a refused move leaves it as it was. The
// search for a loop climbs from the new parent to the root, starting with the parent itself.
// Moving A below its grandchild C meets C, B and then A, and is refused; so is moving A into A.
void BookmarkMove(host::PDBookmark bookmark, host::PDBookmark parent, host::PDBookmark after)
{
    Item moved = NeedItem(bookmark, "BookmarkMove");
    Item up = NeedItem(parent, "BookmarkMove");
    if (&up.doc != &moved.doc)
        RaiseBadParameter("BookmarkMove", "the parent belongs to another document");
    if (moved.tree.IsRoot(moved.doc, moved.obj))
        RaiseBadParameter("BookmarkMove", "the root cannot move");
    // Stays null when no bookmark to insert after is given, and is passed on to Attach like that.
    pdf_obj* afterObj = nullptr;
    if (!after.IsNull()) {
        afterObj = NeedItem(after, "BookmarkMove").obj;
        // Inserting an item after itself changes nothing. It has to end here, because Detach would
        // take away the very item that Attach is to insert after.
        if (SameObject(afterObj, moved.obj))
            return;
        // Without this test the item could be linked under one parent and between the children of
        // another.
        if (!SameObject(moved.tree.Parent(moved.doc, afterObj), up.obj))
            RaiseBadParameter("BookmarkMove", "the bookmark to insert after is not a child of the parent");
    }
    // Refused before anything changes when the parent lies inside the item.
    for (pdf_obj* p = up.obj; p != nullptr; p = moved.tree.Parent(moved.doc, p))
        if (SameObject(p, moved.obj))
            RaiseBadParameter("BookmarkMove", "a bookmark cannot go inside itself");
    // Detach comes first, so that the old neighbours and parent let go of the item before it gets
    // new ones.
    moved.tree.Detach(moved.doc, moved.obj);
    moved.tree.Attach(moved.doc, moved.obj, up.obj, afterObj);
}

// Takes the bookmark out of the tree without destroying it, unlike BookmarkDestroy. Afterwards it
// has no parent, and BookmarkAddSibling refuses it.
void BookmarkUnlink(host::PDBookmark bookmark)
{
    Item item = NeedItem(bookmark, "BookmarkUnlink");
    if (item.tree.IsRoot(item.doc, item.obj))
        RaiseBadParameter("BookmarkUnlink", "the root cannot be taken out");
    item.tree.Detach(item.doc, item.obj);
}

// The raw Count entry, with 0 when it is missing. By PDF convention a negative number marks a
// closed item, so this is not simply the number of children.
int32_t BookmarkCount(host::PDBookmark bookmark)
{
    CosTarget target = FindRefTarget(bookmark);
    return pdf_dict_get_int(MuCtx(), target.obj, PDF_NAME(Count));
}

host::PDBookmark BookmarkFromCosObj(host::CosObj obj)
{
    return host::RefCast<host::PDBookmark>(obj);
}

// Searches below the bookmark, not the bookmark itself, and answers the first match in reading
// order or the null bookmark. A negative length means that title ends with a zero. A null title
// looks for an empty one.
host::PDBookmark BookmarkFindChild(host::PDBookmark bookmark, const char* title, int32_t length, int32_t depth)
{
    Item start = NeedItem(bookmark, "BookmarkFindChild");
    std::string wanted = title == nullptr ? std::string()
                                          : std::string(title, length < 0 ? std::strlen(title) : static_cast<size_t>(length));
    // Depth 1 means the direct children alone. 0 and negative values search as deep as kMaxDepth,
    // which also limits larger ones.
    int levels = depth < 1 ? OutlineTree::kMaxDepth : std::min<int32_t>(depth, OutlineTree::kMaxDepth);
    // Pre-order over the levels asked for; the tree's walk already ends loops.
    struct Frame {
        pdf_obj* item;
        int level;
    };
    std::vector<Frame> stack;
    // Pushed from last to first, so the first child is popped first. For A with child A1, followed
    // by B, the stack gives A, A1, B.
    for (pdf_obj* c = start.tree.LastChild(start.doc, start.obj); c != nullptr; c = start.tree.Prev(start.doc, c))
        stack.push_back(Frame{c, 1});
    while (!stack.empty()) {
        Frame frame = stack.back();
        stack.pop_back();
        // Stored titles may be in different encodings, so they are compared as UTF-8, which wanted
        // must be in. The whole title has to match, including case.
        if (PDFTextToUtf8(TitleBytes(frame.item)) == wanted)
            return RefOf(start.doc, frame.item);
        // An item on the deepest level asked for is compared but its children are not pushed; with
        // depth 1 that holds for the first level already.
        if (frame.level < levels)
            for (pdf_obj* c = start.tree.LastChild(start.doc, frame.item); c != nullptr; c = start.tree.Prev(start.doc, c))
                stack.push_back(Frame{c, frame.level + 1});
    }
    return host::PDBookmark{};
}

void BookmarkDestroy(host::PDBookmark bookmark)
{
    CosTarget target = FindRefTarget(bookmark);
    // An invalid bookmark is ignored, so destroying one that is gone already does no harm and
    // raises nothing.
    if (!pdf_is_dict(MuCtx(), target.obj))
        return;
    target.doc->State<OutlineTree>().Destroy(*target.doc, target.obj);
}

bool BookmarkIsValid(host::PDBookmark bookmark)
{
    return pdf_is_dict(MuCtx(), FindRefTarget(bookmark).obj);
}

// A link of the tree, null for an invalid bookmark.
template <class Step>
host::PDBookmark Walk(host::PDBookmark bookmark, Step step)
{
    CosTarget target = FindRefTarget(bookmark);
    // Also keeps target.doc from being used when the bookmark leads nowhere.
    if (!pdf_is_dict(MuCtx(), target.obj))
        return host::PDBookmark{};
    OutlineTree& tree = target.doc->State<OutlineTree>();
    // step may give null, as at the last sibling. The caller then cannot tell the end of the list
    // from an invalid bookmark, and BookmarkIsValid can.
    return RefOf(*target.doc, step(tree, *target.doc, target.obj));
}

host::PDBookmark BookmarkParent(host::PDBookmark bookmark)
{
    return Walk(bookmark, [](OutlineTree& t, Document& d, pdf_obj* o) { return t.Parent(d, o); });
}

host::PDBookmark BookmarkFirstChild(host::PDBookmark bookmark)
{
    return Walk(bookmark, [](OutlineTree& t, Document& d, pdf_obj* o) { return t.FirstChild(d, o); });
}

host::PDBookmark BookmarkLastChild(host::PDBookmark bookmark)
{
    return Walk(bookmark, [](OutlineTree& t, Document& d, pdf_obj* o) { return t.LastChild(d, o); });
}

host::PDBookmark BookmarkNextSibling(host::PDBookmark bookmark)
{
    return Walk(bookmark, [](OutlineTree& t, Document& d, pdf_obj* o) { return t.Next(d, o); });
}

host::PDBookmark BookmarkPrevSibling(host::PDBookmark bookmark)
{
    return Walk(bookmark, [](OutlineTree& t, Document& d, pdf_obj* o) { return t.Prev(d, o); });
}

// Returns the title's full size in bytes, and copies what fits. A title of 12 bytes with size 8
// copies 8, writes no closing zero and returns 12. A null buffer just asks for the size.
int32_t BookmarkTitle(host::PDBookmark bookmark, char* buffer, int32_t size)
{
    Item item = NeedItem(bookmark, "BookmarkTitle");
    std::string title = TitleBytes(item.obj);
    if (buffer != nullptr && size > 0) {
        size_t count = std::min(title.size(), static_cast<size_t>(size));
        std::memcpy(buffer, title.data(), count);
        if (count < static_cast<size_t>(size))
            buffer[count] = '\0';
    }
    return static_cast<int32_t>(title.size());
}

void BookmarkSetTitle(host::PDBookmark bookmark, const char* bytes, int32_t length)
{
    Item item = NeedItem(bookmark, "BookmarkSetTitle");
    // The length must be given and is not measured here. Zero is allowed, even with a null
    // pointer, and stores an empty title.
    if (length < 0 || (bytes == nullptr && length > 0))
        RaiseBadParameter("BookmarkSetTitle", "title length " + std::to_string(length));
    MuObj title = mu::NewString(std::string_view(bytes != nullptr ? bytes : "", static_cast<size_t>(length)));
    mu::DictPut(item.obj, PDF_NAME(Title), title.Get());
}

// False for an invalid bookmark too, since the step to the first child gives null for it.
bool BookmarkHasChildren(host::PDBookmark bookmark)
{
    return !BookmarkFirstChild(bookmark).IsNull();
}

bool BookmarkIsOpen(host::PDBookmark bookmark)
{
    CosTarget target = FindRefTarget(bookmark);
    if (!pdf_is_dict(MuCtx(), target.obj))
        return false;
    return target.doc->State<OutlineTree>().IsOpen(*target.doc, target.obj);
}

// Raises for an invalid bookmark, where BookmarkIsOpen answers false. The tree makes the change.
void BookmarkSetOpen(host::PDBookmark bookmark, bool open)
{
    Item item = NeedItem(bookmark, "BookmarkSetOpen");
    item.tree.SetOpen(item.doc, item.obj, open);
}

host::PDAction BookmarkAction(host::PDBookmark bookmark)
{
    CosTarget target = FindRefTarget(bookmark);
    if (!pdf_is_dict(MuCtx(), target.obj))
        return host::PDAction{};
    // Found by the same helper as a link's action, so both kinds of holder are read by one set of
    // rules.
    return MakeRef<host::PDAction>(*target.doc, ActionOfHolder(*target.doc, target.obj));
}

void BookmarkSetAction(host::PDBookmark bookmark, host::PDAction action)
{
    Item item = NeedItem(bookmark, "BookmarkSetAction");
    CosTarget value = FindRefTarget(action);
    // A null action passes this test and the next and reaches SetHolderAction as a null object, as
    // when a link's action is cleared.
    if (!action.IsNull() && !pdf_is_dict(MuCtx(), value.obj))
        RaiseBadParameter("BookmarkSetAction", "the action is not a dictionary");
    // The action is to be shared by reference, which works inside one document. Documents are
    // compared by address.
    if (value.doc != nullptr && value.doc != &item.doc)
        RaiseBadParameter("BookmarkSetAction", "an action of another document");
    SetHolderAction(item.doc, item.obj, value.obj);
}

host::CosObj BookmarkCosObj(host::PDBookmark bookmark)
{
    return host::RefCast<host::CosObj>(bookmark);
}

// True when the item has a colour of exactly three numbers. The caller may pass null to ask just
// that.
bool BookmarkColour(host::PDBookmark bookmark, host::PDColourValue* colour)
{
    Item item = NeedItem(bookmark, "BookmarkColour");
    fz_context* ctx = MuCtx();
    pdf_obj* c = pdf_dict_get(ctx, item.obj, PDF_NAME(C));
    if (pdf_array_len(ctx, c) != 3)
        return false;
    // Filled on the side and copied at the end, so a bad second or third component leaves the
    // caller's record untouched.
    host::PDColourValue value;
    value.space = 1;
    for (int i = 0; i < 3; ++i) {
        pdf_obj* component = pdf_array_get(ctx, c, i);
        if (!pdf_is_number(ctx, component))
            return false;
        // Values outside 0 to 1 are brought to the nearer end: [1.5 0 -0.2] is reported as 1, 0,
        // 0.
        value.components[i] = ToFixed(std::clamp(pdf_to_real(ctx, component), 0.0f, 1.0f));
    }
    if (colour != nullptr)
        *colour = value;
    return true;
}

void BookmarkSetColour(host::PDBookmark bookmark, const host::PDColourValue* colour)
{
    Item item = NeedItem(bookmark, "BookmarkSetColour");
    // No colour removes the entry, and BookmarkColour answers false from then on.
    if (colour == nullptr) {
        mu::DictDel(item.obj, PDF_NAME(C));
        return;
    }
    host::ASFixed rgb[3];
    if (colour->space == 1) {
        std::copy(colour->components, colour->components + 3, rgb);
    } else if (colour->space == 0) {
        // Grey is spread over the three components, because C of a bookmark is read as RGB. Grey
        // 0.5 is stored as [0.5 0.5 0.5] and comes back in space 1.
        std::fill(rgb, rgb + 3, colour->components[0]);
    } else {
        // Other spaces, CMYK among them, end here before the item is changed; rgb would have no
        // values to store.
        RaiseBadParameter("BookmarkSetColour", "colour space " + std::to_string(colour->space));
    }
    MuObj array = mu::NewArray(item.doc.Pdf(), 3);
    for (host::ASFixed component : rgb) {
        MuObj number = mu::NewReal(std::clamp(FromFixed(component), 0.0, 1.0));
        mu::ArrayPush(array.Get(), number.Get());
    }
    mu::DictPut(item.obj, PDF_NAME(C), array.Get());
}

uint32_t BookmarkStyle(host::PDBookmark bookmark)
{
    Item item = NeedItem(bookmark, "BookmarkStyle");
    return static_cast<uint32_t>(pdf_dict_get_int(MuCtx(), item.obj, PDF_NAME(F)));
}

void BookmarkSetStyle(host::PDBookmark bookmark, uint32_t style)
{
    Item item = NeedItem(bookmark, "BookmarkSetStyle");
    // A missing F reads as 0 in BookmarkStyle, so removing the entry and storing 0 look the same
    // to callers.
    if (style == 0) {
        mu::DictDel(item.obj, PDF_NAME(F));
        return;
    }
    MuObj number = mu::NewInt(style);
    mu::DictPut(item.obj, PDF_NAME(F), number.Get());
}

}  // namespace

// Ties the table's bookmark entries to the functions above, which cannot be reached by name from
// elsewhere. A changed signature has to change in the table's declaration too.
PDFHOST_AREA(PDModelBookmarks)
{
    registry.Register(PD::DocRootBookmark, &DocRootBookmark);
    registry.Register(PD::BookmarkAddChild, &BookmarkAddChild);
    registry.Register(PD::BookmarkAddSibling, &BookmarkAddSibling);
    registry.Register(PD::BookmarkMove, &BookmarkMove);
    registry.Register(PD::BookmarkUnlink, &BookmarkUnlink);
    registry.Register(PD::BookmarkCount, &BookmarkCount);
    registry.Register(PD::BookmarkFromCosObj, &BookmarkFromCosObj);
    registry.Register(PD::BookmarkFindChild, &BookmarkFindChild);
    registry.Register(PD::BookmarkDestroy, &BookmarkDestroy);
    registry.Register(PD::BookmarkIsValid, &BookmarkIsValid);
    registry.Register(PD::BookmarkParent, &BookmarkParent);
    registry.Register(PD::BookmarkFirstChild, &BookmarkFirstChild);
    registry.Register(PD::BookmarkLastChild, &BookmarkLastChild);
    registry.Register(PD::BookmarkNextSibling, &BookmarkNextSibling);
    registry.Register(PD::BookmarkPrevSibling, &BookmarkPrevSibling);
    registry.Register(PD::BookmarkTitle, &BookmarkTitle);
    registry.Register(PD::BookmarkSetTitle, &BookmarkSetTitle);
    registry.Register(PD::BookmarkHasChildren, &BookmarkHasChildren);
    registry.Register(PD::BookmarkIsOpen, &BookmarkIsOpen);
    registry.Register(PD::BookmarkSetOpen, &BookmarkSetOpen);
    registry.Register(PD::BookmarkAction, &BookmarkAction);
    registry.Register(PD::BookmarkSetAction, &BookmarkSetAction);
    registry.Register(PD::BookmarkCosObj, &BookmarkCosObj);
    registry.Register(PD::BookmarkColour, &BookmarkColour);
    registry.Register(PD::BookmarkSetColour, &BookmarkSetColour);
    registry.Register(PD::BookmarkStyle, &BookmarkStyle);
    registry.Register(PD::BookmarkSetStyle, &BookmarkSetStyle);
}

}  // namespace pdfhost
