/*
 * Builds the tree of key names that a split, merge or merge-by-name cabinet may hold, as nested
 * CCabinetKeys lists. Small builders for the inner records are added under their sub-cabinet names
 * to larger ones, up to SplitCommand, MergeJob and MergeByName. The lists carry names only, no
 * values or types, and are built anew on a call, so nothing is shared between callers. A record
 * used in several places has one builder, so a key added there reaches every cabinet that nests
 * it.
 */
#include "BatchParamKeys.h"

#include <initializer_list>

namespace batchkeys {

namespace {

CCabinetKeys Keys(std::initializer_list<const char*> keys)
{
    CCabinetKeys list;
    for (const char* key : keys)
        list.Add(key);
    return list;
}

// A rectangle: four doubles.
CCabinetKeys Rect()
{
    return Keys({"Left", "Right", "Top", "Bottom"});
}

// A string map or a string array: a count and numbered texts.
CCabinetKeys NumberedTexts()
{
    // The "#" stands for a number, as "Doc#" stands for "Doc0" and "Doc1", so the list needs no
    // upper limit on the count.
    return Keys({"NumItems", "#"});
}

CCabinetKeys TextSearchQuery()
{
    // The area is four flat keys here, not a sub-cabinet like the one Rect describes.
    return Keys({"CombineIntoOneDocumentBasedOnText", "ExcludeSeparatorPages", "PrevBreakPage", "UseRegExp",
                 "MatchCase", "WholeWords", "UseAreaFilter", "AreaLeft", "AreaRight", "AreaTop", "AreaBottom",
                 "Pattern"});
}

CCabinetKeys FileNamePart()
{
    // The page rectangle is flat as well, with its own prefix; only the search query is a record
    // of its own, nested under "SearchQuery".
    return Keys({"FileConstructionMode", "PageRectLeft", "PageRectRight", "PageRectTop", "PageRectBottom",
                 "StartingNumber", "PageNumber", "IncrementBy", "NumPadWithZeroes", "AddSpaceInFront", "CustomText"})
        .Add("SearchQuery", TextSearchQuery());
}

CCabinetKeys FileRenameRule()
{
    return Keys({"Search", "Replace", "UseRegex", "RuleIndex"});
}

CCabinetKeys OutputSettings()
{
    // The spellings, "DeletFirstPage" and "ExecuteWHS" included, have to stay those the reader
    // takes, or the key would be named as unread. The two text queries have the same keys and are
    // kept apart by their sub-cabinet names.
    return Keys({"Linearize", "RemovePageLabels", "TransferBookmarks", "UpdateLinks", "CreateHTMLIndex",
                 "CreateCoverPage", "PreserveFileVersion", "HTMLIndexNaming", "OpenOutputDocumentsInViewer",
                 "EqualPagesNumber", "StartBookmarkLevel", "EndBookmarkLevel", "SeparatorType",
                 "BlankImageThreshold", "MaxAllowedFileSize", "ExtractNPagesPerDocument", "MaxPagesPerDocument",
                 "PadToEvenNumberOfPages", "DeletFirstPage", "DeleteLastPage", "DeleteNonLocalBookmarks",
                 "JavaScriptCode", "ExecuteCode", "WSHCode", "WSHLanguage", "ExecuteWHS", "CoverDocumentPath",
                 "InsertCoverDocument", "AppendDocumentPath", "AppendDocument"})
        .Add("SeparatorQuery", TextSearchQuery())
        .Add("TextChangeQuery", TextSearchQuery());
}

CCabinetKeys PageAttributeQuery()
{
    // The count "NumAttributes" stands here, beside the array, while the "PageAttributeArray"
    // sub-cabinet holds just the numbered entries. In NumberedTexts the count lies among the texts
    // instead.
    return Keys({"Enable", "ExcludeLastPage", "Target", "NumAttributes"})
        .Add("PageAttributeArray", Keys({"#"}))
        .Add("FirstPageQuery", TextSearchQuery())
        .Add("LastPageQuery", TextSearchQuery());
}

CCabinetKeys RangeOfPages()
{
    return Keys({"StartPage", "NumPages", "Options", "FirstPage", "LastPage", "NumActualPages", "Step", "Watermark",
                 "SubTitle", "WatermarkFontSize", "TransparencyLevel", "WatermarkBehindText", "PadToEvenNumberOfPages"})
        .Add("Query", PageAttributeQuery());
}

CCabinetKeys GroupOfPageRanges()
{
    // One output document of a split: its "Range#" sub-cabinets go with the count "NumRanges".
    return Keys({"Filename", "Title", "NumRanges"})
        .Add("Range#", RangeOfPages())
        .Add("Properties", NumberedTexts());
}

CCabinetKeys CombineEntry()
{
    // One input of a merge job. The barcode nests two levels deeper, so the left edge of the first
    // input's barcode is found through "Doc0", "Barcode", "Location" and then "Left".
    return Keys({"Indent", "StartPage", "LastPage", "NumPagesPerInsert", "CurrentPage", "TotalPages", "StopPage",
                 "SortOrder", "SortFilesInFolder", "IncludeSubfolders", "ReversePageOrder", "PageSubset",
                 "TransferBookmarks", "HierarchicalFolderBookmarks", "PointFolderBookmarkToFirstFile",
                 "UseLastBookmarkParent", "UsePDFOnly", "InsertCoverPage", "AddBarcode", "InputDocument",
                 "BookmarkTitle", "CoverPageText"})
        .Add("Barcode", Keys({"Type", "BarcodeText"}).Add("Location", Rect()));
}

}  // namespace

// Nested as "SecuritySettings" in the split and merge-by-name cabinets but as "Security" in a
// merge job, so a change here affects all three.
CCabinetKeys SecuritySettings()
{
    return Keys({"PasswordProtect", "Password", "PermPassword", "UseDataSourceForOpenPassword", "PasswordField",
                 "UseDataSourceForPermissionsPassword", "PermPasswordField", "CanCopy", "CanEdit", "CanEditNotes",
                 "CanPrint", "CanFillForms", "CanAssemble", "CanCreateTemplates", "AllowAll", "HiResPrinting",
                 "CanExtractPages", "UseFileMapping", "SearchRegex", "SearchForPassword", "FirstPageToSearch",
                 "LastPageToSearch", "ExtractPasswordFromPage"})
        .Add("FileMapping", NumberedTexts())
        .Add("ExtractionArea", Rect());
}

CCabinetKeys FilenameSettings()
{
    // A cabinet without "NumFileSuffixes" may hold one file-name part's
    // keys of its own, which the reader takes as the only part.
    return Keys({"UseInputFolder", "OverwriteExistingFiles", "OutPutFolder", "BaseFilename", "FileAutoPrefix",
                 "CreateFolders", "UseParentBookmarkTitles", "UseBookmarkTitlesToNameFiles", "PageNumber", "TextCase",
                 "MaxLength", "RemoveNonAlphaNumericChars", "UseRenamingRules", "NumFileSuffixes", "NumRenameRules"})
        .Add("FileSuffix#", FileNamePart())
        .Add("Rule#", FileRenameRule())
        .Add("", FileNamePart());
}

CCabinetKeys SplitCommand()
{
    // The three settings records sit one level down, under "Settings"; the output documents stay
    // at the top level beside "NumOutputFiles".
    CCabinetKeys settings;
    settings.Add("SecuritySettings", SecuritySettings())
        .Add("FilenameSettings", FilenameSettings())
        .Add("OutputSettings", OutputSettings());
    return Keys({"SplitMode", "NumOutputFiles"}).Add("Settings", settings).Add("Doc#", GroupOfPageRanges());
}

CCabinetKeys MergeJob()
{
    // "Properties" is a fixed set of four keys here, unlike the numbered texts that the same name
    // holds in a split's output document.
    return Keys({"MergeMode", "NumPagesToInterleave", "PadToEvenPages", "OpenInViewer", "SaveToFile",
                 "DuplicatePages", "BookmarksFitType", "DeleteConvertedPDF", "CreateDocumentIndexFile",
                 "OutputFilePath", "NumInputFiles"})
        .Add("Doc#", CombineEntry())
        .Add("Properties", Keys({"Title", "Author", "Subject", "Keywords"}))
        .Add("Security", SecuritySettings());
}

CCabinetKeys MergeByName()
{
    // Security and file names are direct children here, without the "Settings" level of a split
    // command.
    return Keys({"PDFOnly", "AddBookmarks", "CreateReportFile", "MinMaxLength"})
        .Add("SecuritySettings", SecuritySettings())
        .Add("FilenameSettings", FilenameSettings())
        .Add("InputFolders", NumberedTexts());
}

}  // namespace batchkeys
