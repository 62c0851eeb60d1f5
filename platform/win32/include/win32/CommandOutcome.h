// What the command a person started came to, as the program tells it.
#pragma once

#include <mutex>
#include <string>

namespace win32 {

// How a command ended, from the least to the most severe.
enum class Outcome {
    Unset,      // nothing was reported
    Done,       // the work was done
    Cancelled,  // the person cancelled it, or declined to start it
    Failed,     // it ran and did not do its work
    BadInput,   // it was given something it cannot use (a file, a setting, an answer)
};

struct OutcomeRecord {
    Outcome outcome = Outcome::Unset;
    std::string reason;  // one line, for the person; empty for Done and Unset
};

// The process-wide record of how the command in hand ended. A program's
// command reports what it came to (a refusal, a cancel, a failure, the work
// done); whoever started the command (the host, a test) takes the record
// when the command returns and turns it into a status. Reports add up: the
// most severe outcome stands, with the first reason given for it, so a
// command that failed for one input and finished the others still reads
// as failed. Any thread.
class CommandOutcome {
public:
    static CommandOutcome& Instance();

    void Report(Outcome outcome, const std::string& reason = std::string());
    // The record as it stands; Take also clears it for the next command.
    OutcomeRecord Peek() const;
    OutcomeRecord Take();
    void Clear();

    CommandOutcome(const CommandOutcome&) = delete;
    CommandOutcome& operator=(const CommandOutcome&) = delete;

private:
    CommandOutcome() = default;

    mutable std::mutex m_mutex;
    OutcomeRecord m_record;
};

// "done", "cancelled", "failed", "bad input" ("unset" for Unset).
const char* OutcomeName(Outcome outcome);

}  // namespace win32
