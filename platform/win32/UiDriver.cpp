/*
 * Plays the part of the user: prompts, dialogs and menus are answered from a queue of prepared
 * answers, and each outcome is written to the transcript. Only the front of the queue is ever
 * offered, so a prompt it does not match takes its default and the queue stays as it was. Message
 * boxes arrive through a hook, modal dialogs are worked in a loop until they close, and modeless
 * ones are kept in m_watched and acted on from Pump as their updates are counted. An answer that
 * was taken but cannot be applied is spent and reported through RefuseAnswer, which finds its
 * number in m_lastTaken.
 */
#include "win32/UiDriver.h"

#include "win32/CommandOutcome.h"
#include "win32/FileApi.h"
#include "win32/JsonValue.h"
#include "win32/MessageBoxHook.h"
#include "win32/Transcript.h"
#include "win32/UiAnswersReader.h"

#include <algorithm>
#include <cstdio>

namespace win32 {

namespace {

// The buttons of a message-box set, affirmative first.
std::vector<int> ButtonsOfSet(unsigned set)
{
    // Only the low four bits name the set, so a type of 0x24 is looked up as 0x4. An unknown set
    // counts as a lone OK, which keeps the list non-empty for the callers that use front(). The
    // order matters: Ask presses the first button when the answer names none.
    switch (set & 0xF) {
    case UiSetOkCancel: return {UiOk, UiCancel};
    case UiSetAbortRetryIgnore: return {UiAbort, UiRetry, UiIgnore};
    case UiSetYesNoCancel: return {UiYes, UiNo, UiCancel};
    case UiSetYesNo: return {UiYes, UiNo};
    case UiSetRetryCancel: return {UiRetry, UiCancel};
    case UiSetCancelTryContinue: return {UiCancel, UiTryAgain, UiContinue};
    default: return {UiOk};
    }
}

// Masks and falls back exactly as ButtonsOfSet does, so the transcript names the same set the
// answer was checked against.
const char* SetName(unsigned set)
{
    switch (set & 0xF) {
    case UiSetOkCancel: return "OKCancel";
    case UiSetAbortRetryIgnore: return "AbortRetryIgnore";
    case UiSetYesNoCancel: return "YesNoCancel";
    case UiSetYesNo: return "YesNo";
    case UiSetRetryCancel: return "RetryCancel";
    case UiSetCancelTryContinue: return "CancelTryContinue";
    default: return "OK";
    }
}

// The safe default of a prompt: the choice that changes nothing.
int SafeButton(const UiPrompt& prompt)
{
    // A message box prefers Cancel, then No, then its first button: YesNo gives No, RetryCancel
    // gives Cancel and AbortRetryIgnore gives Abort. Passwords and pickers end in the default case
    // as Cancel.
    switch (prompt.kind) {
    case UiKind::Note: return UiOk;
    case UiKind::Question: return UiNo;
    case UiKind::MessageBox: {
        std::vector<int> set = ButtonsOfSet(prompt.buttons);
        if (std::find(set.begin(), set.end(), UiCancel) != set.end())
            return UiCancel;
        if (std::find(set.begin(), set.end(), UiNo) != set.end())
            return UiNo;
        return set.front();
    }
    default: return UiCancel;
    }
}

// These kinds are answered with paths. Ask, PromptHead and ReplyText all rely on this one test, so
// they agree on which prompts carry a path list.
bool IsPicker(UiKind kind)
{
    return kind == UiKind::OpenFile || kind == UiKind::SaveFile || kind == UiKind::Folder;
}

std::string PathList(const std::vector<std::string>& paths)
{
    std::string out = "[";
    for (size_t i = 0; i < paths.size(); ++i) {
        if (i > 0)
            out += ", ";
        out += JsonQuote(paths[i]);
    }
    return out + "]";
}

// Builds the part shared by the ANSWER and DEFAULT lines of a prompt. A folder picker gets no
// filter, extension or name, since those fields describe files.
std::string PromptHead(const UiPrompt& prompt)
{
    std::string line = std::string(UiKindName(prompt.kind)) + " " + JsonQuote(prompt.caption) +
                       " " + JsonQuote(prompt.text);
    if (prompt.kind == UiKind::MessageBox)
        line += std::string(" buttons=") + SetName(prompt.buttons);
    if (IsPicker(prompt.kind)) {
        // The prefix takes 9 characters, a 32-bit value at most 8 hex digits, and the terminator
        // one more: 18 of the 32 bytes.
        char flags[32];
        std::snprintf(flags, sizeof flags, " flags=0x%x", prompt.flags);
        if (prompt.kind != UiKind::Folder) {
            line += " filter=" + JsonQuote(prompt.filter) + " ext=" + JsonQuote(prompt.defaultExt) +
                    " name=" + JsonQuote(prompt.initialName);
        }
        line += " folder=" + JsonQuote(prompt.initialFolder) + flags;
        if (prompt.multiSelect)
            line += " multi";
    }
    return line;
}

std::string ReplyText(const UiPrompt& prompt, const UiReply& reply)
{
    // The refusing buttons are tested first, so a cancelled password or picker reads as Cancel and
    // not as a masked value or an empty list. An accepted password is written only as ***.
    if (reply.button == UiCancel || reply.button == UiNo || reply.button == UiAbort)
        return UiButtonName(reply.button);
    if (prompt.kind == UiKind::Password)
        return "***";
    if (IsPicker(prompt.kind))
        return PathList(reply.paths);
    return UiButtonName(reply.button);
}

// Leaves out the word "dialog" because RefuseAnswer already puts the kind's name in front;
// DialogHead adds it for the other lines.
std::string DialogWhat(UiDialog& dialog)
{
    return std::to_string(dialog.UiTemplateId()) + " " + JsonQuote(dialog.UiCaption());
}

std::string DialogHead(UiDialog& dialog)
{
    return "dialog " + DialogWhat(dialog);
}

// Every message box of the process (MessageBoxA, AfxMessageBox) is answered
// by the driver from the moment the library is loaded.
const bool kMessageBoxesAnswered = [] {
    // The constant exists for the side effect of its initialiser, which registers the hook. The
    // driver itself is not touched here: Instance() is reached only when a box is shown.
    SetMessageBoxHook([](const MessageBoxRequest& request) {
        UiPrompt prompt;
        prompt.kind = UiKind::MessageBox;
        prompt.caption = request.caption;
        prompt.text = request.text;
        prompt.buttons = request.type & MB_TYPEMASK;
        return UiDriver::Instance().Ask(prompt).button;
    });
    return true;
}();

}  // namespace

UiDriver& UiDriver::Instance()
{
    // Built on the first call, so a message box shown during static initialisation still finds a
    // constructed driver.
    static UiDriver instance;
    return instance;
}

void UiDriver::Push(UiAnswer answer)
{
    // Numbers start at 1 and follow the order of pushing, so "answer 3" in an error is the third
    // one given since the last Clear.
    answer.number = ++m_given;
    m_answers.push_back(std::move(answer));
}

void UiDriver::Clear()
{
    // Dropping m_watched also releases the driver's share of each dialog. m_pumpDepth is not
    // reset; it unwinds with the calls that raised it.
    m_answers.clear();
    m_watched.clear();
    m_given = 0;
    m_lastTaken = 0;
    m_firstRefusal.clear();
}

bool UiDriver::LoadAnswersFile(const std::string& path, std::string& error)
{
    std::string text;
    std::string reason;
    // The reader's own reason is replaced by a fixed message here, while a parse failure below
    // keeps its reason behind the path.
    if (!ReadWholeFile(path, text, reason)) {
        error = path + ": cannot be read";
        return false;
    }
    if (!LoadAnswersText(text, reason)) {
        error = path + ": " + reason;
        return false;
    }
    return true;
}

bool UiDriver::LoadAnswersText(const std::string& text, std::string& error)
{
    // The answers are collected aside and pushed only when the whole text was read, so a faulty
    // text leaves the queue unchanged. Good ones go behind those already waiting.
    std::vector<UiAnswer> answers;
    if (!UiAnswersReader::Read(text, answers, error))
        return false;
    for (auto& a : answers)
        Push(std::move(a));
    return true;
}

bool UiDriver::Matches(const UiAnswer& answer, UiKind kind, const std::string& caption,
                       const std::string& text, int templateId) const
{
    // The kind must be equal; the other fields are filters that match anything when left unset.
    // Caption and text match as case-sensitive substrings, so "Save" accepts the caption "Save
    // As". Dialogs are looked up with an empty text and menus with an empty caption, so an answer
    // that sets that field does not match them.
    if (answer.kind != kind)
        return false;
    if (answer.templateId != UiAnswer::kAnyTemplate && answer.templateId != templateId)
        return false;
    if (!answer.caption.empty() && caption.find(answer.caption) == std::string::npos)
        return false;
    if (!answer.text.empty() && text.find(answer.text) == std::string::npos)
        return false;
    return true;
}

bool UiDriver::TakeFront(UiKind kind, const std::string& caption, const std::string& text,
                         int templateId, UiAnswer& answer)
{
    // No later answer is searched: a front that does not match holds back those behind it, even
    // ones that would fit. This keeps the answers in their given order.
    if (m_answers.empty() || !Matches(m_answers.front(), kind, caption, text, templateId))
        return false;
    answer = std::move(m_answers.front());
    m_answers.pop_front();
    // The number is noted at once because a RefuseAnswer that follows names the answer by it.
    m_lastTaken = answer.number;
    return true;
}

void UiDriver::RefuseAnswer(UiKind kind, const std::string& what, const std::string& reason)
{
    // Relies on m_lastTaken still being the number of the refused answer; ModelessClosing sets it
    // for the length of its call when that is not so.
    const std::string answer = "answer " + std::to_string(m_lastTaken);
    Transcript::Instance().Write("ERROR " + std::string(UiKindName(kind)) + " " + what + ": " + answer +
                                 ": " + reason);
    const std::string refusal =
        answer + " does not apply to " + UiKindName(kind) + " " + what + ": " + reason;
    // Only the first refusal is kept, while each one is reported as bad input.
    if (m_firstRefusal.empty())
        m_firstRefusal = refusal;
    CommandOutcome::Instance().Report(Outcome::BadInput, refusal);
}

UiReply UiDriver::Ask(const UiPrompt& prompt)
{
    UiReply reply;
    UiAnswer answer;
    std::string error;
    if (TakeFront(prompt.kind, prompt.caption, prompt.text, 0, answer)) {
        int button = answer.button;
        // Zero means the answer names no button. A question then gets Yes, a message box the first
        // of its set (Yes for YesNo, Abort for AbortRetryIgnore), and the rest OK.
        if (button == 0) {
            button = prompt.kind == UiKind::Question     ? UiYes
                     : prompt.kind == UiKind::MessageBox ? ButtonsOfSet(prompt.buttons).front()
                                                         : UiOk;
        }
        // For passwords and pickers, Cancel is a valid answer that skips the path checks and
        // copies no value. In a message box it is an ordinary button and must be in the set.
        bool cancel = button == UiCancel && (prompt.kind == UiKind::Password || IsPicker(prompt.kind));
        if (prompt.kind == UiKind::Note && button != UiOk) {
            error = "a note takes only OK";
        } else if (prompt.kind == UiKind::Question && button != UiYes && button != UiNo) {
            error = "a question takes only Yes or No";
        } else if (prompt.kind == UiKind::MessageBox) {
            std::vector<int> set = ButtonsOfSet(prompt.buttons);
            if (std::find(set.begin(), set.end(), button) == set.end())
                error = "the message box has no " + UiButtonName(button) + " button";
        } else if ((prompt.kind == UiKind::Password || IsPicker(prompt.kind)) && !cancel &&
                   button != UiOk) {
            error = "takes only OK or Cancel";
        } else if (IsPicker(prompt.kind) && !cancel) {
            // Reached only for a picker answered with OK. Three paths for a picker without
            // multiSelect give "the picker takes one path, the answer names 3".
            if (answer.paths.empty())
                error = "the answer names no path";
            else if (answer.paths.size() > 1 && !prompt.multiSelect)
                error = "the picker takes one path, the answer names " +
                        std::to_string(answer.paths.size());
        }
        if (error.empty()) {
            reply.answered = true;
            reply.button = button;
            if (!cancel) {
                if (prompt.kind == UiKind::Password)
                    reply.text = answer.value;
                if (IsPicker(prompt.kind))
                    reply.paths = answer.paths;
            }
        } else {
            // The refused answer is not put back. The prompt falls through to its default, so the
            // transcript gets an ERROR line followed by a DEFAULT line.
            RefuseAnswer(prompt.kind, JsonQuote(prompt.caption) + " " + JsonQuote(prompt.text), error);
        }
    }
    if (!reply.answered)
        reply.button = SafeButton(prompt);
    Transcript::Instance().Write(std::string(reply.answered ? "ANSWER " : "DEFAULT ") +
                                 PromptHead(prompt) + " -> " + ReplyText(prompt, reply));
    return reply;
}

bool UiDriver::ApplyDialogAnswer(UiDialog& dialog, const UiAnswer& answer, int updates,
                                 std::string& error)
{
    // A callback replaces steps and button alike, and its result is not used here. ActOnModeless
    // calls callbacks itself, so this branch serves modal dialogs.
    if (answer.callback) {
        answer.callback(dialog, updates);
        dialog.UiPump();
        return true;
    }
    for (size_t i = 0; i < answer.steps.size(); ++i) {
        const UiStep& step = answer.steps[i];
        std::string reason;
        // Checked before each step, because the previous step or its pump may have closed the
        // dialog. Messages count steps from 1.
        if (!dialog.UiIsOpen()) {
            error = "the dialog closed before step " + std::to_string(i + 1);
            return false;
        }
        bool ok = false;
        std::string shown;
        switch (step.kind) {
        case UiStep::Kind::Set: ok = dialog.UiSetValue(step.controlId, step.value, reason); break;
        case UiStep::Kind::Click:
            // A click without cells is aimed at the control as a whole; with cells the whole step
            // goes to UiAct, which needs them to find the place.
            ok = step.cells.empty() ? dialog.UiClick(step.controlId, reason) : dialog.UiAct(step, shown, reason);
            break;
        case UiStep::Kind::DoubleClick:
            ok = step.cells.empty() ? dialog.UiDoubleClick(step.controlId, reason)
                                    : dialog.UiAct(step, shown, reason);
            break;
        default: ok = dialog.UiAct(step, shown, reason); break;
        }
        // The text a hover brought up is its only result, so it is recorded before the pump can
        // change the dialog.
        if (ok && step.kind == UiStep::Kind::Hover) {
            Transcript::Instance().Write("TIP " + DialogHead(dialog) + " " + std::to_string(step.controlId) +
                                         " " + JsonQuote(shown));
        }
        if (!ok) {
            error = "step " + std::to_string(i + 1) + ": " + reason;
            return false;
        }
        dialog.UiPump();
    }
    // An answer without a button leaves the dialog open on purpose: in RunModal the next answer
    // can then carry on with the same dialog.
    if (answer.hasButton) {
        int button = answer.button != 0 ? answer.button : static_cast<int>(UiOk);
        const std::string name = answer.buttonLabel.empty() ? UiButtonName(button) : JsonQuote(answer.buttonLabel);
        if (!dialog.UiIsOpen()) {
            error = "the dialog closed before its button " + name;
            return false;
        }
        // A label takes precedence over a button number. It is looked up after the steps have run,
        // so it is matched against the buttons as they are now; 0 means there is none.
        if (!answer.buttonLabel.empty()) {
            button = dialog.UiButtonWithLabel(answer.buttonLabel);
            if (button == 0) {
                error = "the dialog has no button " + name;
                return false;
            }
        }
        std::string reason;
        if (!dialog.UiClick(button, reason)) {
            error = "button " + name + ": " + reason;
            return false;
        }
        dialog.UiPump();
    }
    return true;
}

void UiDriver::WriteDialogLines(const char* tag, UiDialog& dialog)
{
    Transcript& transcript = Transcript::Instance();
    transcript.Write(std::string(tag) + " " + DialogHead(dialog) + " -> " +
                     UiButtonName(dialog.UiResult()));
    for (const UiControl& c : dialog.UiControls()) {
        // The value of a secret control is masked here, as ReplyText does for passwords.
        transcript.Write("  " + std::to_string(c.id) + " " + JsonQuote(c.label) + " " + c.kind + " " +
                         (c.secret ? std::string("***") : c.value));
        if (c.hasChoices) {
            std::string choices;
            for (const std::string& choice : c.choices)
                choices += (choices.empty() ? "" : ", ") + JsonQuote(choice);
            transcript.Write("    choices [" + choices + "]");
        }
        for (const std::string& line : c.lines)
            transcript.Write("    " + line);
    }
}

int UiDriver::ChooseFromMenu(const std::string& items, const MenuResolver& resolve)
{
    std::string head = "menu " + JsonQuote(items);
    UiAnswer answer;
    // The items travel as the prompt's text. A result of 0 means no command: no answer matched,
    // the answer cancelled, or its choice could not be resolved.
    if (!TakeFront(UiKind::Menu, std::string(), items, 0, answer)) {
        Transcript::Instance().Write("DEFAULT " + head + " -> Cancel");
        return 0;
    }
    if (answer.button == UiCancel) {
        Transcript::Instance().Write("ANSWER " + head + " -> Cancel");
        return 0;
    }
    int command = 0;
    std::string label;
    std::string error;
    // The resolver turns the answer's choice into a command and label, or gives a reason. On
    // failure the menu counts as cancelled, and both an ERROR and a DEFAULT line are written.
    if (!resolve(answer.choice, command, label, error)) {
        RefuseAnswer(UiKind::Menu, JsonQuote(items), error);
        Transcript::Instance().Write("DEFAULT " + head + " -> Cancel");
        return 0;
    }
    Transcript::Instance().Write("ANSWER " + head + " -> " + JsonQuote(label));
    return command;
}

int UiDriver::RunModal(UiDialog& dialog)
{
    Transcript::Instance().Write("OPEN " + DialogHead(dialog) + " modal");
    // Stays CLOSE only if the dialog is no longer open when the loop is first tested.
    const char* tag = "CLOSE";
    // Each round spends one answer, so one may fill a field and the next press OK. The loop ends
    // when the dialog closes, no answer matches, or one is refused.
    while (dialog.UiIsOpen()) {
        UiAnswer answer;
        if (!TakeFront(UiKind::Dialog, dialog.UiCaption(), std::string(), dialog.UiTemplateId(),
                       answer)) {
            dialog.UiClose();
            tag = "DEFAULT";
            break;
        }
        std::string error;
        tag = "ANSWER";
        if (!ApplyDialogAnswer(dialog, answer, 0, error)) {
            RefuseAnswer(UiKind::Dialog, DialogWhat(dialog), error);
            // If the dialog closed while the failing answer was at work, its result stands and the
            // tag stays ANSWER; otherwise it is closed here and marked DEFAULT.
            if (dialog.UiIsOpen()) {
                dialog.UiClose();
                tag = "DEFAULT";
            }
            break;
        }
    }
    // Written after the loop so that the lines show the final result and control values.
    WriteDialogLines(tag, dialog);
    return dialog.UiResult();
}

bool UiDriver::ActOnModeless(UiDialog& dialog, const UiAnswer& answer, int updates)
{
    // The return value means "finished with this dialog". A callback that returns false is called
    // again at the next counted update.
    if (answer.callback)
        return answer.callback(dialog, updates);
    // With afterUpdates at 3, updates 0 to 2 return false and the answer acts at 3; with 0 it acts
    // as soon as a shown dialog opens. It acts once: a refused answer also counts as done and is
    // not retried.
    if (updates < answer.afterUpdates)
        return false;
    std::string error;
    if (ApplyDialogAnswer(dialog, answer, updates, error))
        Transcript::Instance().Write("ANSWER " + DialogHead(dialog) +
                                     " updates=" + std::to_string(updates));
    else
        RefuseAnswer(UiKind::Dialog, DialogWhat(dialog), error);
    return true;
}

// Finds the entry again by address because the action just run may have changed m_watched. If the
// dialog has closed meanwhile, nothing matches and nothing is set.
void UiDriver::SetDone(UiDialog* dialog, bool done)
{
    for (auto& w : m_watched) {
        if (w.dialog.get() == dialog)
            w.done = done;
    }
}

void UiDriver::ModelessOpened(std::shared_ptr<UiDialog> dialog)
{
    if (!dialog)
        return;
    Transcript::Instance().Write("OPEN " + DialogHead(*dialog) + " modeless");
    Watched w;
    w.dialog = dialog;
    w.bound = TakeFront(UiKind::Dialog, dialog->UiCaption(), std::string(), dialog->UiTemplateId(),
                        w.answer);
    // Kept for a refusal at closing time, when other answers may have been taken. It means
    // something only when bound is true.
    w.number = m_lastTaken;
    w.shown = dialog->UiIsShown();
    // Copied out before the entry is moved into the list: the action may open or close dialogs,
    // which can invalidate references into m_watched.
    UiAnswer answer = w.answer;
    bool bound = w.bound;
    bool shown = w.shown;
    m_watched.push_back(std::move(w));
    if (bound && shown) {
        // While the depth is raised, a Pump reached from inside the action returns at once and
        // counts no update. A dialog not yet shown is left for a later Pump.
        ++m_pumpDepth;
        bool done = ActOnModeless(*dialog, answer, 0);
        --m_pumpDepth;
        SetDone(dialog.get(), done);
    }
}

void UiDriver::ModelessClosing(UiDialog& dialog)
{
    auto it = std::find_if(m_watched.begin(), m_watched.end(),
                           [&](const Watched& w) { return w.dialog.get() == &dialog; });
    if (it == m_watched.end())
        return;
    // The watched entry may hold the last reference to the dialog, which is still needed after the
    // erase below.
    std::shared_ptr<UiDialog> keep = it->dialog;
    const bool unanswered = it->bound && !it->done && !it->shown;
    // A display that closes before the updates its answer waits for (a
    // cover page's conversion before the work's own display) leaves the
    // answer to the next prompt it matches, as an answer the prompt did not
    // match would be; it ends as ANSWER, ERROR or UNUSED like any other.
    // (An answer acting right now, whose action closes the display, has
    // reached its updates.)
    const bool notReached = it->bound && !it->done && it->shown && !it->answer.callback &&
                            it->updates < it->answer.afterUpdates;
    // Taken out before the erase destroys the entry. For example, an answer waiting for 5 updates
    // whose display closes after 2 is kept.
    UiAnswer waiting = notReached ? std::move(it->answer) : UiAnswer();
    const int number = it->number;
    m_watched.erase(it);
    WriteDialogLines("CLOSE", dialog);
    // Goes back to the front without Push, so it keeps both its place in the order and its number.
    if (notReached)
        m_answers.push_front(std::move(waiting));
    if (unanswered) {
        // The refusal must name this dialog's answer, not the latest one taken, so the number is
        // swapped in for the call and then restored.
        const int taken = m_lastTaken;
        m_lastTaken = number;
        RefuseAnswer(UiKind::Dialog, DialogWhat(dialog), "the dialog closed without showing");
        m_lastTaken = taken;
    }
}

void UiDriver::Pump()
{
    if (m_pumpDepth > 0)
        return;  // an answer acting right now pumps too; that pass does not count
    ++m_pumpDepth;
    // The pass works on a copy of the list because actions may open or close dialogs. One opened
    // during the pass is first counted in the next; the shared pointers keep closed ones alive
    // until the end.
    std::vector<std::shared_ptr<UiDialog>> dialogs;
    for (const auto& w : m_watched)
        dialogs.push_back(w.dialog);
    for (const auto& dialog : dialogs) {
        // An earlier action of this pass may have closed this dialog.
        auto it = std::find_if(m_watched.begin(), m_watched.end(),
                               [&](const Watched& w) { return w.dialog == dialog; });
        if (it == m_watched.end())
            continue;
        // Hidden and unbound dialogs are counted too, so afterUpdates measures passes since
        // opening, not since showing.
        int updates = ++it->updates;
        const bool showing = dialog->UiIsShown();
        // Once set it stays set; ModelessClosing uses it to tell a dialog that never showed from
        // one that closed early.
        it->shown = it->shown || showing;
        if (!it->bound || it->done || !showing)
            continue;
        UiAnswer answer = it->answer;
        SetDone(dialog.get(), ActOnModeless(*dialog, answer, updates));
    }
    --m_pumpDepth;
}

void UiDriver::ReportUnused()
{
    // Lists only answers still queued; one bound to a watched dialog has left the queue and does
    // not appear.
    for (const auto& a : m_answers)
        Transcript::Instance().Write("UNUSED " + a.Describe());
}

}  // namespace win32
