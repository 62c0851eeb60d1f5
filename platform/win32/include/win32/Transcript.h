// The transcript: one line per prompt and dialog the UI driver answered.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace win32 {

// The process-wide record of what the user interface asked and what it was
// answered. Every line goes to the sink (standard error by default, or a
// file, or nowhere) and is also kept in memory for tests (Lines, Clear).
//
// A line begins with what happened: ANSWER (a scripted answer), DEFAULT
// (the safe default, no answer matched), ERROR (an answer that could not be
// applied, or a choice a picker refused), OPEN and CLOSE (a dialog appears,
// a modeless one goes), TIP (a tool-tip a hover step showed), UNUSED (an
// answer left at the end), SETTINGS (a file of stored settings the
// plug-in starts from), REPLACED (a file that was there before the run, or
// a link at its name, which a file the run wrote replaced). The controls of
// a property sheet's pages that
// were shown follow the sheet's own. Texts are JSON
// string literals (see JsonQuote); a password never appears, only ***.
//   ANSWER note "Caption" "Text" -> OK
//   DEFAULT question "Caption" "Text" -> No
//   ANSWER password "Caption" "Prompt" -> ***
//   ANSWER messagebox "Caption" "Text" buttons=YesNo -> Yes
//   ANSWER open "Caption" "" filter="A|*.a||" ext="pdf" name="" folder="" flags=0x80200 multi -> ["/a.pdf"]
//   ANSWER folder "Caption" "Prompt" folder="/start" flags=0x8470 -> ["/out"]
//   ERROR open "Caption": answer 3: /in/x.pdf does not exist
//                                            (the answer's place among those given)
//   OPEN dialog 104 "Caption" modal          (dialog 0: one without a template,
//                                            such as the host's progress display)
//   ERROR dialog 104 "Caption": answer 1: step 2: control 1005 is disabled
//   ANSWER dialog 104 "Caption" -> OK        (or DEFAULT ... -> Cancel)
//     1001 "Name:" edit "12"                 (id, label, kind, final value)
//     1002 "Password:" edit ***              (a password field)
//     1003 "Linearize" check 1
//     1004 "Equal" radio 0
//     1005 "Separator:" combo "Blank page"
//       choices ["Blank page", "Text"]       (a combo or list box's entries)
//     1006 "Parts:" list ["a", "b"]          (a multiple-selection list)
//       choices ["a", "b", "c"]
//     4016 "Progress" progress 3 of 0..100
//     1141 "" listview 3 rows ["2 : b.pdf"]  (row count, selected rows' first column;
//       columns ["Name", "Pages"]             then the headings and every row's
//       0: ["1 : a.pdf", "3"]                 cell texts, rows counted from 0)
//       1: ["2 : b.pdf", "5"]
//       2: ["3 : c.pdf", "1"]
//     1200 "" tree 5 items "Document 1/Pages 1-3"   (the selected item's path, or null)
//     1002 "" spin 7 of 1..12
//     1003 "" slider 40 of 0..100
//     12320 "" tab "Email Options"           (the selected tab, or null)
//     1332 "" grid 3x4 selected rows [2]     (rows x columns as the grid
//       0: ["Name", "Pages"]                  counts them, the selection;
//       1: ["a", "3"]                         then every row's cell texts)
//   TIP dialog 143 "Caption" 1026 "Sort input documents in ascending order"
//                                            (a hover step showed a tool-tip)
//   ANSWER menu "Edit... | Delete" -> "Delete"   (a popup menu's item texts, the choice)
//   DEFAULT menu "Edit... | Delete" -> Cancel
//   ERROR menu "Edit... | Delete": answer 2: the menu item "Delete" is disabled
//   OPEN dialog 166 "Caption" modeless
//   ANSWER dialog 166 "Caption" updates=3    (a modeless dialog's answer acted)
//   CLOSE dialog 166 "Caption" -> Cancel     (then its control lines)
//   UNUSED dialog template=104 caption="Split"
//   REPLACED "/out/xDoc.pdf"                 (the run's file took the name)
//   SETTINGS "/cfg/Tolvane/Morvantis/Morvantis.cfs" read
//   SETTINGS "/cfg/Tolvane/Morvantis.ini" absent: defaults
//                                            (a file of stored settings a
//                                            run starts from; or
//                                            "unreadable: defaults")
// A line never holds a line break: texts are escaped. Nor does it hold the
// characters that reorder how text shows (U+202E RIGHT-TO-LEFT OVERRIDE and
// the other bidirectional controls: U+061C, U+200E, U+200F, U+202A to
// U+202E, U+2066 to U+2069): they are written as \u202E, so a name cannot
// show as another on the terminal.
class Transcript {
public:
    static Transcript& Instance();

    // Lines go to standard error (the default).
    void UseStderr();
    // Lines go to the file, created or emptied; false with the reason when
    // it cannot be opened (the sink is then unchanged).
    bool UseFile(const std::string& path, std::string& error);
    // Lines are only kept in memory.
    void UseNothing();

    // Appends one line; a line break inside it is written as the two
    // characters \n (or \r), so one event always stays one line, and a
    // bidirectional control as \uXXXX.
    void Write(const std::string& text);

    // Whether lines are also kept in memory (the default). A program that
    // never reads them back turns this off, so a long run's transcript does
    // not grow in memory; Lines and Text then give only what was kept.
    void KeepLines(bool keep);

    // Every line written since the start or the last Clear.
    std::vector<std::string> Lines() const;
    // The lines as one text, each ended by '\n'.
    std::string Text() const;
    void Clear();

    Transcript(const Transcript&) = delete;
    Transcript& operator=(const Transcript&) = delete;

private:
    Transcript() = default;
    ~Transcript();
    void CloseFile();

    enum class Sink { Stderr, File, Nothing };
    mutable std::mutex m_mutex;
    Sink m_sink = Sink::Stderr;
    std::FILE* m_file = nullptr;
    std::vector<std::string> m_lines;
    bool m_keepLines = true;
};

// A text (a reason made of several lines, say) as one line for the last
// line of a run: its lines trimmed and joined, with a blank after a line
// that ends in ':' and "; " after any other; empty lines dropped, other
// control characters (a tab) as blanks, bidirectional controls as in the
// transcript.
std::string OneLineText(const std::string& text);

}  // namespace win32
