/*
 * Hands a toolbar button's label straight to the host, catching nothing.
 */
#include "HostToolButton.h"

#include "host/AcroView.h"

void SetToolButtonLabel(host::AVToolButton button, host::ASText label)
{
    host::AcroView::ToolButtonSetLabel(button, label);
}
