/*
 * Wraps the host's folder dialog and alerts and the file picker in calls that give plain results,
 * and ties combo-box entries to numbers. The folder dialog and the alerts catch host errors
 * themselves, while PumpProgressMessagesBrief and SetToolButtonLabel open no frame of their own.
 * The combo helpers keep a value as item data beside each text and later read it or look it up by
 * that value, not by position. FillPageSubsetCombo stores the same subset numbers that
 * IsPageInSubset tests a page against.
 */
#include "DialogHelpers.h"

#include <vector>

#include "host/AcroSupport.h"
#include "host/AcroView.h"
#include "host/ASExtra.h"
#include "host/Core.h"
#include "host/ExceptionFrame.h"

#include "HostText.h"
#include "MessagePumps.h"

namespace {

// Room the picker gives the chosen names.
const int kFileNameBufferSize = 64000;
// The brief pump's cap per kind of message.
const int kBriefPumpLimit = 11;

}  // namespace

bool ChooseFolderWithHostDialog(LPCSTR title, CString& folder)
{
    bool chosen = false;
    host::AVFolderDialogParams params;
    params.size = sizeof params;
    // Null until the dialog hands out a path, which is how the release below knows whether there
    // is one.
    host::ASPath chosenPath{};
    host::ASFileSys chosenFileSys{};
    HOST_DURING
        params.title = HostTextToASText(title);
        params.fileSys = host::AcroSupport::DefaultFileSystem();
        if (!folder.IsEmpty())
            params.initialFolder = host::AcroSupport::PathFromText(
                params.fileSys, host::Core::AtomFromText("Cstring"), folder, host::ASPath{});
        if (host::AcroView::ChooseFolderDialog(&params, &chosenFileSys, &chosenPath) && !host::IsNull(chosenPath)) {
            char* display = host::AcroSupport::PathDisplayText(chosenFileSys, chosenPath);
            folder.Empty();
            folder = display;
            host::AcroSupport::MemFree(display);
            chosen = true;
        }
    HOST_HANDLER
        chosen = false;
    HOST_END_HANDLER
    // What the host handed out is released whether or not it raised.
    HOST_DURING
        if (!host::IsNull(chosenPath))
            host::AcroSupport::ReleasePath(chosenFileSys, chosenPath);
        if (!host::IsNull(params.initialFolder))
            host::AcroSupport::ReleasePath(params.fileSys, params.initialFolder);
        if (!host::IsNull(params.title))
            host::ASExtra::TextDestroy(params.title);
    HOST_HANDLER
    HOST_END_HANDLER
    return chosen;
}

bool ChooseFilesDialog(CStringArray& paths, LPCSTR defaultExtension, LPCSTR filter)
{
    paths.RemoveAll();
    if (filter == nullptr)
        return false;
    CFileDialog dialog(TRUE, defaultExtension, nullptr,
                       OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_ENABLESIZING, filter);
    // Must outlive the loop below, since GetNextPathName reads the chosen names out of this
    // buffer. The zero fill also means no name is proposed at first.
    std::vector<char> names(kFileNameBufferSize, '\0');
    dialog.m_ofn.lpstrFile = names.data();
    dialog.m_ofn.nMaxFile = kFileNameBufferSize;
    dialog.m_ofn.lpstrInitialDir = nullptr;
    // The list was emptied on entry, so a cancelled picker leaves it empty rather than with its
    // former paths.
    if (dialog.DoModal() != IDOK)
        return false;
    for (POSITION position = dialog.GetStartPosition(); position != nullptr;)
        paths.Add(dialog.GetNextPathName(position));
    return true;
}

bool ChoosePDFFilesDialog(CStringArray& paths)
{
    return ChooseFilesDialog(paths, "*.pdf", PDF_FILES_FILTER);
}

void FillPageSubsetCombo(CComboBox& combo)
{
    const struct {
        const char* text;
        int subset;
    } entries[] = {{"All Pages", kPageSubsetAll}, {"Odd Pages Only", kPageSubsetOdd}, {"Even Pages Only", kPageSubsetEven}};
    for (const auto& entry : entries) {
        // The data goes to the index AddString returns, not to a running count, because a sorted
        // combo may insert elsewhere: there "Odd Pages Only" lands at 1, then "Even Pages Only"
        // takes 1 and pushes it to 2, each with its own data. A negative index means nothing was
        // added.
        int index = combo.AddString(entry.text);
        if (index >= 0)
            combo.SetItemData(index, static_cast<DWORD_PTR>(entry.subset));
    }
}

bool IsPageInSubset(int pageIndex, int subset)
{
    // Indexes start at 0 and page numbers at 1: index 0 is page 1 and odd, index 3 is page 4 and
    // even.
    int pageNumber = pageIndex + 1;
    switch (subset) {
    case kPageSubsetOdd:
        return pageNumber % 2 != 0;
    case kPageSubsetEven:
        return pageNumber % 2 == 0;
    default:
        return true;
    }
}

void AddComboStringWithData(CComboBox& combo, LPCSTR text, DWORD_PTR value)
{
    int index = combo.AddString(text != nullptr ? text : "");
    if (index >= 0)
        combo.SetItemData(index, value);
}

DWORD_PTR GetComboSelectedData(const CComboBox& combo, DWORD_PTR defaultData)
{
    int selected = combo.GetCurSel();
    return selected == CB_ERR ? defaultData : combo.GetItemData(selected);
}

bool SelectComboItemByData(CComboBox& combo, DWORD_PTR value)
{
    for (int i = 0; i < combo.GetCount(); ++i) {
        if (combo.GetItemData(i) == value) {
            combo.SetCurSel(i);
            return true;
        }
    }
    // On an empty combo this selects nothing, so GetComboSelectedData would then give its default.
    combo.SetCurSel(0);
    return false;
}

void PumpProgressMessagesBrief(host::HostProgressMonitor* monitor, int32_t value, void* clientData)
{
    PumpProgressMessages(monitor, value, clientData, kBriefPumpLimit);
}

void SetToolButtonLabel(host::AVToolButton button, host::ASText label)
{
    host::AcroView::ToolButtonSetLabel(button, label);
}

bool AskHostYesNo(LPCSTR question)
{
    bool yes = false;
    // A question the host cannot ask is not answered yes.
    host::RunInFrame([&] { yes = host::AcroView::AlertYesNo(question != nullptr ? question : ""); });
    return yes;
}

void AlertHostNote(LPCSTR text)
{
    // An alert the host cannot show has no one to tell.
    host::RunInFrame([&] { host::AcroView::AlertNote(text != nullptr ? text : ""); });
}

bool ReportFeatureUnavailable(LPCSTR feature)
{
    CString text;
    // The name opens the sentence, so it should begin with a capital, as the fallback for null
    // does.
    text.Format("%s is not available in this build of Morvantis.", feature != nullptr ? feature : "This feature");
    AlertHostNote(text);
    return false;
}
