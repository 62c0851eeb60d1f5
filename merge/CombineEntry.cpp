/*
 * Gives a merge input its starting values and moves it to and from a settings cabinet, one key per
 * stored field, with the barcode in a sub-cabinet of its own. Saving writes each of these keys
 * whatever the value, so a saved entry reads back as it was; the reading defaults matter only for
 * a cabinet that lacks a key. A new stored field therefore needs a starting value, a line in
 * SaveToCab and a line in LoadFromCab under the same key.
 */
#include "CombineEntry.h"

#include "SettingsCabinet.h"

#include "host/ASExtra.h"

namespace AX = host::ASExtra;

// The barcode is not listed and starts as CBarcode's own default, the text "NO DATA" in PDF417, so
// it is not empty even while m_bAddBarcode is off.
CCombineEntry::CCombineEntry()
    : m_nStartPage(0),
      m_nLastPage(0),
      m_nNumPagesPerInsert(0),
      m_bUseFileExtensionInBookmarks(false),
      m_bReversePageOrder(false),
      m_nPageSubset(kPageSubsetAll),
      m_bTransferBookmarks(true),
      m_bUseLastBookmarkParent(false),
      m_nIndent(0),
      m_bInsertCoverPage(false),
      m_bAddBarcode(false),
      m_bSortFilesInFolder(false),
      m_nSortOrder(kSortAscending),
      m_bIncludeSubfolders(false),
      m_bHierarchicalFolderBookmarks(true),
      m_bPointFolderBookmarkToFirstFile(true),
      m_bUsePDFOnly(false),
      m_nCurrentPage(0),
      m_nTotalPages(0),
      m_bHasPageLabels(false),
      m_nStopPage(0),
      m_bSkipped(false)
{
}

CCombineEntry::~CCombineEntry() = default;

bool CCombineEntry::SaveToCab(host::ASCab cab) const
{
    AX::CabPutInt(cab, "Indent", m_nIndent);
    AX::CabPutInt(cab, "StartPage", m_nStartPage);
    AX::CabPutInt(cab, "LastPage", m_nLastPage);
    AX::CabPutInt(cab, "NumPagesPerInsert", m_nNumPagesPerInsert);
    AX::CabPutInt(cab, "CurrentPage", m_nCurrentPage);
    AX::CabPutInt(cab, "TotalPages", m_nTotalPages);
    AX::CabPutInt(cab, "StopPage", m_nStopPage);
    AX::CabPutInt(cab, "SortOrder", m_nSortOrder);
    AX::CabPutBool(cab, "SortFilesInFolder", m_bSortFilesInFolder);
    AX::CabPutBool(cab, "IncludeSubfolders", m_bIncludeSubfolders);
    AX::CabPutBool(cab, "ReversePageOrder", m_bReversePageOrder);
    AX::CabPutInt(cab, "PageSubset", m_nPageSubset);
    AX::CabPutBool(cab, "TransferBookmarks", m_bTransferBookmarks);
    AX::CabPutBool(cab, "HierarchicalFolderBookmarks", m_bHierarchicalFolderBookmarks);
    AX::CabPutBool(cab, "PointFolderBookmarkToFirstFile", m_bPointFolderBookmarkToFirstFile);
    AX::CabPutBool(cab, "UseLastBookmarkParent", m_bUseLastBookmarkParent);
    AX::CabPutBool(cab, "UsePDFOnly", m_bUsePDFOnly);
    AX::CabPutBool(cab, "InsertCoverPage", m_bInsertCoverPage);
    AX::CabPutBool(cab, "AddBarcode", m_bAddBarcode);
    // The result is not passed on. An entry stored without this sub-cabinet keeps, on loading, the
    // barcode its object already holds.
    m_Barcode.SaveToCab("Barcode", cab);
    PutCabText("InputDocument", cab, m_strInputDocument);
    PutCabText("BookmarkTitle", cab, m_strBookmarkTitle);
    // This text goes through PutCabString and comes back through GetCabStringEntry, unlike the two
    // above; change the two calls together.
    PutCabString(cab, "CoverPageText", m_strCoverPageText);
    return true;
}

// Fields without a key, such as m_bSkipped and m_strSkippedReason, keep the values the object had,
// so loading into a used entry does not reset them.
bool CCombineEntry::LoadFromCab(host::ASCab cab)
{
    m_nIndent = GetCabSettingNumber("Indent", cab, 0);
    m_nStartPage = GetCabSettingNumber("StartPage", cab, 0);
    // The default applies only when the key is absent: a new entry that was saved has 0 stored
    // here and reads back as 0, not -1.
    m_nLastPage = GetCabSettingNumber("LastPage", cab, -1);
    m_nNumPagesPerInsert = GetCabSettingNumber("NumPagesPerInsert", cab, 1);
    m_nCurrentPage = GetCabSettingNumber("CurrentPage", cab, 0);
    m_nTotalPages = GetCabSettingNumber("TotalPages", cab, 0);
    m_nStopPage = GetCabSettingNumber("StopPage", cab, 0);
    m_nSortOrder = AX::CabGetInt(cab, "SortOrder", kSortAscending);
    m_bSortFilesInFolder = AX::CabGetBool(cab, "SortFilesInFolder", false);
    m_bIncludeSubfolders = AX::CabGetBool(cab, "IncludeSubfolders", false);
    m_bReversePageOrder = AX::CabGetBool(cab, "ReversePageOrder", false);
    m_nPageSubset = AX::CabGetInt(cab, "PageSubset", kPageSubsetAll);
    m_bTransferBookmarks = AX::CabGetBool(cab, "TransferBookmarks", false);
    m_bHierarchicalFolderBookmarks = AX::CabGetBool(cab, "HierarchicalFolderBookmarks", true);
    m_bPointFolderBookmarkToFirstFile = AX::CabGetBool(cab, "PointFolderBookmarkToFirstFile", true);
    m_bUseLastBookmarkParent = AX::CabGetBool(cab, "UseLastBookmarkParent", false);
    m_bUsePDFOnly = AX::CabGetBool(cab, "UsePDFOnly", false);
    m_bInsertCoverPage = AX::CabGetBool(cab, "InsertCoverPage", false);
    m_bAddBarcode = AX::CabGetBool(cab, "AddBarcode", false);
    m_Barcode.LoadFromCab("Barcode", cab);
    m_strInputDocument = GetCabString("InputDocument", cab, "");
    m_strBookmarkTitle = GetCabString("BookmarkTitle", cab, "");
    m_strCoverPageText = GetCabStringEntry("CoverPageText", cab, "");
    return true;
}
