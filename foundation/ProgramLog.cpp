/*
 * Keeps one numbered text log for the program in a single LogState reached through Log(). OpenLog
 * must succeed first; until then, and after CloseLog, the writers do nothing. Values, numbers,
 * timestamps and separators are turned into text and pass through WriteLogLine, which alone writes
 * to the file and counts the lines. CloseLog adds a closing stamp and the host's details before it
 * closes the file.
 */
#include "ProgramLog.h"

#include <climits>

#include "BuildDate.h"
#include "host/AcroView.h"
#include "host/Core.h"
#include "host/ExceptionFrame.h"
#include "mfc/File.h"
#include "mfc/FileException.h"
#include "mfc/FileStatus.h"
#include "mfc/Time.h"
#include "win32/SystemInfo.h"

#include "PathText.h"

namespace {

struct LogState {
    CFile file;
    CString path;
    // Neither OpenLog nor CloseLog resets this, so the numbering runs on when a second log is
    // opened.
    int nextLine = 1;
};

LogState& Log()
{
    static LogState state;
    return state;
}

CString StampText(const char* heading)
{
    CTime now = CTime::GetCurrentTime();
    CString text;
    text.Format("%s: %d/%d/%d , TIME: %d:%d:%d", heading, now.GetDay(), now.GetMonth(), now.GetYear(),
                now.GetHour(), now.GetMinute(), now.GetSecond());
    return text;
}

CString Indent(int indent)
{
    return indent > 0 ? CString('\t', indent) : CString();
}

// The host application's name, language and version; a host that cannot
// tell ends the details where it fails.
void WriteHostDetails()
{
    // A host that cannot tell ends the details; the log goes on.
    host::RunInFrame([&] {
        // Values are written one by one as they are obtained, so those before a failure stay in
        // the log.
        const char* name = host::Core::TextOfAtom(host::AcroView::AppName());
        WriteLogValue("Acrobat viewer host application", name, 0);
        char language[32] = {};
        host::AcroView::AppLanguage(language, static_cast<int32_t>(sizeof(language)));
        WriteLogValue("Language", language, 0);
        int16_t major = 0, minor = 0;
        host::AcroView::AppVersion(&major, &minor);
        CString line;
        line.Format("Software build date: %s, Adobe Acrobat version: %d.%d ", BuildDate(), major, minor);
        WriteLogLine(line);
    });
}

int Megabytes(unsigned long long bytes)
{
    // Megabytes are decimal here: 17179869184 bytes give 17179. The cap fits the int that
    // WriteLogNumber takes.
    unsigned long long megabytes = bytes / 1000000ULL;
    return megabytes > static_cast<unsigned long long>(INT_MAX) ? INT_MAX : static_cast<int>(megabytes);
}

}  // namespace

bool OpenLog(LPCSTR path, bool rotate)
{
    if (path == nullptr)
        return false;
    if (IsLogOpen())
        CloseLog(nullptr);

    LogState& log = Log();
    try {
        // modeCreate alone empties an existing file; rotation adds modeNoTruncate so that the
        // lines of earlier runs stay.
        UINT mode = CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyWrite;
        if (rotate) {
            mode |= CFile::modeNoTruncate;
            CFileStatus status;
            if (CFile::GetStatus(path, status) && static_cast<unsigned long long>(status.m_size) > kLogRotationThreshold) {
                CTime now = CTime::GetCurrentTime();
                CString rotated;
                // The time parts run from second to hour, after day, month and year: a rotation at
                // 14:30:09 gives a name ending in "-9-30-14.log".
                rotated.Format("%s-%d-%d-%d-%d-%d-%d.log", RemoveExtension(path).GetString(), now.GetDay(),
                               now.GetMonth(), now.GetYear(), now.GetSecond(), now.GetMinute(), now.GetHour());
                // After the rename, Open finds nothing under the path and starts a new file. A
                // failed rename throws and ends in the catch below.
                CFile::Rename(path, rotated);
            }
        }
        log.path = path;
        if (!log.file.Open(path, mode))
            return false;
        // The file opens at its start, where new lines would overwrite the kept ones.
        if (rotate)
            log.file.SeekToEnd();
        // Lines reach the file unbuffered as they are written, so a crash
        // of the program loses none; syncing the new log to the disk here
        // would only add its wait to every start.
        WriteLogLine(StampText("LOG STARTED"));
        return true;
    } catch (CException* error) {
        // An MFC exception caught by pointer is freed with Delete. Abort then closes the file
        // without throwing, so IsLogOpen gives false again.
        error->Delete();
        log.file.Abort();
        return false;
    }
}

bool CloseLog(LPCSTR pluginName)
{
    if (!IsLogOpen())
        return true;
    // The closing lines must come before Close, as the writers ignore calls once the file is
    // closed.
    WriteLogLine(StampText("LOG STOPPED"));
    if (pluginName != nullptr)
        WriteLogValue("Plugin", pluginName, 0);
    WriteHostDetails();
    Log().file.Close();
    return true;
}

bool IsLogOpen()
{
    return Log().file.m_hFile != CFile::hFileNull;
}

void FlushLog()
{
    if (IsLogOpen())
        Log().file.Flush();
}

CString GetLogPath()
{
    return Log().path;
}

bool WriteLogLine(LPCSTR text)
{
    if (!IsLogOpen())
        return false;
    LogState& log = Log();
    CString line;
    // The text is an argument, not the format, so percent signs in it come out unchanged.
    line.Format("%d: %s\r\n", log.nextLine, text != nullptr ? text : "");
    log.file.Write(line.GetString(), static_cast<UINT>(line.GetLength()));
    // Counted after the write, so a write that throws uses up no number.
    ++log.nextLine;
    return true;
}

void WriteLogValue(LPCSTR label, LPCSTR text, int indent)
{
    if (!IsLogOpen())
        return;
    CString line;
    line.Format("%s%s : %s", Indent(indent).GetString(), label != nullptr ? label : "",
                text != nullptr ? text : "");
    WriteLogLine(line);
}

void WriteLogNumber(LPCSTR label, int number, int indent)
{
    if (!IsLogOpen())
        return;
    CString line;
    line.Format("%s%s : %d", Indent(indent).GetString(), label != nullptr ? label : "", number);
    WriteLogLine(line);
}

void WriteLogTimestampIndented(LPCSTR label, int indent)
{
    if (!IsLogOpen())
        return;
    CTime now = CTime::GetCurrentTime();
    CString stamp;
    stamp.Format("%02d/%02d/%d , %02d:%02d:%02d", now.GetDay(), now.GetMonth(), now.GetYear(), now.GetHour(),
                 now.GetMinute(), now.GetSecond());
    WriteLogValue(label, stamp, indent);
}

void WriteLogTimestamp(LPCSTR label)
{
    WriteLogTimestampIndented(label, 0);
}

void WriteLogSeparator()
{
    WriteLogLine(CString('-', 76));
}

bool WriteMemoryUsageToLog(int indent, bool enabled)
{
    if (!enabled || !IsLogOpen())
        return false;
    MEMORYSTATUSEX status{};
    // GlobalMemoryStatusEx fails unless the structure's size is set beforehand.
    status.dwLength = sizeof(status);
    if (!GlobalMemoryStatusEx(&status))
        return false;
    // Serves as a heading with an empty value; the figures follow one tab deeper.
    WriteLogValue("Global memory usage", "", indent);
    WriteLogNumber("Total physical memory (MB) ", Megabytes(status.ullTotalPhys), indent + 1);
    WriteLogNumber("Total virtual memory (MB) ", Megabytes(status.ullTotalVirtual), indent + 1);
    WriteLogNumber("Total page file (MB) ", Megabytes(status.ullTotalPageFile), indent + 1);
    WriteLogNumber("Memory load (percents) ", static_cast<int>(status.dwMemoryLoad), indent + 1);
    WriteLogNumber("Available physical memory (MB) ", Megabytes(status.ullAvailPhys), indent + 1);
    WriteLogNumber("Available virtual memory (MB) ", Megabytes(status.ullAvailVirtual), indent + 1);
    WriteLogNumber("Available page file memory (MB) ", Megabytes(status.ullAvailPageFile), indent + 1);
    return false;
}
