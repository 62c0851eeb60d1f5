// Dialog templates as data: what a dialog resource holds, read from the
// JSON files of the resource folder.
#pragma once

#include "win32/WinTypes.h"

#include <string>
#include <vector>

namespace win32 {

// One control of a template. Rectangles are in dialog units.
struct DialogItemTemplate {
    std::string kind;       // the template's kind name ("edit", "push", ...)
    std::string className;  // the window class it creates
    std::string text;
    // The name a person knows the control by: the template's "label", else
    // the control's own caption (buttons, check boxes, group boxes, texts),
    // else the caption of the text, check box or radio button just before
    // it (an edit beside its label). Empty when none of these gives one.
    std::string label;
    // The entries the program puts in a combo or list box whose entries are
    // fixed (the template's "choices"); empty for the others.
    std::vector<std::string> choices;
    int id = -1;            // -1: a control no code refers to (a label)
    DWORD style = 0;        // WS_CHILD and WS_VISIBLE included unless hidden
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogTemplate {
    int id = 0;
    std::string caption;
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::string fontName;
    int fontSize = 0;
    std::vector<DialogItemTemplate> items;
};

// Reads and finds dialog templates.
//
// A template file is one JSON object:
//   {
//     "id": 166,
//     "caption": "Progress Status",
//     "rect": [0, 0, 285, 94],
//     "styles": ["modalframe", "popup", "caption", "sysmenu"],
//     "font": ["MS Shell Dlg", 8],
//     "controls": [
//       {"kind": "push", "id": 2, "text": "Cancel", "rect": [117, 73, 50, 14]},
//       {"kind": "static", "id": 1109, "rect": [40, 10, 230, 8], "styles": ["noprefix"]},
//       {"kind": "progress", "id": 4016, "rect": [40, 50, 230, 10]}
//     ]
//   }
// "styles" (dialog): popup, child, caption, sysmenu, modalframe, center,
// visible, control, thickframe, setfont, 3dlook; default popup, caption,
// sysmenu, modalframe. "styles" and "font" may be left out.
// Control kinds and their styles, besides the common disabled, hidden,
// group, tabstop, notabstop, border, vscroll, hscroll:
//   static, icon, bitmap, frame  center, right, noprefix, notify, sunken,
//                                centerimage, ownerdraw
//   group                        (a group box)
//   edit        multiline, readonly, number, password, wantreturn, center,
//               right, uppercase, lowercase, noautohscroll
//   push, defpush, ownerdraw     default, notify, multiline, icon, bitmap, flat
//   check, 3state, radio         manual (not automatic), lefttext, notify
//   combo       dropdown, simple, dropdownlist (the default), sort,
//               autohscroll
//   list        sort, multiple, extended, nonotify, usetabstops,
//               nointegralheight, multicolumn
//   progress    smooth, vertical
//   listview    (report view, single selection, selection always shown)
//               multiple, sortascending, sortdescending, noheader,
//               nosortheader, editlabels, hideselection
//   tree        (buttons, lines, lines at the top, selection always shown)
//               nobuttons, nolines, editlabels, disabledragdrop, hideselection
//   spin        (shows its number in the control before it, which is its
//               buddy, and sits at the buddy's right edge) nobuddyint,
//               noautobuddy, alignleft, noalign, horz, wrap, nothousands
//   slider      autoticks, vert, both, top, noticks
//   tab
//   custom      "class": the registered window class to create
// Any control may add raw bits with "style" and "exstyle" numbers, a
// "label" (its name for a person, where its caption and the text before it
// give none: an icon button, a tree) and, combo and list boxes only,
// "choices" (the fixed entries the program fills it with, as a person sees
// them). Unknown kinds, styles and keys are refused, so a typing slip shows
// at load.
class DialogTemplateStore {
public:
    // Parses a template file's text.
    static bool Read(const std::string& text, DialogTemplate& out, std::string& error);

    // The template with that id: a registered one, else the file "<id>.json"
    // in the dialogs folder. Files are read once and kept. False with the
    // reason when there is none or it does not read.
    static bool Find(int id, DialogTemplate& out, std::string& error);

    // Makes a template known by its id (replacing one of the same id).
    static void Register(const DialogTemplate& dialogTemplate);
    static bool RegisterText(const std::string& text, std::string& error);
    // Forgets registered and cached templates.
    static void Reset();

    // The template as text for a person writing answers: its id and
    // caption, then one line per control in template order: its id ("-"
    // for none), label, kind and styles, a combo or list box's choices, and
    // the value an answerable control starts with before the program sets
    // its own:
    //   dialog 220 "Extract Text From Page"
    //     1102 "Left:" edit default ""
    //     1106 "Distance Units:" combo choices ["Inches", "Points"] default null
    //     - "Left:" static
    static std::string Describe(const DialogTemplate& dialogTemplate);

    // The dialogs folder: "dialogs" beside the library that holds the window
    // layer, unless set.
    static void SetFolder(const std::string& folder);
    static std::string Folder();
};

}  // namespace win32
