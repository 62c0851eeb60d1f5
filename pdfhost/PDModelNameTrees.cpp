// PDModel: the catalog's name trees ("Dests", "EmbeddedFiles", ...) looked
// up, put, removed and enumerated through NameTree.
#include "internal/DocumentStore.h"
#include "internal/Errors.h"
#include "internal/NameTree.h"
#include "internal/PdfTextString.h"
#include "internal/StructureObjects.h"
#include "internal/TableRegistry.h"

#include "host/PDModel.h"

#include <cstring>

namespace pdfhost {

namespace {

namespace PD = host::PDModel;

// Lets the host find, create, read and change a document's name trees. DocNameTree and
// DocCreateNameTree turn a document and a tree name into a tree handle; the other calls resolve
// that handle to its root dictionary and build a NameTree over it for the one operation. Lookup
// and enumeration treat a handle without a dictionary as an empty tree, while putting and removing
// go through NeedRefDict. Keys given as text may contain zero bytes if their length is passed; a
// negative length means the key ends at its first zero byte.
std::string_view KeyView(const char* key, int32_t length, const char* operation)
{
    if (key == nullptr)
        RaiseBadParameter(operation, "no key");
    return std::string_view(key, length < 0 ? std::strlen(key) : static_cast<size_t>(length));
}

bool NameTreeIsValid(host::PDNameTree tree)
{
    return pdf_is_dict(MuCtx(), FindRefTarget(tree).obj);
}

// Key and value are both checked before the tree is touched, so a refused call leaves it as it
// was. A name is accepted as key as well as a string; KeyBytes reduces either to the bytes the
// tree is keyed by.
void NameTreePut(host::PDNameTree tree, host::CosObj key, host::CosObj value)
{
    CosTarget root = NeedRefDict(tree, "NameTreePut", "name tree");
    CosTarget keyObj = ResolveCos(key);
    fz_context* ctx = MuCtx();
    if (!pdf_is_string(ctx, keyObj.obj) && !pdf_is_name(ctx, keyObj.obj))
        RaiseBadParameter("NameTreePut", "the key is neither a string nor a name");
    CosTarget valueObj = ResolveCos(value);
    if (valueObj.obj == nullptr)
        RaiseBadParameter("NameTreePut", "no value (remove the entry instead)");
    // The value is prepared for the tree's document, which need not be the one it came from, and
    // stored keeps it alive until Put has returned.
    MuObj stored = ValueForPut(*root.doc, valueObj, "NameTreePut");
    NameTree(*root.doc, root.obj).Put(KeyBytes(keyObj.obj), stored.Get());
}

host::CosObj NameTreeLookup(host::PDNameTree tree, const char* key, int32_t length)
{
    CosTarget root = FindRefTarget(tree);
    // Tested before the key: with no tree, even a null key gives a null object instead of an
    // error.
    if (!pdf_is_dict(MuCtx(), root.obj))
        return host::CosObj{};
    std::string_view wanted = KeyView(key, length, "NameTreeLookup");
    return root.doc->CosRef(NameTree(*root.doc, root.obj).Lookup(wanted));
}

// Unlike the lookup, this raises for a null key in every case, and the result tells whether
// NameTree removed something.
bool NameTreeRemove(host::PDNameTree tree, const char* key, int32_t length)
{
    CosTarget root = NeedRefDict(tree, "NameTreeRemove", "name tree");
    return NameTree(*root.doc, root.obj).Remove(KeyView(key, length, "NameTreeRemove"));
}

void NameTreeEnum(host::PDNameTree tree, host::PDNameTreeEnumProc proc, void* client)
{
    CosTarget root = FindRefTarget(tree);
    // A missing procedure or tree ends the call quietly, with no entry reported.
    if (proc == nullptr || !pdf_is_dict(MuCtx(), root.obj))
        return;
    Document& doc = *root.doc;
    // References are taken before the first call, so the procedure may
    // change the tree.
    std::vector<std::pair<host::CosObj, host::CosObj>> entries;
    for (const NameTree::Entry& entry : NameTree(doc, root.obj).Entries())
        entries.emplace_back(doc.CosRef(entry.key), doc.CosRef(entry.value));
    // The procedure ends the enumeration early by returning false.
    for (const auto& entry : entries)
        if (!proc(entry.first, entry.second, client))
            return;
}

host::PDNameTree DocNameTree(host::PDDoc handle, host::ASAtom name)
{
    Document& doc = Documents().Get(handle);
    std::string text = AtomText(name);
    if (text.empty())
        RaiseBadParameter("DocNameTree", "no tree name");
    return MakeRef<host::PDNameTree>(doc, DocNameTreeRoot(doc, text));
}

host::PDNameTree DocCreateNameTree(host::PDDoc handle, host::ASAtom name)
{
    Document& doc = Documents().Get(handle);
    std::string text = AtomText(name);
    if (text.empty())
        RaiseBadParameter("DocCreateNameTree", "no tree name");
    return MakeRef<host::PDNameTree>(doc, CreateDocNameTree(doc, text));
}

}  // namespace

PDFHOST_AREA(PDModelNameTrees)
{
    registry.Register(PD::NameTreeIsValid, &NameTreeIsValid);
    registry.Register(PD::NameTreePut, &NameTreePut);
    registry.Register(PD::NameTreeLookup, &NameTreeLookup);
    registry.Register(PD::NameTreeRemove, &NameTreeRemove);
    registry.Register(PD::NameTreeEnum, &NameTreeEnum);
    registry.Register(PD::DocNameTree, &DocNameTree);
    registry.Register(PD::DocCreateNameTree, &DocCreateNameTree);
}

}  // namespace pdfhost
