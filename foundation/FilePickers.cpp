#include "FilePickers.h"

#include <memory>
#include <vector>

#include "host/Host.h"

#include "HostText.h"

namespace {

// Room the picker gives the chosen names.
const int kFileNameBufferSize = 64000;

}  // namespace

bool ChooseFolderWithHostDialog(LPCSTR title, CString& folder)
{
    bool chosen = false;
    const host::FrameResult shown = host::RunInFrame([&] {
        host::AVFolderDialogParams params;
        params.size = sizeof params;
        host::TextHolder titleText(HostTextToASText(title));
        params.title = titleText.Get();
        params.fileSys = host::AcroSupport::DefaultFileSystem();
        host::PathHolder initialFolder(host::ASPath{}, params.fileSys);
        if (!folder.IsEmpty())
            initialFolder.Reset(host::AcroSupport::PathFromText(params.fileSys, host::Core::AtomFromText("Cstring"),
                                                                folder, host::ASPath{}));
        params.initialFolder = initialFolder.Get();
        host::ASFileSys chosenFileSys{};
        host::ASPath chosenPath{};
        const bool picked = host::AcroView::ChooseFolderDialog(&params, &chosenFileSys, &chosenPath);
        host::PathHolder chosenHeld(chosenPath, chosenFileSys);
        if (picked && !chosenHeld.IsNull()) {
            host::MemHolder display(host::AcroSupport::PathDisplayText(chosenFileSys, chosenHeld.Get()));
            folder.Empty();
            folder = display.Get();
            chosen = true;
        }
    });
    // A dialog the host cannot show counts as cancelled: the folder stays as it was.
    return shown.Succeeded() && chosen;
}

bool ChooseFilesDialog(CStringArray& paths, LPCSTR defaultExtension, LPCSTR filter)
{
    paths.RemoveAll();
    if (filter == nullptr)
        return false;
    CFileDialog dialog(TRUE, defaultExtension, nullptr,
                       OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_ENABLESIZING, filter);
    // The picker reads only the initial name (none) and writes its choice
    // with its own terminators: the rest of the room is never read.
    std::unique_ptr<char[]> names(new char[kFileNameBufferSize]);
    names[0] = '\0';
    dialog.m_ofn.lpstrFile = names.get();
    dialog.m_ofn.nMaxFile = kFileNameBufferSize;
    dialog.m_ofn.lpstrInitialDir = nullptr;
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
