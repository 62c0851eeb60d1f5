// The program log: one text file of numbered lines ("%d: %s\r\n", UTF-8,
// written straight through) in which unattended runs, the batch sequence
// runner and the extraction record what they did. The application object
// opens it at start with rotation and closes it at unload.
//
// Every writer is a silent no-op while the log is closed, so callers need not
// test it. Line numbers start at 1 when the module loads and are never reset:
// a reopened log continues the numbering. A write error is not caught: the
// file's CFileException* reaches the caller.
#pragma once

#include "mfc/String.h"

// The size above which OpenLog with rotation moves the old log aside.
const unsigned long long kLogRotationThreshold = 2000000ULL;

// Closes an open log first (with its stop lines). Without rotation the file
// is created anew (an existing log is emptied); with rotation a log of more
// than 2,000,000 bytes is renamed to "<path without extension>-D-M-YYYY-s-m-h.log"
// (local time, no zero padding) and a new one started, else lines are
// appended. Writes the start line and flushes. False for a null path or when
// the rename or the open fails (the log is then closed).
bool OpenLog(LPCSTR path, bool rotate);
// Writes the stop line, "Plugin : <name>" when a name is given and the host
// details (application name, language, build date and host version; as far
// as the host can tell them), then closes. Always true; nothing happens when
// not open.
bool CloseLog(LPCSTR pluginName);
bool IsLogOpen();
void FlushLog();
// The path given to the last OpenLog.
CString GetLogPath();

// One numbered line; true when written.
bool WriteLogLine(LPCSTR text);
// indent tabs, then "label : text".
void WriteLogValue(LPCSTR label, LPCSTR text, int indent);
// indent tabs, then "label : number".
void WriteLogNumber(LPCSTR label, int number, int indent);
// WriteLogValue of the label with the local time "DD/MM/YYYY , hh:mm:ss".
void WriteLogTimestampIndented(LPCSTR label, int indent);
void WriteLogTimestamp(LPCSTR label);
// A line of 76 '-'.
void WriteLogSeparator();
// When enabled: "Global memory usage" and seven figures of the machine's
// memory (in MB of 1,000,000 bytes, from 64-bit counts) one indent deeper.
// Always false.
bool WriteMemoryUsageToLog(int indent, bool enabled);
