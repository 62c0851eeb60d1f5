// Win: the modal parent of dialogs.
#include "internal/HostImpl.h"
#include "internal/TableRegistry.h"

#include "host/Win.h"

namespace pdfhost {

namespace {

void* ModalParentOfView(host::AVDoc)
{
    return CurrentHost().mainWindow;
}

}  // namespace

PDFHOST_AREA(Win)
{
    registry.Register(host::Win::ModalParentOfView, &ModalParentOfView);
}

}  // namespace pdfhost
