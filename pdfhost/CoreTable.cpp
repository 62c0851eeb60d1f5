// Core: exception frames, raise, the current error, atoms, callbacks and
// table lookup.
#include "internal/HostImpl.h"
#include "internal/TableRegistry.h"

#include "host/Core.h"

namespace pdfhost {

namespace {

void RaiseError(host::ASErrorCode code)
{
    Raise(code);
}

void PushFrame(host::HostExceptionFrame* frame, host::RestoreFrameProc restore)
{
    if (frame == nullptr || restore == nullptr)
        RaiseBadParameter("PushFrame", "no frame record or restore procedure");
    CurrentHost().frames.Push(frame, restore);
}

void PopFrame()
{
    CurrentHost().frames.Pop();
}

host::ASErrorCode CurrentErrorCode()
{
    return CurrentHost().errors.Current();
}

host::ASAtom AtomFromText(const char* text)
{
    if (text == nullptr)
        RaiseBadParameter("AtomFromText", "no text");
    return CurrentHost().atoms.FromText(text);
}

const char* TextOfAtom(host::ASAtom atom)
{
    const char* text = CurrentHost().atoms.Text(atom);
    if (text == nullptr)
        RaiseBadParameter("TextOfAtom", "no such atom " + std::to_string(atom));
    return text;
}

// The stand-in calls procedures directly; wrapping records which ones the
// plug-in handed over.
host::HostProc WrapCallback(host::HostProc proc, host::ExtensionID)
{
    if (proc != nullptr)
        CurrentHost().wrappedCallbacks.insert(proc);
    return proc;
}

host::HFT GetTable(host::ASAtom name, uint32_t version)
{
    Host::Impl& impl = CurrentHost();
    const char* text = impl.atoms.Text(name);
    if (text == nullptr)
        RaiseBadParameter("GetTable", "no such atom " + std::to_string(name));
    host::HFT table = nullptr;
    host::TableId id;
    if (TableIdFromName(text, id)) {
        TableOffer offer = impl.config.OfferFor(text);
        if (offer.offered && version <= offer.version)
            table = impl.tables.Table(id);
    }
    impl.tableRequests.push_back(TableRequest{text, version, table != nullptr});
    return table;
}

}  // namespace

PDFHOST_AREA(Core)
{
    registry.Register(host::Core::RaiseError, &RaiseError);
    registry.Register(host::Core::PushFrame, &PushFrame);
    registry.Register(host::Core::PopFrame, &PopFrame);
    registry.Register(host::Core::CurrentErrorCode, &CurrentErrorCode);
    registry.Register(host::Core::AtomFromText, &AtomFromText);
    registry.Register(host::Core::TextOfAtom, &TextOfAtom);
    registry.Register(host::Core::WrapCallback, &WrapCallback);
    registry.Register(host::Core::GetTable, &GetTable);
}

}  // namespace pdfhost
