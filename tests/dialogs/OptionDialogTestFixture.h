// What the tests of the split settings dialog's option dialogs share: the
// settings dialog opened over a split command (and a document, when the
// test sets one), a first round that opens an option dialog, the answers
// for the dialogs that opens (JSON, as an answers file holds them), and the
// split command the settings dialog holds afterwards, compared as cabinets
// with the command a case expects.
#pragma once

#include <algorithm>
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
            // OK without secure outputs grants everything.
            if (m_end == "OK" && !expected.m_Settings.m_SecuritySettings.m_bPasswordProtect)
                expected.m_Settings.m_SecuritySettings.AllowAll();
            c.expect(expected);
            win32::Transcript::Instance().Clear();
            CSplitCommand actual = Through(start, firstRound, c.answers);
            ExpectSameCommand(actual, expected);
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
    // a second round cancels it; then the settings dialog is cancelled too
    // and the command has not changed.
    void CheckRefusals(const CSplitCommand& start, const std::string& firstRound, int templateId,
                       const std::vector<Refusal>& refusals)
    {
        const std::string end = m_end;
        m_end = "Cancel";
        const std::string unchanged = CommandText(Unchanged(start));
        for (const Refusal& r : refusals) {
            SCOPED_TRACE(r.name);
            win32::Transcript::Instance().Clear();
            CSplitCommand actual = Through(start, firstRound,
                                           r.answers + ", {\"kind\": \"dialog\", \"template\": " +
                                               std::to_string(templateId) + ", \"button\": \"Cancel\"}");
            EXPECT_TRUE(Contains(Log(), r.message)) << Log();
            EXPECT_TRUE(Contains(Log(), "ANSWER dialog " + std::to_string(templateId))) << Log();
            ExpectSameText(CommandText(actual), unchanged);
        }
        m_end = end;
    }
    void CheckRefusals(const CSplitCommand& start, int button, int templateId, const std::vector<Refusal>& refusals)
    {
        CheckRefusals(start, Click(button), templateId, refusals);
    }

    // The two commands' cabinets are equal; otherwise the lines that differ.
    void ExpectSameCommand(const CSplitCommand& actual, const CSplitCommand& expected)
    {
        ExpectSameText(CommandText(actual), CommandText(expected));
    }
    static void ExpectSameText(const std::string& actual, const std::string& expected)
    {
        if (actual == expected)
            return;
        ADD_FAILURE() << "the cabinets differ (- expected, + actual):\n" << LineDifference(expected, actual);
    }
    // A line difference of two texts (the longest common line sequence
    // kept out).
    static std::string LineDifference(const std::string& a, const std::string& b)
    {
        auto lines = [](const std::string& text) {
            std::vector<std::string> out;
            size_t start = 0;
            while (start < text.size()) {
                size_t end = text.find('\n', start);
                if (end == std::string::npos)
                    end = text.size();
                out.push_back(text.substr(start, end - start));
                start = end + 1;
            }
            return out;
        };
        const std::vector<std::string> x = lines(a), y = lines(b);
        std::vector<std::vector<int>> common(x.size() + 1, std::vector<int>(y.size() + 1, 0));
        for (size_t i = x.size(); i-- > 0;) {
            for (size_t j = y.size(); j-- > 0;)
                common[i][j] = x[i] == y[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
        }
        std::string out;
        size_t i = 0, j = 0;
        while (i < x.size() || j < y.size()) {
            if (i < x.size() && j < y.size() && x[i] == y[j]) {
                ++i;
                ++j;
            } else if (j < y.size() && (i == x.size() || common[i][j + 1] >= common[i + 1][j])) {
                out += "+ " + y[j++] + "\n";
            } else {
                out += "- " + x[i++] + "\n";
            }
        }
        return out;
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
