// CSplitCommand: everything one split needs apart from the document: the
// settings, the split mode and the planned output documents. The split
// dialog, the split batch command and the interactive split fill one; the
// record stores itself in one cabinet form, which is also the split's batch
// parameters, the "SplitSettings" entry of the settings file and the
// content of a split profile.
//
// The record owns its settings, groups and strings. Its settings hold the
// outputs' passwords: write its cabinet to files only with SaveToFile (or
// SaveCabToFile), which the host creates readable by their owner only.
#pragma once

#include "GroupOfPageRanges.h"
#include "SplitSettings.h"

#include "host/Types.h"
#include "mfc/String.h"

class CAcrobatDoc;
class INamingDocument;

// Split modes.
const int kSplitEqualPages = 0;
const int kSplitBookmarks = 1;
const int kSplitPageRanges = 2;
const int kSplitSeparators = 3;
const int kSplitFileSize = 4;

class CSplitCommand {
public:
    // Default settings, no groups, split mode 2 (the groups held here).
    CSplitCommand();
    virtual ~CSplitCommand();
    CSplitCommand(const CSplitCommand&) = default;
    CSplitCommand& operator=(const CSplitCommand&) = default;

    // Empties the cabinet and writes "SplitMode", the sub-cabinet
    // "Settings", "NumOutputFiles" and one sub-cabinet "Doc<i>" per group,
    // then drops the cabinet's empty entries (empty texts among them, which
    // read back as their defaults). False, with what was written so far
    // left, when a group cannot be written.
    bool SaveToCab(host::ASCab cab) const;
    // Replaces split mode, settings and groups with the cabinet's. False
    // when "SplitMode" lies outside 0..4 (that mode is kept, nothing else
    // changes), when "Settings" is missing (nothing changes), and at the
    // first group missing or unreadable (the groups before it stay).
    bool LoadFromCab(host::ASCab cab);

    // The record's cabinet written to the file (created owner-only, replacing
    // the old file only once the new one is complete). False on any failure.
    bool SaveToFile(LPCSTR path) const;
    // LoadFromCab of the cabinet in the file; false when the file holds none.
    bool LoadFromFile(LPCSTR path);

    // Appends the text of every file-name part of the naming settings, in
    // order, for output nOutputIndex (0-based position in the groups). Page
    // label, area text and search hit look at the first actual page of the
    // group's first range (nothing for a group without ranges). False, with
    // nothing appended, when the document holds none; true otherwise, also
    // for an empty part list.
    bool BuildFileNameParts(INamingDocument& document, int nOutputIndex, CString& text) const;

    // Carries out the split of the open document (the split engine).
    bool Run(CAcrobatDoc& document);

    CSplitSettings m_Settings;
    int m_nSplitMode;
    CGroupOfPageRangesArray m_arrGroups;
    // The error log the last run wrote; kept when a run finds no errors.
    CString m_strErrorLogPath;
};
