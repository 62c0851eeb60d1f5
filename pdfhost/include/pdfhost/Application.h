// What pdfhost does with a loaded plug-in, as a person at the viewer would:
// lists what the plug-in registered, runs one of its menu items or toolbar
// buttons, runs a batch command over files, or stays idle until its "Quit"
// item runs (the unattended run). Prompts on the way go to the UI driver;
// progress, reports and per-file results go to the transcript.
#pragma once

#include "host/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pdfhost {

class PlugInLoader;

enum class RunResult {
    Succeeded = 0,
    Failed = 1,     // the work ran and did not succeed (error, cancel, disabled item)
    BadInput = 2,   // unknown name, missing file, unreadable cabinet: nothing ran
};

class Application {
public:
    // The plug-in must be loaded (the host running) for the object's life.
    explicit Application(const PlugInLoader& loader) : m_loader(loader) {}

    // The extension name, then its menus with their items, its toolbars with
    // their buttons, and the batch commands (name and title; the host's own
    // marked "(host)"):
    //   extension: TLVN:Morvantis
    //   menu Extensions "E&xtensions"
    //     item TLVN:SplitMenu "&Split Documents"
    //   toolbar TLVN:MorvantisToolbar "Morvantis"
    //     button TLVN:Morvantis "Split Document..." help "Split Document..."
    //   batch TLVN_MorvantisCommand "Split Document"
    //   batch JavaScript "JavaScript" (host)
    std::string List() const;

    // Runs the menu item or toolbar button of that name (items first) with
    // the files open in views, the first in front. Refused (Failed) when its
    // enable procedure says no; Failed when its procedure raised or the user
    // cancelled.
    RunResult RunMenuItem(const std::string& name, const std::vector<std::string>& files, std::string& error);
    // What a person does around a menu item: before it runs, select text
    // on a page of the front document (0-based page index, page-space
    // rectangle; a page the document lacks is bad input); after it
    // succeeded, save the front document as a copy at the path, as the
    // viewer's "Save As" would (a failed save fails the run).
    void SetTextSelection(int32_t pageIndex, const host::ASFixedRect& bounds);
    void SetSaveFrontDocumentAs(const std::string& path) { m_saveAs = path; }

    // Runs the batch command over the files, one after the other, as a
    // sequence would: the command is made once, configured silent
    // ("UIPolicy" 3) with the parameters of the cabinet file (none: the
    // handler's defaults), preflighted for the sequence; then for each file
    // the document is opened (images and text are converted to PDF first),
    // made the command's inputs, preflighted, worked until the command is no
    // longer working (a cancel stops the run), postflighted and closed; then
    // the sequence is postflighted and the command released. One transcript
    // line per file: BATCH "file" -> done | cancelled | error "reason" |
    // skipped. Succeeded only when every file is done.
    RunResult RunBatchCommand(const std::string& name, const std::string& paramsFile,
                              const std::vector<std::string>& files, std::string& error);

    // Runs the idle procedures (each at its period) until the "Quit" item
    // runs. Failed when no idle procedure is registered (nothing could ever
    // quit) or on an interrupt.
    RunResult RunUntilQuit(std::string& error);

private:
    const PlugInLoader& m_loader;
    bool m_hasSelection = false;
    int32_t m_selectionPage = 0;
    host::ASFixedRect m_selection{};
    std::string m_saveAs;
};

}  // namespace pdfhost
