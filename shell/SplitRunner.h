// The split of one document handed over by the host, as the split batch
// command runs it, and the security test the split commands share.
#pragma once

#include "host/Records.h"
#include "mfc/String.h"

class CAcrobatDoc;
class CRunFiles;
class CSplitCommand;

// Wraps the document (never closed here) with the command and its progress
// monitor as progress context and runs the split command on it, a step of
// the run whose account of files is given (RunFiles.h). True when
// the split succeeded; problems then receives what its outputs met
// (CSplitCommand::DescribeProblems: empty when nothing).
bool RunSplitCommandOnDocument(CSplitCommand& split, host::PDDoc doc, host::AVCommand command,
                               host::HostProgressMonitor* monitor, CRunFiles& files, CString& problems);

// Whether the document's security lets it be split, from the menu or as a
// batch command: the permission requests to change it and to copy from it
// are both granted, as they are for a document that is not encrypted or was
// opened with its owner password. A host error reaches the caller's frame.
bool IsSplitPermitted(CAcrobatDoc& document);

// Why the document's file is not one the split takes: not a PDF file of
// version 1.x or 2.x (IsPdfFile), what every command takes. Empty when it
// is, and for a document without a file.
CString SplitInputFileProblem(CAcrobatDoc& document);

// Why a document IsSplitPermitted refuses is not split: the language
// table's "IDS_SECURITY_NOT_PERMITING" and that it was opened without its
// owner password.
CString SplitRefusedBySecurityText();
