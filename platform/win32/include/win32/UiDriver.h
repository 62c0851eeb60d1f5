// The UI driver: the one place that answers everything a person would.
#pragma once

#include "win32/UiAnswer.h"
#include "win32/UiDialog.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace win32 {

// Plays the user for the whole process. Prompts (alerts, questions,
// password prompts, message boxes, pickers) go through Ask; modal dialogs
// hand themselves to RunModal once initialised; modeless dialogs report
// their opening and closing, and the message pump calls Pump.
//
// Answers are kept in a queue and consumed in order: a prompt takes the
// answer at the front of the queue when that answer matches it (kind,
// caption, text, template id); otherwise it takes the safe default (OK for
// a note or an OK-only message box, No for a question, Cancel for a
// password prompt, a picker, a dialog or any message box that has Cancel,
// Abort for Abort/Retry/Ignore) and the front answer stays for a later
// prompt. Every prompt and dialog leaves lines in the Transcript.
//
// A modal dialog is answered in rounds: each round takes the next matching
// answer, applies its steps (or runs its callback) and presses its button;
// when the dialog is still open after a round (a refused value, say), the
// next round begins. When no answer matches, the dialog is cancelled and a
// DEFAULT line is written.
//
// An answer that cannot be applied (no such control, a disabled control, a
// read-only cell, an entry a list does not have, a button a prompt does not
// have, a path a picker refuses) is bad input: an ERROR line names the
// answer by its number, the prompt or dialog and the reason; the command in
// hand is reported as given bad input (CommandOutcome), and the refusal is
// kept for the end of the run (FirstRefusal). The dialog is then cancelled
// as above, the prompt takes its safe default.
//
// User-interface thread only. The driver never owns a dialog.
class UiDriver {
public:
    static UiDriver& Instance();

    // Script. Push appends an answer; Clear forgets every answer and every
    // watched modeless dialog.
    void Push(UiAnswer answer);
    void Clear();
    size_t PendingCount() const { return m_answers.size(); }

    // Appends the answers of a JSON answers file (see LoadAnswersText).
    // Returns false with "path: reason" and appends nothing when the file
    // cannot be read or is not a valid answers file.
    bool LoadAnswersFile(const std::string& path, std::string& error);
    // The answers-file format: a JSON list of objects, one per answer:
    //   "kind"     "note" (or "alert") | "question" | "password" | "messagebox" |
    //              "open" | "save" | "folder" | "dialog" | "menu"   (required)
    //   "caption", "text"   texts the prompt's caption / text must contain
    //              (a menu's text is its item texts joined by " | ")
    //   "template" the dialog template id to match (0: a dialog without a
    //              template, shown as "dialog 0": the host's progress display)
    //   "button"   "OK", "Cancel", "Yes", "No", ... or a control id; for a
    //              dialog also a push button's label ("Apply"); null
    //              for a dialog round that presses no button; "Cancel"
    //              dismisses a menu
    //   "value"    a password prompt's entry
    //   "path" / "paths"    a picker's choice
    //   "choice"   a menu's item: "text" (found anywhere), ["Sub", "Item"]
    //              (the path) or {"index": n}
    //   "values"   {"1001": "text", "1002": true, "1003": {"index": 2},
    //               "1004": ["a", "b"], "1005": 7}: control values set in
    //              order (a number sets a spin or slider)
    //   "steps"    applied after "values", in order (see UiStep):
    //              {"set": 1001, "value": "x"}, {"click": 1005},
    //              {"dblclick": 1006}, {"select": 1141, "item": "a.pdf"},
    //              {"select": 1200, "item": ["Document 1", "Pages 1-3"]},
    //              {"expand": 1200, "item": "Document 1"}, {"collapse": ...},
    //              {"activate": 1141, "item": {"index": 2}} (item optional),
    //              {"header": 1141, "column": 1}, {"rclick": 1200} (item
    //              optional), {"key": 1200, "press": "Delete"},
    //              {"menu": ["File", "Open..."]}, {"hover": 1026},
    //              {"drag": 1250, "from": [10, 10], "via": [[40, 30]], "to": [80, 60]}
    //              ("via" optional); a button name may stand for a control id;
    //              on grids (cells [row, column] as the grid counts them):
    //              {"edit": 1333, "cell": [0, 2], "value": "12"},
    //              {"choose": 1333, "cell": [0, 0], "item": "Insert Pages"}
    //              (or {"index": n}), {"click": 1333, "cell": [0, -1]},
    //              {"dblclick": ..., "cell": ...}, {"rclick": ..., "cell": ...},
    //              {"select": 1332, "rows": [1, 3]},
    //              {"select": 1333, "cells": [[0, 2], [1, 2]]},
    //              {"header": 1332, "column": 1}
    //   "after"    for a modeless dialog: act after this many pumps
    //   "comment"  any text, ignored
    // Unknown keys and values of the wrong type are refused with the answer's
    // position ("answer 3: ...").
    //
    //   [
    //     {"kind": "dialog", "template": 104, "values": {"1001": "12", "1004": true},
    //      "button": "OK"},
    //     {"kind": "dialog", "template": 143, "steps": [{"rclick": 1141, "item": "1 : a.pdf"}],
    //      "button": null},
    //     {"kind": "menu", "choice": "Remove"},
    //     {"kind": "question", "text": "start splitting", "button": "Yes"},
    //     {"kind": "dialog", "template": 166, "after": 3, "button": "Cancel"}
    //   ]
    bool LoadAnswersText(const std::string& text, std::string& error);

    // Asks a question of the user. Writes one transcript line.
    UiReply Ask(const UiPrompt& prompt);

    // A popup menu is shown: the front answer, when it is a menu answer
    // whose text occurs in `items` (the item texts joined by " | "), makes
    // the choice. resolve turns the answer's choice into a command id, or
    // refuses it with a reason (no such item, a disabled item, a submenu).
    // Returns the command id, or 0 when the menu is dismissed (no matching
    // answer, Cancel, or a refused choice). Writes one ANSWER or DEFAULT
    // line (after an ERROR line for a refused choice).
    using MenuResolver = std::function<bool(const UiValue& choice, int& command, std::string& label,
                                            std::string& error)>;
    int ChooseFromMenu(const std::string& items, const MenuResolver& resolve);

    // Answers a modal dialog that has finished its initialisation; returns
    // when it has ended, with its result. Writes the transcript lines of the
    // dialog (OPEN first, then ANSWER or DEFAULT with the control values).
    int RunModal(UiDialog& dialog);

    // A modeless dialog was created (after its initialisation): writes its
    // OPEN line and binds the front answer to it when that answer matches.
    // The answer acts only while the dialog shows (one made hidden waits
    // until it is shown); one whose dialog closes without ever showing is
    // refused. The driver keeps a share of the dialog until
    // ModelessClosing, so an answer may destroy the window it acts on.
    void ModelessOpened(std::shared_ptr<UiDialog> dialog);
    // The modeless dialog is being destroyed: writes its CLOSE line with the
    // control values and forgets it.
    void ModelessClosing(UiDialog& dialog);
    // One pass of the message pump: every bound modeless dialog counts an
    // update, and acts when its answer is due. The window layer calls it
    // whenever PeekMessageA with PM_REMOVE finds the queue empty, that is
    // at the end of every pump; the driver's own pumps between the steps of
    // an answer do not count.
    void Pump();

    // Writes an UNUSED line for every answer still queued (end of a run).
    void ReportUnused();

    // The answer taken last could not be applied to the prompt or dialog
    // `what` (its kind and caption, as the transcript shows them): writes
    // the ERROR line and records the refusal (see above). Pickers call it
    // for a choice they refuse.
    void RefuseAnswer(UiKind kind, const std::string& what, const std::string& reason);
    // The first refusal since the start or the last Clear, as one line
    // ("answer 2 does not apply to dialog 104 \"Caption\": ..."); empty when
    // every answer applied.
    std::string FirstRefusal() const { return m_firstRefusal; }

    UiDriver(const UiDriver&) = delete;
    UiDriver& operator=(const UiDriver&) = delete;

private:
    UiDriver() = default;

    struct Watched {
        std::shared_ptr<UiDialog> dialog;
        bool bound = false;
        bool done = false;
        int updates = 0;
        UiAnswer answer;
        int number = 0;     // the answer's number
        bool shown = false;  // the dialog showed while watched
    };

    bool Matches(const UiAnswer& answer, UiKind kind, const std::string& caption,
                 const std::string& text, int templateId) const;
    bool TakeFront(UiKind kind, const std::string& caption, const std::string& text,
                   int templateId, UiAnswer& answer);
    // Applies the steps and the button; false with the reason on failure.
    bool ApplyDialogAnswer(UiDialog& dialog, const UiAnswer& answer, int updates,
                           std::string& error);
    // Runs a modeless dialog's bound answer once; true when it is done.
    bool ActOnModeless(UiDialog& dialog, const UiAnswer& answer, int updates);
    void SetDone(UiDialog* dialog, bool done);
    void WriteDialogLines(const char* tag, UiDialog& dialog);

    std::deque<UiAnswer> m_answers;
    int m_given = 0;      // answers given so far (numbers them)
    int m_lastTaken = 0;  // the number of the answer taken last
    std::string m_firstRefusal;
    std::vector<Watched> m_watched;
    int m_pumpDepth = 0;
};

}  // namespace win32
