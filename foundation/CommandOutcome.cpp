/*
 * Passes a command's ending to the shared win32::CommandOutcome instance; the calls all go through
 * Report, which turns a null reason into an empty text.
 */
#include "CommandOutcome.h"

#include "win32/CommandOutcome.h"

namespace {

void Report(win32::Outcome outcome, LPCSTR reason)
{
    win32::CommandOutcome::Instance().Report(outcome, reason != nullptr ? reason : "");
}

}  // namespace

void ReportCommandDone()
{
    Report(win32::Outcome::Done, nullptr);
}

void ReportCommandCancelled(LPCSTR reason)
{
    Report(win32::Outcome::Cancelled, reason);
}

void ReportCommandFailed(LPCSTR reason)
{
    Report(win32::Outcome::Failed, reason);
}

void ReportCommandBadInput(LPCSTR reason)
{
    Report(win32::Outcome::BadInput, reason);
}
