// CMergeListFile: the merge list text file, the inputs of a merge job as
// comma-separated lines that people also write by hand.
//
//   | a comment                 (a line whose first character is '|')
//   Path=/docs/                 folder of the document lines after it
//   TransferBookmarks=NO        bookmark transfer of the lines after it
//   a.pdf,2,5,Intro,TransferBookmarks=YES,BookmarkIndent=1
//   b.pdf,All,Chapter 2         all pages; "3,All" is page 3 to the end
//   Folder=/scans/,IncludeSubfolders=1,Sort=1,SortOrder=0,CreateSubFolderBookmarks=1
//
// A field holding a comma, a quote, '=' or '|', or white space at either
// end, or an empty title, is written between double quotes (a quote inside
// doubled) and read back whole; a quoted field is always data, never a
// declaration. The file is written with CR LF line ends; LF or CR LF are
// read. Relative folders and documents are taken from the list file's own
// folder.
//
// The import is lenient: comment and blank lines are skipped, and every bad
// line becomes a row of the problem list (its line number, the file, error
// or warning) while reading carries on.
#pragma once

#include "CombineEntry.h"
#include "ProblemDescription.h"

#include "mfc/Array.h"
#include "mfc/String.h"

class CMergeListFile {
public:
    // The longest line read; a longer one is reported and skipped.
    static const int kMaxLineLength = 1023;

    // Writes the header and one line per entry (a "Path=" line before each
    // change of folder). False when the file cannot be created or written.
    static bool Export(LPCSTR path, const CArray<CCombineEntry>& entries);
    // Appends the entries the file describes, checking each document
    // (usable, page numbers within the document) into problems. False only
    // when the file cannot be opened.
    static bool Import(LPCSTR path, CArray<CCombineEntry>& entries, CArray<CProblemDescription>& problems);
    // The information text above the problems of an import of the file.
    static CString ImportProblemsHeading(LPCSTR path);
};
