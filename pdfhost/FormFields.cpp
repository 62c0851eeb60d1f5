/*
 * Finds a document's form fields and reads their names, values, flags and widget counts. Prepare
 * walks the tree under /AcroForm and stores the end fields in the document's FieldList; Fields
 * reuses that list, and IsField searches it. Names and inherited values are read from the field
 * dictionaries on each call, not from the list.
 */
#include "internal/FormFields.h"

#include "internal/AreaStore.h"
#include "internal/Document.h"
#include "internal/MuObjects.h"
#include "internal/TextEncoding.h"

#include <algorithm>
#include <map>
#include <set>

namespace pdfhost {

namespace {

// Field trees nest at most this deep.
constexpr int kMaxFieldDepth = 64;

// The fields are kept (the engine's references) until the next Prepare, so
// a field taken out of the tree meanwhile stays readable.
struct FieldList : AreaState {
    bool prepared = false;
    std::vector<pdf_obj*> fields;
    std::map<pdf_obj*, std::string> names;

    ~FieldList() override { Clear(); }
    void Clear()
    {
        // Each entry holds a reference taken in Walk. The names go as well, since they are filed
        // under the field pointers and an address may be used again.
        for (pdf_obj* field : fields)
            pdf_drop_obj(MuCtx(), field);
        fields.clear();
        names.clear();
    }
};

// Identifies an object even when two pointers refer to it: reference 12 gives 25, whatever its
// pointer. The set low bit keeps references apart from the aligned addresses of direct
// dictionaries.
uintptr_t Key(fz_context* ctx, pdf_obj* obj)
{
    return pdf_is_indirect(ctx, obj) ? (static_cast<uintptr_t>(pdf_to_num(ctx, obj)) << 1) | 1
                                     : reinterpret_cast<uintptr_t>(obj);
}

std::string Text(pdf_obj* obj)
{
    fz_context* ctx = MuCtx();
    if (pdf_is_name(ctx, obj))
        return pdf_to_name(ctx, obj);
    if (!pdf_is_string(ctx, obj))
        return std::string();
    size_t length = 0;
    const char* bytes = pdf_to_string(ctx, obj, &length);
    return PDFTextToUtf8(std::string_view(bytes, length));
}

void Walk(fz_context* ctx, pdf_obj* node, int depth, std::set<uintptr_t>& seen, std::vector<pdf_obj*>& out)
{
    // The set of seen keys stops loops in /Kids and keeps a field reached twice from being listed
    // twice.
    if (!pdf_is_dict(ctx, node) || depth > kMaxFieldDepth || !seen.insert(Key(ctx, node)).second)
        return;
    pdf_obj* kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
    bool hasFieldKids = false;
    int n = pdf_array_len(ctx, kids);
    for (int i = 0; i < n; ++i) {
        pdf_obj* kid = pdf_array_get(ctx, kids, i);
        // A kid with a /T of its own is a field; one without is a widget of this node.
        if (pdf_is_dict(ctx, kid) && pdf_dict_get(ctx, kid, PDF_NAME(T)) != nullptr) {
            hasFieldKids = true;
            Walk(ctx, kid, depth + 1, seen, out);
        }
    }
    // Only end fields are listed. If "address" has the kids "city" and "zip", those two go in and
    // "address" does not.
    if (!hasFieldKids)
        out.push_back(pdf_keep_obj(ctx, node));
}

}  // namespace

bool FormFields::HasForm(Document& doc)
{
    fz_context* ctx = MuCtx();
    pdf_obj* form = pdf_dict_getp(ctx, pdf_trailer(ctx, doc.Pdf()), "Root/AcroForm");
    return pdf_array_len(ctx, pdf_dict_get(ctx, form, PDF_NAME(Fields))) > 0;
}

const std::vector<pdf_obj*>& FormFields::Prepare(Document& doc)
{
    FieldList& list = doc.State<FieldList>();
    // Ends the life of the field pointers from the last list and of the strings FullNamePDFDoc
    // gave out.
    list.Clear();
    fz_context* ctx = MuCtx();
    pdf_obj* fields = pdf_dict_getp(ctx, pdf_trailer(ctx, doc.Pdf()), "Root/AcroForm/Fields");
    std::set<uintptr_t> seen;
    int n = pdf_array_len(ctx, fields);
    for (int i = 0; i < n; ++i)
        Walk(ctx, pdf_array_get(ctx, fields, i), 0, seen, list.fields);
    list.prepared = true;
    return list.fields;
}

const std::vector<pdf_obj*>& FormFields::Fields(Document& doc)
{
    FieldList& list = doc.State<FieldList>();
    return list.prepared ? list.fields : Prepare(doc);
}

bool FormFields::IsField(Document& doc, pdf_obj* obj)
{
    fz_context* ctx = MuCtx();
    if (obj == nullptr)
        return false;
    uintptr_t key = Key(ctx, obj);
    const std::vector<pdf_obj*>& fields = Fields(doc);
    // Compared by key, because the same field may come in through a different reference object.
    return std::any_of(fields.begin(), fields.end(), [&](pdf_obj* field) { return Key(ctx, field) == key; });
}

std::string FormFields::FullName(pdf_obj* field)
{
    fz_context* ctx = MuCtx();
    std::vector<std::string> parts;
    std::set<uintptr_t> seen;
    // Climbs from the field to the root, so the titles are collected last part first and joined in
    // reverse below: "city", "address" becomes "address.city". At most 64 nodes are visited, and a
    // loop of parents ends the climb.
    for (pdf_obj* node = field; pdf_is_dict(ctx, node) && seen.insert(Key(ctx, node)).second &&
                                seen.size() <= static_cast<size_t>(kMaxFieldDepth);
         node = pdf_dict_get(ctx, node, PDF_NAME(Parent))) {
        pdf_obj* title = pdf_dict_get(ctx, node, PDF_NAME(T));
        if (title != nullptr)
            parts.push_back(Text(title));
    }
    std::string name;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (!name.empty())
            name += '.';
        name += *it;
    }
    return name;
}

const char* FormFields::FullNamePDFDoc(Document& doc, pdf_obj* field)
{
    FieldList& list = doc.State<FieldList>();
    std::string utf8 = FullName(field);
    if (utf8.empty())
        return nullptr;
    std::string name = Utf8ToPDFDoc(utf8);
    if (name.empty())
        return nullptr;
    // The returned pointer belongs to this map entry. The string is replaced only when the name
    // has changed, so an earlier pointer stays good while the name is the same, until the next
    // Prepare.
    std::string& kept = list.names[field];
    if (kept != name)
        kept = name;
    return kept.c_str();
}

pdf_obj* FormFields::FindByName(Document& doc, const std::string& name)
{
    // Builds the list afresh so that recent changes to the tree count, which also drops the
    // earlier list and its names.
    for (pdf_obj* field : Prepare(doc))
        if (FullName(field) == name)
            return field;
    return nullptr;
}

std::string FormFields::ValueText(pdf_obj* field)
{
    fz_context* ctx = MuCtx();
    pdf_obj* value = mu::DictGetInheritable(field, PDF_NAME(V));
    // A value with several choices is an array: "red" and "blue" give "red,blue".
    if (!pdf_is_array(ctx, value))
        return Text(value);
    std::string text;
    int n = pdf_array_len(ctx, value);
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            text += ',';
        text += Text(pdf_array_get(ctx, value, i));
    }
    return text;
}

int FormFields::WidgetCount(pdf_obj* field)
{
    fz_context* ctx = MuCtx();
    // A field with a single widget may be one dictionary with it, and then counts itself;
    // otherwise its widgets are the kids without /T.
    int count = pdf_name_eq(ctx, pdf_dict_get(ctx, field, PDF_NAME(Subtype)), PDF_NAME(Widget)) ? 1 : 0;
    pdf_obj* kids = pdf_dict_get(ctx, field, PDF_NAME(Kids));
    int n = pdf_array_len(ctx, kids);
    for (int i = 0; i < n; ++i) {
        pdf_obj* kid = pdf_array_get(ctx, kids, i);
        if (pdf_is_dict(ctx, kid) && pdf_dict_get(ctx, kid, PDF_NAME(T)) == nullptr)
            ++count;
    }
    return count;
}

int FormFields::Flags(pdf_obj* field)
{
    fz_context* ctx = MuCtx();
    return pdf_to_int(ctx, mu::DictGetInheritable(field, PDF_NAME(Ff)));
}

}  // namespace pdfhost
