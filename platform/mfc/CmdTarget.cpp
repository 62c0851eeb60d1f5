/*
 * Finds message handlers in chained tables and runs command handlers. The search starts at the
 * object's own map and follows the base maps, so a derived class's entry wins over one further
 * down the chain.
 */
#include "mfc/CmdTarget.h"

namespace {

// A null pfn ends a table, so this one is empty.
const AFX_MSGMAP_ENTRY kNoEntries[] = {{0, 0, 0, 0, nullptr}};
const AFX_MSGMAP kBaseMap = {nullptr, &kNoEntries[0]};

}  // namespace

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    return &kBaseMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const
{
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn != nullptr; ++e) {
            if (e->nMessage != nMessage)
                continue;
            // Other messages match by number alone. Commands and notifications must also match the
            // code and the ID range: an entry for 100 to 105 takes ID 103.
            if (nMessage != WM_COMMAND && (nMessage & 0xFFFF) != WM_NOTIFY)
                return e;
            if (e->nCode == nCode && nID >= e->nID && nID <= e->nLastID)
                return e;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, void*)
{
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_COMMAND, static_cast<UINT>(nCode) & 0xFFFF, nID);
    if (e == nullptr)
        return FALSE;
    // The handler's result is dropped; TRUE only says that one was found.
    e->pfn(this, MAKEWPARAM(nID, nCode), reinterpret_cast<LPARAM>(pExtra));
    return TRUE;
}
