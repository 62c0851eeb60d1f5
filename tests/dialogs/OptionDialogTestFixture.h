// What the tests of the split settings dialog's option dialogs share: the
// settings dialog opened over a split command (and a document, when the
// test sets one), a first round that opens an option dialog, the answers
// for the dialogs that opens (JSON, as an answers file holds them), and the
// split command the settings dialog holds afterwards, compared as cabinets
// with the command a case expects.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "SplitDialogTestFixture.h"

class OptionDialogTestFixture : public SplitDialogTestFixture {
protected:
    // The first round of the settings dialog that clicks the button and
    // leaves the dialog open.
    static std::string Click(int button)
    {
        return "{\"kind\": \"dialog\", \"template\": 104, \"steps\": [{\"click\": " + std::to_string(button) +
               "}], \"button\": null}";
    }

    // Opens the settings dialog over the command (and m_pDocument), plays
    // the first round and the answers (JSON objects joined by commas), ends
    // the dialog with m_end and returns the command it then holds (with the
    // output documents stored when it ended with OK).
    CSplitCommand Through(const CSplitCommand& start, const std::string& firstRound, const std::string& answers)
    {
        std::string script = "[" + firstRound;
        if (!answers.empty())
            script += ", " + answers;
        script += ", {\"kind\": \"dialog\", \"template\": 104, \"button\": \"" + m_end + "\"}]";
        std::string error;
        EXPECT_TRUE(Driver().LoadAnswersText(script, error)) << error << "\n" << script;
        return Run(start, m_end == "OK" ? IDOK : IDCANCEL);
    }
    CSplitCommand Through(const CSplitCommand& start, int button, const std::string& answers)
    {
        return Through(start, Click(button), answers);
    }
    // The command as the settings dialog holds it when nothing is changed.
    CSplitCommand Unchanged(const CSplitCommand& start)
    {
        Driver().Push(win32::UiAnswer::Dialog(CDlgSplitSettings::kTemplateId).Button(IDCANCEL));
        return Run(start, IDCANCEL);
    }

    struct Case {
        const char* name;
        std::string answers;
        std::function<void(CSplitCommand&)> expect;
    };
    // Each case: the command equals the unchanged one with the case's
    // changes, and no default was taken for an unanswered prompt.
    void CheckCases(const CSplitCommand& start, const std::string& firstRound, const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            CSplitCommand expected = Unchanged(start);
            c.expect(expected);
            win32::Transcript::Instance().Clear();
            CSplitCommand actual = Through(start, firstRound, c.answers);
            EXPECT_EQ(CommandText(actual), CommandText(expected));
            EXPECT_FALSE(Contains(Log(), "DEFAULT")) << Log();
        }
    }
    void CheckCases(const CSplitCommand& start, int button, const std::vector<Case>& cases)
    {
        CheckCases(start, Click(button), cases);
    }

    struct Refusal {
        const char* name;
        std::string answers;  // the refused round and what it shows
        const char* message;  // as the transcript quotes it
    };
    // Each refused round shows its message and the dialog stays open until
    // a second round cancels it: the command does not change.
    void CheckRefusals(const CSplitCommand& start, const std::string& firstRound, int templateId,
                       const std::vector<Refusal>& refusals)
    {
        const std::string unchanged = CommandText(Unchanged(start));
        for (const Refusal& r : refusals) {
            SCOPED_TRACE(r.name);
            win32::Transcript::Instance().Clear();
            CSplitCommand actual = Through(start, firstRound,
                                           r.answers + ", {\"kind\": \"dialog\", \"template\": " +
                                               std::to_string(templateId) + ", \"button\": \"Cancel\"}");
            EXPECT_TRUE(Contains(Log(), r.message)) << Log();
            EXPECT_TRUE(Contains(Log(), "ANSWER dialog " + std::to_string(templateId))) << Log();
            EXPECT_EQ(CommandText(actual), unchanged);
        }
    }
    void CheckRefusals(const CSplitCommand& start, int button, int templateId, const std::vector<Refusal>& refusals)
    {
        CheckRefusals(start, Click(button), templateId, refusals);
    }

    // A JSON string of the text.
    static std::string Quote(const std::string& text)
    {
        std::string quoted = "\"";
        for (char ch : text) {
            if (ch == '"' || ch == '\\')
                quoted += '\\';
            quoted += ch;
        }
        return quoted + "\"";
    }

    CAcrobatDoc* m_pDocument = nullptr;
    int m_nPages = 0;
    std::string m_end = "Cancel";

private:
    CSplitCommand Run(const CSplitCommand& start, int result)
    {
        CDlgSplitSettings dialog(nullptr);
        dialog.m_pDocument = m_pDocument;
        dialog.m_nPageCount = m_nPages;
        EXPECT_TRUE(Load(dialog, start));
        EXPECT_EQ(dialog.DoModal(), result);
        CSplitCommand command;
        dialog.FillSplitCommand(command);
        return command;
    }
};
