/*
 * Collects the outcome of a command in one record for the whole process, guarded by a mutex.
 * Reports merge into it, the greatest outcome winning, until Take or Clear resets it; Peek leaves
 * it in place.
 */
#include "win32/CommandOutcome.h"

namespace win32 {

CommandOutcome& CommandOutcome::Instance()
{
    static CommandOutcome instance;
    return instance;
}

void CommandOutcome::Report(Outcome outcome, const std::string& reason)
{
    std::string line;
    line.reserve(reason.size());
    // Line breaks become blanks so that the reason stays on one line.
    for (char c : reason)
        line += (c == '\n' || c == '\r') ? ' ' : c;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The declared order of Outcome decides which report wins. Among equal outcomes the first
    // reason that is not empty stays.
    if (outcome > m_record.outcome) {
        m_record.outcome = outcome;
        m_record.reason = line;
    } else if (outcome == m_record.outcome && m_record.reason.empty()) {
        m_record.reason = line;
    }
}

OutcomeRecord CommandOutcome::Peek() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_record;
}

OutcomeRecord CommandOutcome::Take()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    OutcomeRecord record = std::move(m_record);
    // Reading and resetting under one lock means that no report can slip in between and be lost.
    m_record = OutcomeRecord{};
    return record;
}

void CommandOutcome::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_record = OutcomeRecord{};
}

const char* OutcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Done:
        return "done";
    case Outcome::Cancelled:
        return "cancelled";
    case Outcome::Failed:
        return "failed";
    case Outcome::BadInput:
        return "bad input";
    case Outcome::Unset:
        break;
    }
    return "unset";
}

}  // namespace win32
