// CFilenameSettings: where the outputs of a split go and how they are named:
// output folder, base name, automatic prefix, case and length limits, the
// file-name parts and the renaming rules. Fields are named after their
// cabinet keys ("OutPutFolder" is spelled so in stored settings).
#pragma once

#include "FileNamePart.h"
#include "FileRenameRule.h"

#include "host/Types.h"
#include "mfc/Array.h"
#include "mfc/String.h"

// Kinds of the automatic prefix put in front of output names, as stored
// ("FileAutoPrefix").
enum FileAutoPrefix : int {
    kPrefixNone = 0,
    kPrefixFileName = 1,       // the input's file name without extension
    kPrefixMonthDayYear = 2,   // "January-31-2024"
    kPrefixTitle = 3,          // the input's "Title"
    kPrefixAuthor = 4,         // the input's "Author"
    kPrefixCreationDate = 5,   // "2024-01-31"
    kPrefixDayMonthYear = 6,   // "31-January-2024"
    kPrefixMonthYear = 7,      // "January-2024"
    kPrefixYear = 8,
    kPrefixUserName = 9,
    kPrefixComputerName = 10,
    kPrefixDateTime = 11,      // "31-January-2024-12h-30m-59s"
    kPrefixPageCount = 12,     // each output's page count, "%04d"
    kPrefixCounter = 13,       // a counter per output
};
// The highest automatic prefix kind.
const int kMaxFileAutoPrefix = kPrefixCounter;

class CFilenameSettings {
public:
    CFilenameSettings();
    virtual ~CFilenameSettings() = default;
    CFilenameSettings(const CFilenameSettings&) = default;
    CFilenameSettings& operator=(const CFilenameSettings&) = default;

    // The constructor's values: base name "Doc", prefix kind 1, length 100,
    // bookmark titles on, overwriting on; no parts, no rules.
    void SetDefaults();

    // A copy of the part at the index; false when there is none.
    bool GetPart(int index, CFileNamePart& part) const;
    // Runs every rule in order, each on the previous one's result whatever it
    // reported (a rule whose expression does not compile leaves an empty
    // name). No rules: the name stays. True.
    bool ApplyRenamingRules(CString& name) const;

    // Empties the cabinet and writes the scalar keys, then "NumFileSuffixes"
    // with the sub-cabinets "FileSuffix0", ..., then "NumRenameRules" with
    // "Rule0", .... True.
    bool SaveToCab(host::ASCab cab) const;
    // Absent keys read as false, empty or 0 ("OverwriteExistingFiles" and
    // "UseBookmarkTitlesToNameFiles" true, "MaxLength" 100); a prefix kind
    // above 13 reads as 0. Parts and rules replace the lists; missing indexes
    // are skipped, and a count larger than the entries present is walked only
    // as far as they go. A cabinet of the earlier single-part form (no parts
    // counted, a "SearchQuery" entry of its own) gives one part read from the
    // cabinet itself. True.
    bool LoadFromCab(host::ASCab cab);

    bool m_bUseInputFolder;
    bool m_bOverwriteExistingFiles;
    CString m_strOutPutFolder;
    CString m_strBaseFilename;
    int m_nFileAutoPrefix;  // a FileAutoPrefix
    bool m_bCreateFolders;
    bool m_bUseParentBookmarkTitles;
    bool m_bUseBookmarkTitlesToNameFiles;
    int m_nPageNumber;
    int m_nTextCase;  // 0 unchanged, 1 lower, 2 upper, 3 first letters upper
    int m_nMaxLength;
    bool m_bRemoveNonAlphaNumericChars;
    bool m_bUseRenamingRules;
    CArray<CFileRenameRule> m_arrRenameRules;
    CArray<CFileNamePart> m_arrFileNameParts;
};
