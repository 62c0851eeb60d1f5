// PDModel: permission requests and new "Standard" password security (see
// DocumentSecurity.h for what each request and record field means).
#include "internal/DocumentStore.h"
#include "internal/Errors.h"
#include "internal/TableRegistry.h"

#include "host/PDModel.h"

namespace pdfhost {

namespace {

// Granted is zero, so a result must be compared with these constants and not tested as a boolean.
constexpr int16_t kGranted = 0;
constexpr int16_t kRefused = -1;

// The last argument is accepted for the signature and ignored. An object kind outside the three
// listed is refused without asking the document's security, while the operation is passed on
// unchecked.
int16_t DocPermRequest(host::PDDoc handle, int32_t object, int32_t operation, void*)
{
    Document& doc = Documents().Get(handle);
    if (object != host::kPermObjDoc && object != host::kPermObjPage && object != host::kPermObjForm)
        return kRefused;
    return doc.Security().Permits(object, operation) ? kGranted : kRefused;
}

void DocSetNewSecurityHandler(host::PDDoc handle, host::ASAtom handler)
{
    Document& doc = Documents().Get(handle);
    // The null atom skips the atom table and gets a fixed name, so `name` is null only when the
    // table has no text for the atom, which is an error.
    const char* name = handler == host::kNullAtom ? "" : CurrentHost().atoms.Text(handler);
    if (name == nullptr)
        RaiseBadParameter("DocSetNewSecurityHandler", "no atom " + std::to_string(handler));
    doc.Security().SetNewHandler(name);
}

// The record is handed out untyped; DocSetNewSecurityData takes such a pointer back as a
// StdSecurityData.
void* DocNewSecurityData(host::PDDoc handle)
{
    return Documents().Get(handle).Security().NewData();
}

void DocSetNewSecurityData(host::PDDoc handle, void* data)
{
    Document& doc = Documents().Get(handle);
    if (data == nullptr)
        RaiseBadParameter("DocSetNewSecurityData", "no security data");
    // A void pointer carries neither type nor size, so the caller must pass a StdSecurityData; it
    // is handed on as const.
    doc.Security().SetNewData(*static_cast<const host::StdSecurityData*>(data));
}

}  // namespace

PDFHOST_AREA(PDModelSecurity)
{
    namespace PD = host::PDModel;
    registry.Register(PD::DocPermRequest, &DocPermRequest);
    registry.Register(PD::DocSetNewSecurityHandler, &DocSetNewSecurityHandler);
    registry.Register(PD::DocNewSecurityData, &DocNewSecurityData);
    registry.Register(PD::DocSetNewSecurityData, &DocSetNewSecurityData);
}

}  // namespace pdfhost
