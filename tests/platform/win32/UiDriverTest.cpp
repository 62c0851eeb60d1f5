/*
 * Feeds scripted answers to the UI driver and checks three results together: the reply or dialog
 * state, the number of answers left, and the transcript text. Tests queue answers with Push or
 * load them from JSON, then raise prompts, dialogs or menus that try the answer at the front of
 * the queue. A fake dialog stands in for real windows, and its clicks can call back into the
 * driver for a message box or a nested dialog. Driver and transcript are single shared instances,
 * so the fixture resets them around each test.
 */
#include "win32/CommandOutcome.h"
#include "win32/JsonValue.h"
#include "win32/Transcript.h"
#include "win32/UiDriver.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace win32;

namespace {

// Every test starts with an empty script and an empty transcript kept only
// in memory.
class UiDriverTest : public ::testing::Test {
protected:
    // CommandOutcome is shared too but is not reset here. The test that reads it clears it before
    // each case and once at the end.
    void SetUp() override
    {
        UiDriver::Instance().Clear();
        Transcript::Instance().UseNothing();
        Transcript::Instance().Clear();
    }
    // Runs even when an ASSERT ends a test early, so answers that were never used do not reach the
    // next test.
    void TearDown() override
    {
        UiDriver::Instance().Clear();
        Transcript::Instance().UseStderr();
    }

    // Returns everything written since the last Clear, not just the newest line. Tests that loop
    // over cases clear the transcript in each round, so that a match at position 0 speaks of the
    // current case.
    static std::string Log() { return Transcript::Instance().Text(); }
    static UiDriver& Driver() { return UiDriver::Instance(); }
};

// Leaves the picker fields (filter, extension, flags, multiSelect) at their defaults; tests that
// need them set them on the returned prompt. The fixed caption is the "Morvantis" in the expected
// transcript lines.
UiPrompt Prompt(UiKind kind, std::string text, unsigned buttons = UiSetOk)
{
    UiPrompt p;
    p.kind = kind;
    p.caption = "Morvantis";
    p.text = std::move(text);
    p.buttons = buttons;
    return p;
}

// A dialog with an edit 1001 that OK accepts only when it holds a number up
// to 100 (a refusal asks a message box and leaves it open), a password edit
// 1002, a disabled button 1003, and button 1004 that runs a nested action.
class FakeDialog : public UiDialog {
public:
    // The default template 300 is what UiAnswer::Dialog(300) matches. Tests pass 0 for a dialog
    // that has no template.
    explicit FakeDialog(bool modeless = false, int templateId = 300) : m_modeless(modeless), m_templateId(templateId)
    {
    }

    int UiTemplateId() const override { return m_templateId; }
    std::string UiCaption() const override { return "Fake Settings"; }
    bool UiIsModeless() const override { return m_modeless; }
    bool UiIsOpen() const override { return m_open; }
    int UiResult() const override { return m_result; }
    // The last member marks a control whose value must not be shown: 1002 has it set and appears
    // as *** in the transcript, while 1001 appears with its quoted text. 1003 and 1004 are not
    // listed, so they can be clicked but have no line in the transcript.
    std::vector<UiControl> UiControls() const override
    {
        return {{1001, "edit", JsonQuote(m_text), false},
                {1002, "edit", JsonQuote(m_password), true}};
    }
    // Stores the text without judging it, so "250" is accepted here and refused only when OK is
    // pressed. An unknown id returns false, which the driver reports as a failed step.
    bool UiSetValue(int id, const UiValue& value, std::string& error) override
    {
        if (id == 1001) {
            m_text = value.text;
        } else if (id == 1002) {
            m_password = value.text;
        } else {
            error = "no control " + std::to_string(id);
            return false;
        }
        return true;
    }
    // False means that the click itself could not be made, which ends the answer as an error. A
    // refused OK returns true, because the button was pressed; the caller learns of the refusal
    // from UiIsOpen still being true.
    bool UiClick(int id, std::string& error) override
    {
        // Counted before any check, so a click on the disabled button counts as well.
        ++clicks[id];
        if (id == 1003) {
            error = "control 1003 is disabled";
            return false;
        }
        // The nested action runs to its end inside this click, so whatever it logs comes before
        // the line for this dialog's own closing.
        if (id == 1004 && nested)
            nested();
        if (id == UiOk) {
            // The digit test has to come before std::stoi, which throws on an empty text or on
            // "abc". "250" passes this test and fails the limit below; "25" passes both.
            bool number = !m_text.empty() && m_text.find_first_not_of("0123456789") == std::string::npos;
            if (!number || std::stoi(m_text) > 100) {
                // This prompt draws from the same queue as the dialog, so a script that expects
                // the refusal puts a message box answer between two dialog answers. The reply is
                // ignored: the dialog stays open whatever it says.
                UiDriver::Instance().Ask(Prompt(UiKind::MessageBox, "Enter a number up to 100."));
                return true;
            }
            End(UiOk);
        }
        if (id == UiCancel)
            End(UiCancel);
        return true;
    }
    bool UiDoubleClick(int, std::string& error) override
    {
        error = "nothing to double-click";
        return false;
    }
    // Counted apart from clicks[UiCancel], so a test can tell a dialog the driver closed from one
    // whose Cancel button the script pressed. Both end with the result UiCancel.
    void UiClose() override
    {
        ++cancels;
        End(UiCancel);
    }
    void UiPump() override { ++pumps; }

    // The one place where the dialog closes. UiResult stays 0 until this has run.
    void End(int result)
    {
        m_open = false;
        m_result = result;
    }

    // Reading a button that was never pressed gives 0, because operator[] creates the missing
    // entry with that value.
    std::map<int, int> clicks;
    int cancels = 0;
    int pumps = 0;
    // Empty unless a test sets it; UiClick checks for that, since calling an empty std::function
    // throws.
    std::function<void()> nested;

private:
    bool m_modeless;
    int m_templateId;
    bool m_open = true;
    int m_result = 0;
    std::string m_text;
    std::string m_password;
};

}  // namespace

TEST_F(UiDriverTest, UnansweredPromptsTakeTheSafeDefault)
{
    struct Case {
        UiKind kind;
        unsigned buttons;
        int expected;
        const char* shown;
    };
    // A message box falls back to Cancel if it has that button, otherwise to No or Abort, and to
    // OK only when there is nothing else: Yes/No/Cancel gives Cancel, Yes/No gives No. The other
    // kinds have a fixed default, so a question gives No even though its prompt carries UiSetOk.
    const Case cases[] = {
        {UiKind::Note, UiSetOk, UiOk, "-> OK"},
        {UiKind::Question, UiSetOk, UiNo, "-> No"},
        {UiKind::Password, UiSetOk, UiCancel, "-> Cancel"},
        {UiKind::MessageBox, UiSetOk, UiOk, "-> OK"},
        {UiKind::MessageBox, UiSetOkCancel, UiCancel, "-> Cancel"},
        {UiKind::MessageBox, UiSetYesNo, UiNo, "-> No"},
        {UiKind::MessageBox, UiSetYesNoCancel, UiCancel, "-> Cancel"},
        {UiKind::MessageBox, UiSetAbortRetryIgnore, UiAbort, "-> Abort"},
        {UiKind::MessageBox, UiSetRetryCancel, UiCancel, "-> Cancel"},
        {UiKind::OpenFile, UiSetOk, UiCancel, "-> Cancel"},
        {UiKind::SaveFile, UiSetOk, UiCancel, "-> Cancel"},
        {UiKind::Folder, UiSetOk, UiCancel, "-> Cancel"},
    };
    for (const auto& c : cases) {
        Transcript::Instance().Clear();
        UiReply r = Driver().Ask(Prompt(c.kind, "Go on?", c.buttons));
        EXPECT_EQ(r.button, c.expected) << UiKindName(c.kind) << " " << c.buttons;
        // The button alone cannot tell a default from a scripted answer, since a note gives OK in
        // both cases. This flag can.
        EXPECT_FALSE(r.answered);
        EXPECT_TRUE(r.paths.empty());
        std::string line = Log();
        // Searching backwards from position 0 can only match at the very start, so the result 0
        // means that the line begins with this text.
        EXPECT_EQ(line.rfind(std::string("DEFAULT ") + UiKindName(c.kind) + " \"Morvantis\" \"Go on?\"", 0), 0u)
            << line;
        EXPECT_NE(line.find(c.shown), std::string::npos) << line;
    }
}

TEST_F(UiDriverTest, AnswersAreConsumedInOrderAndAnUnmatchedFrontStaysQueued)
{
    // The text is matched as a part of the prompt's text: "start splitting" fits "Do you want to
    // start splitting the document?" but not "Delete all?".
    Driver().Push(UiAnswer::Question("start splitting").Button(UiYes));
    Driver().Push(UiAnswer::Note());

    // A note arrives first: the front answer is a question, so the note
    // takes its default and the question's answer waits.
    EXPECT_FALSE(Driver().Ask(Prompt(UiKind::Note, "Done.")).answered);
    EXPECT_EQ(Driver().PendingCount(), 2u);
    // A question whose text does not match takes No.
    EXPECT_EQ(Driver().Ask(Prompt(UiKind::Question, "Delete all?")).button, UiNo);
    UiReply yes = Driver().Ask(Prompt(UiKind::Question, "Do you want to start splitting the document?"));
    EXPECT_TRUE(yes.answered);
    EXPECT_EQ(yes.button, UiYes);
    // The first note went unanswered because the question stood in front. With the question
    // answered, the note's answer has moved to the front and is taken.
    EXPECT_TRUE(Driver().Ask(Prompt(UiKind::Note, "Finished.")).answered);
    EXPECT_EQ(Driver().PendingCount(), 0u);
    EXPECT_NE(Log().find("ANSWER question \"Morvantis\" \"Do you want to start splitting the document?\" -> Yes"),
              std::string::npos);
}

// An answer of the right kind is used up even when it asks for something the prompt cannot give.
// That differs from a front answer that does not match, which stays queued.
TEST_F(UiDriverTest, AnswerThatDoesNotFitThePromptIsAnErrorAndTheDefaultHolds)
{
    struct Case {
        UiAnswer answer;
        UiPrompt prompt;
        const char* reason;
    };
    // multiSelect is left at its default, so two paths are one too many for this prompt.
    UiPrompt single = Prompt(UiKind::OpenFile, "Open");
    UiPrompt yesNo = Prompt(UiKind::MessageBox, "Replace?", UiSetYesNo);
    const Case cases[] = {
        {UiAnswer::Note().Button(UiYes), Prompt(UiKind::Note, "x"), "only OK"},
        {UiAnswer::Question().Button(UiCancel), Prompt(UiKind::Question, "x"), "only Yes or No"},
        {UiAnswer::MessageBox().Button(UiOk), yesNo, "no OK button"},
        {UiAnswer::Open({"/a.pdf", "/b.pdf"}), single, "takes one path"},
        {UiAnswer::Open({}), single, "names no path"},
    };
    for (const auto& c : cases) {
        Transcript::Instance().Clear();
        Driver().Push(c.answer);
        UiReply r = Driver().Ask(c.prompt);
        EXPECT_FALSE(r.answered) << c.reason;
        EXPECT_TRUE(r.paths.empty());
        std::string log = Log();
        EXPECT_EQ(log.rfind("ERROR ", 0), 0u) << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
        // The leading line break makes sure that DEFAULT starts a line of its own after the ERROR
        // line.
        EXPECT_NE(log.find("\nDEFAULT "), std::string::npos) << log;
        EXPECT_EQ(Driver().PendingCount(), 0u);
    }
}

TEST_F(UiDriverTest, PickersReturnPathsAndRecordTheirSettings)
{
    UiPrompt open = Prompt(UiKind::OpenFile, "Select Files");
    open.filter = "PDF Documents (*.pdf)|*.pdf|All Files (*.*)|*.*||";
    open.defaultExt = "pdf";
    // Shown in hexadecimal in the transcript, as flags=0x80200.
    open.flags = 0x80200;
    open.multiSelect = true;
    Driver().Push(UiAnswer::Open({"/in/a.pdf", "/in/b c.pdf"}));
    UiReply r = Driver().Ask(open);
    ASSERT_TRUE(r.answered);
    // The answer named paths but no button; that stands for OK.
    EXPECT_EQ(r.button, UiOk);
    EXPECT_EQ(r.paths, (std::vector<std::string>{"/in/a.pdf", "/in/b c.pdf"}));
    EXPECT_EQ(Log(),
              "ANSWER open \"Morvantis\" \"Select Files\" filter=\"PDF Documents (*.pdf)|*.pdf|All "
              "Files (*.*)|*.*||\" ext=\"pdf\" name=\"\" folder=\"\" flags=0x80200 multi -> "
              "[\"/in/a.pdf\", \"/in/b c.pdf\"]\n");

    // The button wins over the path: the reply counts as answered, yet it carries no path.
    Driver().Push(UiAnswer::Folder("/out").Button(UiCancel));
    UiReply cancelled = Driver().Ask(Prompt(UiKind::Folder, "Output Folder"));
    EXPECT_TRUE(cancelled.answered);
    EXPECT_EQ(cancelled.button, UiCancel);
    EXPECT_TRUE(cancelled.paths.empty());
}

TEST_F(UiDriverTest, PasswordReachesTheCallerButNeverTheTranscript)
{
    Driver().Push(UiAnswer::Password().Value("s3cret-pw"));
    UiReply r = Driver().Ask(Prompt(UiKind::Password, "Enter the password"));
    EXPECT_EQ(r.button, UiOk);
    EXPECT_EQ(r.text, "s3cret-pw");
    EXPECT_NE(Log().find("-> ***"), std::string::npos);

    FakeDialog dialog;
    // No button is named, so OK is pressed once the values are set. The 7 is needed for the dialog
    // to accept that OK and close.
    Driver().Push(UiAnswer::Dialog(300).Set(1001, "7").Set(1002, "s3cret-pw"));
    EXPECT_EQ(Driver().RunModal(dialog), UiOk);
    EXPECT_NE(Log().find("  1002 \"\" edit ***"), std::string::npos);
    // The log still holds the password prompt from above as well as the dialog, so this one search
    // covers both ways a password is entered.
    EXPECT_EQ(Log().find("s3cret"), std::string::npos) << Log();
}

TEST_F(UiDriverTest, ModalDialogRefusedValueKeepsItOpenForTheNextRound)
{
    FakeDialog dialog;
    // Round one sets 250 and presses OK; the dialog asks its message box, which takes the second
    // answer, and stays open. Round two sets 25 and presses OK again, which closes it. That makes
    // two clicks on OK and an empty queue.
    Driver().Push(UiAnswer::Dialog(300).Set(1001, "250"));
    Driver().Push(UiAnswer::MessageBox("up to 100"));
    Driver().Push(UiAnswer::Dialog(300).Set(1001, "25"));
    EXPECT_EQ(Driver().RunModal(dialog), UiOk);
    EXPECT_EQ(dialog.clicks[UiOk], 2);
    EXPECT_EQ(Driver().PendingCount(), 0u);
    // The refused round has no ANSWER line of its own. The single one is written for the round
    // that closed the dialog and shows the values held at that moment.
    EXPECT_EQ(Log(),
              "OPEN dialog 300 \"Fake Settings\" modal\n"
              "ANSWER messagebox \"Morvantis\" \"Enter a number up to 100.\" buttons=OK -> OK\n"
              "ANSWER dialog 300 \"Fake Settings\" -> OK\n"
              "  1001 \"\" edit \"25\"\n"
              "  1002 \"\" edit ***\n");
}

TEST_F(UiDriverTest, ModalDialogWithoutAnswerIsCancelled)
{
    // With no answer that fits, a modal dialog is closed through UiClose rather than left waiting,
    // since nobody is there to end its loop.
    FakeDialog dialog;
    Driver().Push(UiAnswer::Note());  // not for a dialog: stays queued
    EXPECT_EQ(Driver().RunModal(dialog), UiCancel);
    EXPECT_EQ(dialog.cancels, 1);
    EXPECT_NE(Log().find("DEFAULT dialog 300 \"Fake Settings\" -> Cancel"), std::string::npos);
    EXPECT_EQ(Driver().PendingCount(), 1u);

    // Refused again and nothing more scripted: cancelled after the round.
    FakeDialog refused;
    // Drops the note that is still waiting; it would otherwise stand in front of the dialog's
    // answer and block it.
    Driver().Clear();
    // "abc" fails the digit test, and the message box that follows takes its default OK. The
    // dialog is then still open with an empty queue, so the driver cancels it.
    Driver().Push(UiAnswer::Dialog(300).Set(1001, "abc"));
    EXPECT_EQ(Driver().RunModal(refused), UiCancel);
    EXPECT_EQ(refused.cancels, 1);
}

TEST_F(UiDriverTest, AnswerThatCannotBeAppliedCancelsTheDialog)
{
    struct Case {
        UiAnswer answer;
        const char* reason;
    };
    // Steps count from 1 in the order they are chained: Set(1001) is step 1 and Click(1003) step
    // 2. In the last case step 2 closes the dialog, so step 3 has nothing left to act on.
    const Case cases[] = {
        {UiAnswer::Dialog(300).Set(1999, "x"), "step 1: no control 1999"},
        {UiAnswer::Dialog(300).Set(1001, "5").Click(1003), "step 2: control 1003 is disabled"},
        {UiAnswer::Dialog(300).Set(1001, "5").Click(UiCancel).Click(1004),
         "the dialog closed before step 3"},
    };
    for (const auto& c : cases) {
        Transcript::Instance().Clear();
        CommandOutcome::Instance().Clear();
        // Also restarts the numbering of answers and forgets the first refusal. Without it the
        // later cases would neither report "answer 2" nor see their own reason in FirstRefusal.
        Driver().Clear();
        FakeDialog dialog;
        UiPrompt note;
        note.text = "unrelated";
        // Given and used up before the answer under test, which shows that the number in the
        // message counts the answers given and not the places left in the queue: the failing
        // answer is at the front by then and is still called 2.
        Driver().Push(UiAnswer::Note("unrelated"));
        Driver().Ask(note);
        Driver().Push(c.answer);
        EXPECT_EQ(Driver().RunModal(dialog), UiCancel) << c.reason;
        std::string log = Log();
        // The line names the answer (the second given), the dialog and the reason.
        EXPECT_NE(log.find("ERROR dialog 300 \"Fake Settings\": answer 2: " + std::string(c.reason)), std::string::npos)
            << log;
        EXPECT_EQ(dialog.clicks[UiOk], 0) << "OK must never be pressed after a failed step";
        // The command in hand was given bad input, and the run keeps the refusal.
        const OutcomeRecord outcome = CommandOutcome::Instance().Peek();
        EXPECT_EQ(outcome.outcome, Outcome::BadInput);
        EXPECT_EQ(outcome.reason, "answer 2 does not apply to dialog 300 \"Fake Settings\": " + std::string(c.reason));
        EXPECT_EQ(Driver().FirstRefusal(), outcome.reason);
    }
    CommandOutcome::Instance().Clear();
}

TEST_F(UiDriverTest, NestedModalDialogTakesTheNextAnswer)
{
    FakeDialog outer;
    FakeDialog inner;
    int innerResult = 0;
    // Called from the outer dialog's click on 1004, so the inner RunModal starts and ends while
    // the outer answer is only partly carried out.
    outer.nested = [&] { innerResult = UiDriver::Instance().RunModal(inner); };
    // The outer answer is already in use when the inner dialog opens, so the inner one gets the
    // second answer. The outer then goes on with its OK.
    Driver().Push(UiAnswer::Dialog(300).Set(1001, "1").Click(1004).Button(UiOk));
    Driver().Push(UiAnswer::Dialog(300).Set(1001, "2").Button(UiCancel));
    EXPECT_EQ(Driver().RunModal(outer), UiOk);
    EXPECT_EQ(innerResult, UiCancel);
    std::string log = Log();
    // Both dialogs share template and caption, so the value of 1001 and the closing button are
    // what tell their lines apart.
    size_t innerEnd = log.find("ANSWER dialog 300 \"Fake Settings\" -> Cancel\n  1001 \"\" edit \"2\"");
    size_t outerEnd = log.find("ANSWER dialog 300 \"Fake Settings\" -> OK\n  1001 \"\" edit \"1\"");
    ASSERT_NE(innerEnd, std::string::npos) << log;
    ASSERT_NE(outerEnd, std::string::npos) << log;
    EXPECT_LT(innerEnd, outerEnd);
}

TEST_F(UiDriverTest, ModelessDialogActsAfterTheGivenNumberOfPumps)
{
    auto shared = std::make_shared<FakeDialog>(true);
    FakeDialog& progress = *shared;
    // The button is pressed on the third Pump: the dialog is still open after two and closed after
    // three.
    Driver().Push(UiAnswer::Dialog(300).After(3).Button(UiCancel));
    Driver().ModelessOpened(shared);
    Driver().Pump();
    Driver().Pump();
    EXPECT_TRUE(progress.UiIsOpen());
    Driver().Pump();
    EXPECT_FALSE(progress.UiIsOpen());
    EXPECT_EQ(progress.UiResult(), UiCancel);
    Driver().Pump();  // done: nothing more happens
    EXPECT_EQ(progress.clicks[UiCancel], 1);
    // Told by the dialog's owner, not by the click: this is where the CLOSE line with the result
    // comes from.
    Driver().ModelessClosing(progress);
    std::string log = Log();
    EXPECT_NE(log.find("OPEN dialog 300 \"Fake Settings\" modeless\n"
                       "ANSWER dialog 300 \"Fake Settings\" updates=3\n"
                       "CLOSE dialog 300 \"Fake Settings\" -> Cancel\n"),
              std::string::npos)
        << log;

    // Without an answer a modeless dialog is left alone.
    auto quietShared = std::make_shared<FakeDialog>(true);
    FakeDialog& quiet = *quietShared;
    Driver().ModelessOpened(quietShared);
    // A modal dialog without an answer is cancelled, but a modeless one does not hold up the
    // program, so it stays open however often it is pumped.
    for (int i = 0; i < 10; ++i)
        Driver().Pump();
    EXPECT_TRUE(quiet.UiIsOpen());
    EXPECT_EQ(quiet.cancels, 0);
    Driver().ModelessClosing(quiet);
}

// A display that closes before the updates its answer waits for (the
// cover page's conversion before the work's display) leaves the answer to
// the next display; with none, the answer is reported unused.
TEST_F(UiDriverTest, AnAnswerWhoseDisplayClosesBeforeItsUpdatesWaitsForTheNext)
{
    Driver().Push(UiAnswer::Dialog(0).After(3).Button(UiCancel));
    auto cover = std::make_shared<FakeDialog>(true, 0);
    Driver().ModelessOpened(cover);
    // Two pumps are one short of the three the answer waits for, so Cancel is not pressed on this
    // display.
    Driver().Pump();
    Driver().Pump();
    EXPECT_TRUE(cover->UiIsOpen());
    Driver().ModelessClosing(*cover);
    EXPECT_EQ(Driver().PendingCount(), 1u);

    auto work = std::make_shared<FakeDialog>(true, 0);
    Driver().ModelessOpened(work);
    // The count starts again for each display. The two pumps of the first one do not carry over,
    // and it takes three more to press Cancel.
    for (int i = 0; i < 3; ++i)
        Driver().Pump();
    EXPECT_FALSE(work->UiIsOpen());
    EXPECT_EQ(work->UiResult(), UiCancel);
    EXPECT_EQ(cover->clicks[UiCancel], 0);
    Driver().ModelessClosing(*work);
    EXPECT_EQ(Driver().PendingCount(), 0u);
    const std::string log = Log();
    // The first and the last match are the same, so ANSWER appears no more than once: the display
    // that closed early left no such line.
    EXPECT_EQ(log.find("ANSWER"), log.rfind("ANSWER")) << log;
    EXPECT_NE(log.find("OPEN dialog 0 \"Fake Settings\" modeless\nANSWER dialog 0 \"Fake Settings\" updates=3\n"),
              std::string::npos)
        << log;

    Driver().Push(UiAnswer::Dialog(0).After(5).Button(UiCancel));
    auto last = std::make_shared<FakeDialog>(true, 0);
    Driver().ModelessOpened(last);
    Driver().Pump();
    Driver().ModelessClosing(*last);
    Driver().ReportUnused();
    EXPECT_NE(Log().find("UNUSED dialog template=0"), std::string::npos) << Log();
}

TEST_F(UiDriverTest, TemplateZeroAnswersADialogShownAsDialogZero)
{
    // The transcript shows a dialog without a template (the host's
    // progress display) as "dialog 0"; an answer for template 0 takes it
    // and no other dialog, and one without a template takes any.
    std::string error;
    ASSERT_TRUE(Driver().LoadAnswersText(R"([{"kind": "dialog", "template": 0, "after": 1, "button": "Cancel"},
                                             {"kind": "dialog", "button": "Cancel"}])",
                                         error))
        << error;
    // Opened first, but with template 300, so the front answer for template 0 passes it by and
    // waits for the next dialog.
    auto other = std::make_shared<FakeDialog>(true, 300);
    Driver().ModelessOpened(other);
    auto progress = std::make_shared<FakeDialog>(true, 0);
    Driver().ModelessOpened(progress);
    Driver().Pump();
    // The second answer names no template and would fit this dialog too, yet it is still open
    // after the pump, and that answer is left for the modal dialog below.
    EXPECT_TRUE(other->UiIsOpen());
    EXPECT_FALSE(progress->UiIsOpen());
    Driver().ModelessClosing(*progress);
    Driver().ModelessClosing(*other);
    FakeDialog any;
    Driver().RunModal(any);
    EXPECT_EQ(any.UiResult(), UiCancel);
    EXPECT_EQ(Driver().PendingCount(), 0u);
    EXPECT_NE(Log().find("OPEN dialog 0 \"Fake Settings\" modeless\nANSWER dialog 0 \"Fake Settings\" updates=1\n"),
              std::string::npos)
        << Log();
    EXPECT_NE(Log().find("ANSWER dialog 300 \"Fake Settings\" -> Cancel\n"), std::string::npos) << Log();
    // An unused answer says which template it waits for.
    Driver().Push(UiAnswer::Dialog(0));
    Driver().ReportUnused();
    EXPECT_NE(Log().find("UNUSED dialog template=0\n"), std::string::npos) << Log();
}

TEST_F(UiDriverTest, ModelessCallbackRunsUntilItIsDone)
{
    auto shared = std::make_shared<FakeDialog>(true);
    FakeDialog& progress = *shared;
    std::vector<int> seen;
    // The callback gets the number of updates so far, counted from 0, and is called again until it
    // returns true. It closes the dialog itself; here that happens at 2, so five pumps give only
    // the calls 0, 1 and 2.
    Driver().Push(UiAnswer::Dialog(300).Callback([&](UiDialog& d, int updates) {
        seen.push_back(updates);
        if (updates < 2)
            return false;
        std::string error;
        d.UiClick(UiCancel, error);
        return true;
    }));
    Driver().ModelessOpened(shared);
    for (int i = 0; i < 5; ++i)
        Driver().Pump();
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(progress.UiIsOpen());
    Driver().ModelessClosing(progress);
}

TEST_F(UiDriverTest, AnswersFileDrivesEveryKind)
{
    testsupport::TempDir dir;
    // The two dialog answers serve one dialog in two rounds. The first sets 250 and, with a null
    // button, presses nothing, so the value is not refused and the dialog stays open; the second
    // puts 42 in its place and presses OK. "IDNO" is accepted as another name for No.
    testsupport::WriteFile(dir.File("answers.json"), R"([
      {"kind": "question", "text": "splitting", "button": "Yes", "comment": "go"},
      {"kind": "password", "value": "pw"},
      {"kind": "open", "paths": ["/a.pdf", "/b.pdf"]},
      {"kind": "save", "path": "/out.pdf"},
      {"kind": "messagebox", "button": "IDNO"},
      {"kind": "dialog", "template": 300, "values": {"1001": 250}, "button": null},
      {"kind": "dialog", "template": 300, "steps": [{"set": 1001, "value": "42"}], "button": "OK"},
      {"kind": "alert", "text": "done"}
    ])");
    std::string error;
    ASSERT_TRUE(Driver().LoadAnswersFile(dir.File("answers.json"), error)) << error;
    EXPECT_EQ(Driver().PendingCount(), 8u);

    EXPECT_EQ(Driver().Ask(Prompt(UiKind::Question, "Start splitting?")).button, UiYes);
    EXPECT_EQ(Driver().Ask(Prompt(UiKind::Password, "Password")).text, "pw");
    UiPrompt open = Prompt(UiKind::OpenFile, "Open");
    // Needed for the answer with two paths; a prompt for a single file would refuse it.
    open.multiSelect = true;
    EXPECT_EQ(Driver().Ask(open).paths.size(), 2u);
    EXPECT_EQ(Driver().Ask(Prompt(UiKind::SaveFile, "Save")).paths,
              std::vector<std::string>{"/out.pdf"});
    EXPECT_EQ(Driver().Ask(Prompt(UiKind::MessageBox, "Replace?", UiSetYesNo)).button, UiNo);
    FakeDialog dialog;
    EXPECT_EQ(Driver().RunModal(dialog), UiOk);
    EXPECT_EQ(dialog.clicks[UiOk], 1);  // the first round pressed nothing
    EXPECT_NE(Log().find("  1001 \"\" edit \"42\""), std::string::npos);
    // An alert is the host's note.
    EXPECT_TRUE(Driver().Ask(Prompt(UiKind::Note, "All done")).answered);
    EXPECT_EQ(Driver().PendingCount(), 0u);
}

// Records the steps beyond set, click and double-click as the dialog gets them.
class StepDialog : public FakeDialog {
public:
    bool UiAct(const UiStep& step, std::string& shown, std::string& error) override
    {
        steps.push_back(step);
        // The quotes inside the tip check that the transcript escapes them: they come out as \" in
        // the TIP line.
        if (step.kind == UiStep::Kind::Hover)
            shown = "a \"tip\"";
        if (step.kind == UiStep::Kind::Key && step.key == "Nope") {
            error = "no key named \"Nope\"";
            return false;
        }
        return true;
    }
    std::vector<UiStep> steps;
};

TEST_F(UiDriverTest, AnswersFileStepsForRichControlsAndMenus)
{
    std::string error;
    ASSERT_TRUE(Driver().LoadAnswersText(R"([
      {"kind": "dialog", "template": 300, "values": {"1001": 7}, "steps": [
        {"select": 1141, "item": "b.pdf"},
        {"item": ["Document 1", "Pages 1-3"], "expand": 1200},
        {"collapse": 1200, "item": {"index": 0}},
        {"activate": 1141},
        {"activate": 1141, "item": "c.pdf"},
        {"header": 1141, "column": 1},
        {"rclick": 1200},
        {"key": 1200, "press": "Delete"},
        {"menu": ["File", "Export..."]},
        {"drag": 1250, "from": [10, 20], "via": [[30, 40]], "to": [50, 60]},
        {"hover": "OK"}], "button": "Cancel"},
      {"kind": "menu", "text": "Remove", "choice": "Remove Selected Document"},
      {"kind": "menu", "button": "Cancel"}
    ])", error)) << error;

    StepDialog dialog;
    EXPECT_EQ(Driver().RunModal(dialog), UiCancel);
    // Eleven entries for the eleven steps. The "values" part is applied through UiSetValue and
    // does not show up here.
    ASSERT_EQ(dialog.steps.size(), 11u);
    const auto& st = dialog.steps;
    EXPECT_EQ(st[0].kind, UiStep::Kind::Select);
    EXPECT_EQ(st[0].controlId, 1141);
    EXPECT_EQ(st[0].value.text, "b.pdf");
    // In the script this step names its item before "expand", so the order of keys within a step
    // does not matter.
    EXPECT_EQ(st[1].kind, UiStep::Kind::Expand);
    // A list names an item by its path from the top, one text for each level. An object with
    // "index" picks it by position instead, as in the next step.
    EXPECT_EQ(st[1].value.texts, (std::vector<std::string>{"Document 1", "Pages 1-3"}));
    EXPECT_EQ(st[2].value.kind, UiValue::Kind::Index);
    // Tells a step that names no item from one that does, since both kinds of activate are
    // allowed.
    EXPECT_FALSE(st[3].hasItem);
    EXPECT_TRUE(st[4].hasItem);
    EXPECT_EQ(st[5].column, 1);
    EXPECT_EQ(st[6].kind, UiStep::Kind::RightClick);
    EXPECT_EQ(st[7].key, "Delete");
    EXPECT_EQ(st[8].kind, UiStep::Kind::Menu);
    EXPECT_EQ(st[8].value.texts.back(), "Export...");
    // The points run from start through the stops to the end: (10,20), (30,40), (50,60). Index 1
    // is therefore the stop and index 2 the end.
    ASSERT_EQ(st[9].points.size(), 3u);
    EXPECT_EQ(st[9].points[1].x, 30);
    EXPECT_EQ(st[9].points[2].y, 60);
    // A button can be given by name where a control id is expected; "OK" is turned into its id,
    // which the TIP line shows as 1.
    EXPECT_EQ(st[10].controlId, UiOk);
    EXPECT_NE(Log().find("TIP dialog 300 \"Fake Settings\" 1 \"a \\\"tip\\\"\"\n"), std::string::npos) << Log();

    // Menu answers: the text matches the items shown; the resolver turns the
    // choice into a command or refuses it.
    std::string seen;
    // The driver only picks the answer. This callback turns the choice into a command, which
    // ChooseFromMenu returns, so 77 comes back unchanged.
    auto resolve = [&](const UiValue& choice, int& command, std::string& label, std::string&) {
        seen = choice.text;
        command = 77;
        label = choice.text;
        return true;
    };
    EXPECT_EQ(Driver().ChooseFromMenu("Properties... | Remove Selected Document", resolve), 77);
    EXPECT_EQ(seen, "Remove Selected Document");
    // This answer has no text and so fits any menu; its Cancel gives 0, the value for no command.
    EXPECT_EQ(Driver().ChooseFromMenu("Properties...", resolve), 0);
    EXPECT_NE(Log().find("ANSWER menu \"Properties...\" -> Cancel\n"), std::string::npos) << Log();
    // The queue is empty now. The result is again 0, so only DEFAULT in place of ANSWER in the
    // transcript shows the difference.
    EXPECT_EQ(Driver().ChooseFromMenu("Properties...", resolve), 0);
    EXPECT_NE(Log().find("DEFAULT menu \"Properties...\" -> Cancel\n"), std::string::npos) << Log();
}

TEST_F(UiDriverTest, RefusedMenuChoiceIsAnErrorAndDismissesTheMenu)
{
    Driver().Push(UiAnswer::Menu("Remove"));
    // A false return from the callback counts as a bad answer: its error text is logged with the
    // answer's number, then the menu is dismissed as if nothing had been scripted.
    int result = Driver().ChooseFromMenu("Properties... | Remove",
                                         [](const UiValue&, int&, std::string&, std::string& error) {
                                             error = "the menu item \"Remove\" is disabled";
                                             return false;
                                         });
    EXPECT_EQ(result, 0);
    EXPECT_NE(Log().find("ERROR menu \"Properties... | Remove\": answer 1: the menu item \"Remove\" is disabled\n"
                         "DEFAULT menu \"Properties... | Remove\" -> Cancel\n"),
              std::string::npos)
        << Log();
}

TEST_F(UiDriverTest, AnswersFileErrorsNameTheAnswerAndLoadNothing)
{
    struct Case {
        const char* text;
        const char* reason;
    };
    // Answers and steps are numbered from 1. In the second case the first answer is valid, but the
    // list is loaded as a whole or not at all, so nothing is queued. The last text breaks off
    // after 18 characters, so the error points to column 19, just past its end.
    const Case cases[] = {
        {"{}", "a JSON list"},
        {"[{\"kind\": \"note\"}, {\"kind\": \"poke\"}]", "answer 2: \"kind\" is one of"},
        {"[{\"kind\": \"note\", \"buton\": \"OK\"}]", "answer 1: \"buton\" is not a key of a note"},
        {"[{\"kind\": \"note\", \"value\": \"x\"}]", "\"value\" is not a key of a note"},
        {"[{\"kind\": \"save\", \"paths\": [\"/a\"]}]", "\"paths\" is not a key of a save"},
        {"[{\"kind\": \"open\", \"path\": \"/a\", \"paths\": [\"/b\"]}]", "not both"},
        {"[{\"kind\": \"question\", \"button\": \"Maybe\"}]", "\"button\" has a value of the wrong kind"},
        {"[{\"kind\": \"dialog\", \"values\": {\"x1\": 1}}]", "\"x1\" is not a control id"},
        {"[{\"kind\": \"dialog\", \"values\": {\"1\": null}}]", "control 1: a control value is"},
        {"[{\"kind\": \"dialog\", \"steps\": [{\"poke\": 1}]}]", "step 1: a step is"},
        {"[{\"kind\": \"dialog\", \"template\": -4}]", "\"template\" has a value"},
        {"[{\"kind\": \"dialog\", \"button\": \"\"}]", "\"button\" has a value"},
        {"[{\"kind\": \"dialog\", \"steps\": [{\"select\": 1}]}]", "step 1: a step is"},
        {"[{\"kind\": \"dialog\", \"steps\": [{\"select\": 1, \"item\": true}]}]", "step 1: an item is"},
        {"[{\"kind\": \"dialog\", \"steps\": [{\"header\": 1, \"column\": \"a\"}]}]", "step 1: a step is"},
        {"[{\"kind\": \"dialog\", \"steps\": [{\"drag\": 1, \"from\": [1]}]}]", "step 1: a step is"},
        {"[{\"kind\": \"dialog\", \"steps\": [{\"hover\": 1, \"item\": \"x\"}]}]", "step 1: a step is"},
        // Grid steps: a cell is [row, column]; a selection names one kind of thing.
        {"[{\"kind\": \"dialog\", \"steps\": [{\"edit\": 1, \"cell\": [1], \"value\": \"x\"}]}]", "step 1: a step is"},
        {"[{\"kind\": \"dialog\", \"steps\": [{\"edit\": 1, \"cell\": [1, 2], \"value\": true}]}]", "step 1: a step is"},
        {"[{\"kind\": \"dialog\", \"steps\": [{\"choose\": 1, \"cell\": [1, 2]}]}]", "step 1: a step is"},
        {"[{\"kind\": \"dialog\", \"steps\": [{\"select\": 1, \"rows\": [1], \"item\": \"a\"}]}]", "step 1: a step is"},
        {"[{\"kind\": \"dialog\", \"steps\": [{\"select\": 1, \"cells\": [[1, \"a\"]]}]}]", "step 1: a step is"},
        {"[{\"kind\": \"dialog\", \"steps\": [{\"rclick\": 1, \"cell\": [0, 0], \"item\": \"a\"}]}]", "step 1: a step is"},
        {"[{\"kind\": \"menu\"}]", "answer 1: a menu answer names its \"choice\""},
        {"[{\"kind\": \"menu\", \"choice\": 3}]", "\"choice\": an item is"},
        {"[{\"kind\": \"dialog\"", "line 1, column 19"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Driver().LoadAnswersText(c.text, error)) << c.text;
        // Only a part of the message is compared, which leaves the wording around it free to
        // change.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
        EXPECT_EQ(Driver().PendingCount(), 0u) << c.text;
    }
    std::string error;
    EXPECT_FALSE(Driver().LoadAnswersFile("/nonexistent/answers.json", error));
    // The message has to name the file, since the caller gets no other hint of which one failed to
    // load.
    EXPECT_NE(error.find("/nonexistent/answers.json"), std::string::npos);
}

TEST_F(UiDriverTest, UnusedAnswersAreReported)
{
    Driver().Push(UiAnswer::Dialog(104).Caption("Split"));
    Driver().ReportUnused();
    // Compares the whole log, so an unused answer gives exactly one line, listing the template and
    // caption it was waiting for.
    EXPECT_EQ(Log(), "UNUSED dialog template=104 caption=\"Split\"\n");
}
