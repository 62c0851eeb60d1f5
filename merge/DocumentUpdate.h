// The document update: PDF files changed in place by inserting pages of
// other PDF files before a page, replacing a run of pages by pages of
// another file, or deleting a run of pages.
//
// A job is a list of named documents (name = file name without extension)
// and a list of instructions, each naming a destination and a source among
// them with page references (CAcrobatDoc::ResolvePageReference). A job is
// stored as an instruction file ("*.upd"): a settings cabinet holding
// "FileMap" (a string map), "NumEntries" and one sub-cabinet "0", "1", ...
// per instruction. A run opens every destination once, at its first
// instruction, applies all of its instructions against its pages as they
// were before the update, saves it once (beside the old file, then renamed
// over it) and describes everything in an HTML report.
#pragma once

#include "DocumentUpdateList.h"
#include "HTMLReportFile.h"
#include "ProgressMonitorWrapper.h"

#include "host/Types.h"
#include "mfc/Array.h"
#include "mfc/Map.h"
#include "mfc/String.h"

class CAcrobatDoc;
struct CHostCancelCheck;

// Operation codes of an instruction.
const int kUpdateOperationNone = 0;
// Only instruction files give this one; the dialog offers insert and replace.
const int kUpdateOperationDelete = 1;
const int kUpdateOperationInsert = 2;
const int kUpdateOperationReplace = 3;

// Page counts an instruction may give (0 included).
const int kMaxUpdatePageCount = 10000;

// One instruction as the user enters it.
class CDocumentUpdateInstruction {
public:
    // Puts the nine fields under their own names; false only for a null
    // cabinet.
    bool SaveToCab(host::ASCab cab) const;
    // Reads them back (absent numbers 0, absent texts empty); false only for
    // a null cabinet.
    bool LoadFromCab(host::ASCab cab);
    // The checks of one instruction in order; the first failure's text. The
    // paths and page references checked are trimmed in place.
    bool Validate(CString& message);

    int m_nOperation = kUpdateOperationNone;
    CString m_strDestDocID;
    CString m_strDestDocPath;
    CString m_strDestStartPage;
    int m_nDestPageCount = 0;
    CString m_strSourceDocID;
    CString m_strSourceDocPath;
    CString m_strSourceStartPage;
    int m_nSourcePageCount = 0;
};

// "Delete Pages", "Insert Pages" or "Replace Pages" for a record's kind.
CString GetUpdateOperationName(int nKind);

// Turns the instruction into a record against the open destination (the
// source is opened only to resolve its first page) and describes it in the
// report; on failure the message is also written there as an error line.
bool ResolveUpdateInstruction(CAcrobatDoc& destination, CDocumentUpdateInstruction& instruction,
                              CDocumentUpdateRecord& record, CString& message, CHTMLReportFile& report);

// An update job: its documents, its instructions and the run.
class CDocumentUpdateJob {
public:
    // Adds the file under its name without extension, unless the file is
    // listed already (IsSameFile: names differing only in letter case are
    // two files); a file with a listed name takes that entry over. False
    // when nothing was added.
    bool AddDocument(LPCSTR path);

    // The job's checks: at least one instruction, at least one document,
    // then every instruction in order; the first failure's text.
    bool ValidateInstructions(CString& message);

    // Writes the instruction file; false when the file cannot be written.
    bool SaveInstructionFile(LPCSTR path) const;
    // Reads an instruction file; false (the job unchanged) when it does not
    // read. Missing instruction entries are skipped, and the stored count
    // never reads past the entries the file holds.
    bool LoadInstructionFile(LPCSTR path);

    // Runs the job as the run whose account of files is given (RunFiles.h)
    // and writes the report, a new file of the run at the path or its first
    // free "_n" form (reportPath receives the name). The errors are emptied
    // first and get one text per problem. False only when the job fails its
    // checks (the check's text is then the only error and nothing is
    // written); a cancelled run gives true. The monitor's Cancel and the
    // host's cancel procedure stop the run before the next document, and
    // inside one before it is saved (that document is not saved). Each
    // document is saved over itself where it lives: a document named by a
    // symbolic link is written where the link leads (the link stays), and
    // the report says so.
    bool UpdateDocuments(CRunFiles& files, CString& reportPath, CStringArray& errors,
                         CProgressMonitorWrapper* monitor);

    // Document name to full path.
    CMapStringToString m_FileMap;
    CArray<CDocumentUpdateInstruction> m_arrInstructions;
    // Documents saved by the last run.
    int m_nNumUpdatedDocuments = 0;
    // The report the last run wrote; empty when it could not write it
    // (the errors then say why).
    CString m_strReportPath;

private:
    // Updates the instruction's destination with every instruction for it;
    // false when the cancel stopped it (nothing saved).
    bool UpdateDocument(int nInstruction, CHTMLReportFile& report, CStringArray& errors,
                        const CHostCancelCheck& cancel, CRunFiles& files);
};
