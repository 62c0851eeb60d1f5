// Menus, menu items, toolbars and buttons of the viewer, as the host keeps
// them for what the plug-in registers (AcroView menus and toolbar), and what
// the executable asks of them (listing, running an item or button by name).
//
// Lifetime: the maker of a menu or item holds one reference, which its
// release drops (lookups by name give no reference). An object lives while
// someone holds a reference to it or while it is attached (an item in a
// menu, a menu on the menu bar or under an item). The host's own menus and
// its "Quit" item are attached for the host's life. When the plug-in
// unloads, everything it made goes, since its procedures go with its module.
#pragma once

#include "host/Records.h"

#include <string>

namespace pdfhost {

// The execute and compute-enabled procedures of an item or button.
struct UiCommandProcs {
    host::AVExecuteProc execute = nullptr;
    void* executeClient = nullptr;
    host::AVComputeEnabledProc enabled = nullptr;
    void* enabledClient = nullptr;
};

// Whether the item or button is enabled: its compute-enabled procedure's
// answer (enabled when it has none; disabled when the procedure raises).
bool IsCommandEnabled(const UiCommandProcs& procs);
// Runs the execute procedure when the command is enabled. False with the
// reason when it is disabled, has no procedure, or its procedure raised.
bool ExecuteCommand(const UiCommandProcs& procs, std::string& error);

// The procedures of the menu item or toolbar button of that name (items
// first, searched through the whole menu bar); false when neither exists.
bool FindUiCommand(const std::string& name, UiCommandProcs& procs);

// The plug-in's menus with their items (host items and host menus left
// empty are left out), then its toolbars with their buttons; one line each,
// nested by two spaces:
//   menu Extensions "Extensions"
//     item TLVN:SplitMenu "&Split Documents"
//       menu TLVN:SplitDocumentsMenu "SplitMenu"
//   toolbar TLVN:MorvantisToolbar "Morvantis"
//     button TLVN:Morvantis "Split Document..." help "Split Document..."
std::string DescribeMenus();
std::string DescribeToolbars();

// The procedures of the toolbar button of that name; false when none.
bool FindToolButtonCommand(const std::string& name, UiCommandProcs& procs);

}  // namespace pdfhost
