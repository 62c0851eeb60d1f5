/*
 * Builds the toolbar from one table: CreatePluginToolbar walks kButtons in order, and a row's
 * index also picks the slot of g_buttonBitmaps that keeps its bitmap handle.
 * ReleasePluginToolbarBitmaps goes through those slots at unload, so the handles are the only
 * state the two functions share. A host error ends the loop at the row it struck: later rows get
 * no button and their slots stay null, which the release skips.
 */
#include "PluginToolbar.h"

#include "CommandProcs.h"
#include "HostUi.h"
#include "HostCallback.h"
#include "HostText.h"

#include "host/ASExtra.h"
#include "host/AcroView.h"
#include "host/ExceptionFrame.h"
#include "win32/Gdi.h"

namespace {

const char kToolbarName[] = "TLVN:MorvantisToolbar";
const char kToolbarTitle[] = "Morvantis";

struct ButtonDescription {
    int bitmap;
    const char* name;
    host::AVExecuteProc proc;
    const char* clientData;
    const char* helpText;
    const char* label;
};

// The row order is the button order on the toolbar. The first row is also the one that gets the
// enable procedure, so a row put before it would take that over.
const ButtonDescription kButtons[] = {
    {201, "TLVN:Morvantis", &OnSplitDocument, "Split Documents...", "Split Document...", "Split Document..."},
    {203, "TLVN:MorvantisMergeSingle", &OnMergeIntoSingleDocument, "Merge Single...",
     "Merge Files Into Single Document ...", "Merge Into Single..."},
    {206, "TLVN:MorvantisMergeFolders", &OnMergeFromFolders, "Merge From Folders...",
     "Merge Documents From Multiple Folders...", "Merge From Folders..."},
    {204, "TLVN:MorvantisMergeSimilar", &OnMergeSimilarNames, "Merge Similar...",
     "Merge Documents With Similar Filenames...", "Merge Similar..."},
    {205, "TLVN:MorvantisMergeControl", &OnMergeUsingControlFile, "Merge Control...",
     "Merge Documents Using Control File...", "Merge Using Control File..."},
    {218, "TLVN:MorvantisRenameFiles", &OnAutoRenameFiles, "Rename Files...", "Auto-Rename PDF Files...",
     "Auto-Rename PDF Files..."},
    {202, "TLVN:MorvantisHelpButton", &OnHelp, "Show help...", "Open Morvantis User Manual...", "User Manual..."},
};

// The bitmaps given to the buttons, until the unload procedure deletes them.
// Plain data: no destructor of its own can run before the unload's.
HBITMAP g_buttonBitmaps[sizeof kButtons / sizeof kButtons[0]] = {};

}  // namespace

void CreatePluginToolbar()
{
    // A toolbar the host cannot make leaves the commands in the menus.
    host::RunInFrame([&] {
        host::AVToolBar toolbar = host::AcroView::ToolbarNew(kToolbarName, kToolbarTitle);
        host::AVToolBarPosition position;
        // The record carries its own size, so it has to be set before the host reads the position.
        position.size = sizeof position;
        position.inDocument = 0;
        position.windowName = kToolbarTitle;
        position.layout = 1;
        position.stackIndex = 0x7FFFFFFF;
        position.offset = 0x7FFFFFFF;
        host::AcroView::ToolbarSetPosition(kToolbarName, false, &position);
        bool first = true;
        for (const ButtonDescription& description : kButtons) {
            HBITMAP bitmap = LoadBitmapResource(description.bitmap);
            // The row's distance from the start of the table is its slot: the third row, bitmap
            // 206, goes to slot 2. The handle is stored before the button is made, so a host error
            // in the calls below still leaves it for the release.
            g_buttonBitmaps[&description - kButtons] = bitmap;
            host::AVToolButton button = host::AcroView::ToolButtonNew(host::Core::AtomFromText(description.name),
                                                                      bitmap, true, 0);
            host::AcroView::ToolbarAddButton(toolbar, button, false, host::AVToolButton());
            // The cast only fits the host's parameter type; the client data is a string literal
            // and must not be written to.
            host::AcroView::ToolButtonSetExecute(button, WrapHostCallback(description.proc),
                                                 const_cast<char*>(description.clientData));
            if (first)
                host::AcroView::ToolButtonSetEnabled(button, WrapHostCallback(&DocumentOpenEnableProc), nullptr);
            first = false;
            host::AcroView::ToolButtonSetHelpText(button, description.helpText);
            host::TextHolder label(HostTextToASText(description.label));
            SetToolButtonLabel(button, label.Get());
        }
    });
}

void ReleasePluginToolbarBitmaps()
{
    for (HBITMAP& bitmap : g_buttonBitmaps) {
        if (bitmap != nullptr)
            DeleteObject(bitmap);
        // Emptying the slot keeps a second call from deleting the same handle twice.
        bitmap = nullptr;
    }
}
