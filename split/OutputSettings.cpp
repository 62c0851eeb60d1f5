/*
 * Writes the split settings to a host cabinet and reads them back, one named entry per field and a
 * nested cabinet for each of the two search queries. Both directions find entries by key, so the
 * order of the calls is free except that SaveToCab must empty the cabinet first. Neither method
 * reports a failure: both return true on every path. A new field needs its member, its put and its
 * get, with the same key and the same kind of value.
 */
#include "OutputSettings.h"

#include "SettingsCabinet.h"

#include "host/Host.h"

#include <initializer_list>
#include <utility>

namespace AX = host::ASExtra;

bool COutputSettings::SaveToCab(host::ASCab cab) const
{
    // Clears entries left from an earlier save; an old query cabinet would otherwise survive when
    // the new one cannot be created.
    AX::CabMakeEmpty(cab);
    AX::CabPutBool(cab, "Linearize", m_bLinearize);
    AX::CabPutBool(cab, "RemovePageLabels", m_bRemovePageLabels);
    AX::CabPutBool(cab, "TransferBookmarks", m_bTransferBookmarks);
    AX::CabPutBool(cab, "UpdateLinks", m_bUpdateLinks);
    AX::CabPutBool(cab, "CreateHTMLIndex", m_bCreateHTMLIndex);
    AX::CabPutBool(cab, "CreateCoverPage", m_bCreateCoverPage);
    AX::CabPutBool(cab, "PreserveFileVersion", m_bPreserveFileVersion);
    AX::CabPutBool(cab, "OpenOutputDocumentsInViewer", m_bOpenOutputDocumentsInViewer);
    AX::CabPutInt(cab, "EqualPagesNumber", m_nEqualPagesNumber);
    AX::CabPutInt(cab, "StartBookmarkLevel", m_nStartBookmarkLevel);
    AX::CabPutInt(cab, "EndBookmarkLevel", m_nEndBookmarkLevel);
    AX::CabPutInt(cab, "SeparatorType", m_nSeparatorType);
    AX::CabPutInt(cab, "BlankImageThreshold", m_nBlankImageThreshold);
    AX::CabPutInt(cab, "MaxAllowedFileSize", m_nMaxAllowedFileSize);
    AX::CabPutInt(cab, "HTMLIndexNaming", m_nHTMLIndexNaming);
    AX::CabPutBool(cab, "ExtractNPagesPerDocument", m_bExtractNPagesPerDocument);
    AX::CabPutInt(cab, "MaxPagesPerDocument", m_nMaxPagesPerDocument);
    AX::CabPutBool(cab, "PadToEvenNumberOfPages", m_bPadToEvenNumberOfPages);
    AX::CabPutBool(cab, "DeletFirstPage", m_bDeletFirstPage);
    AX::CabPutBool(cab, "DeleteLastPage", m_bDeleteLastPage);
    // PutCabText and GetCabString take the key before the cabinet, the other way round from the AX
    // calls. Text and switch are separate entries, so the code is kept while m_bExecuteCode is
    // off.
    PutCabText("JavaScriptCode", cab, m_strJavaScriptCode);
    AX::CabPutBool(cab, "ExecuteCode", m_bExecuteCode);
    PutCabText("WSHCode", cab, m_strWSHCode);
    PutCabText("WSHLanguage", cab, m_strWSHLanguage);
    AX::CabPutBool(cab, "ExecuteWHS", m_bExecuteWHS);
    AX::CabPutBool(cab, "DeleteNonLocalBookmarks", m_bDeleteNonLocalBookmarks);
    PutCabText("CoverDocumentPath", cab, m_strCoverDocumentPath);
    AX::CabPutBool(cab, "InsertCoverDocument", m_bInsertCoverDocument);
    PutCabText("AppendDocumentPath", cab, m_strAppendDocumentPath);
    AX::CabPutBool(cab, "AppendDocument", m_bAppendDocument);
    // make_pair turns the two literals, arrays of different length, into const char*; otherwise
    // the pairs would differ in type and the braced list would not compile. The pointers spare a
    // copy of the queries.
    for (const auto& [key, query] : {std::make_pair("SeparatorQuery", &m_SeparatorQuery),
                                     std::make_pair("TextChangeQuery", &m_TextChangeQuery)}) {
        host::ASCab sub = AX::CabNew();
        // The key stays absent then, and LoadFromCab keeps the query it already has.
        if (host::IsNull(sub))
            continue;
        query->SaveToCab(sub);
        AX::CabPutCab(cab, key, sub);
    }
    return true;
}

// The defaults here repeat the members' initial values in the header, and the two must change
// together. On a reused object an absent key resets a plain field instead of leaving it alone:
// without "MaxAllowedFileSize" a limit of 5000000 goes back to 2000000.
bool COutputSettings::LoadFromCab(host::ASCab cab)
{
    m_bLinearize = AX::CabGetBool(cab, "Linearize", false);
    m_bRemovePageLabels = AX::CabGetBool(cab, "RemovePageLabels", false);
    m_bTransferBookmarks = AX::CabGetBool(cab, "TransferBookmarks", false);
    m_bUpdateLinks = AX::CabGetBool(cab, "UpdateLinks", false);
    m_bCreateHTMLIndex = AX::CabGetBool(cab, "CreateHTMLIndex", false);
    m_bCreateCoverPage = AX::CabGetBool(cab, "CreateCoverPage", false);
    m_bPreserveFileVersion = AX::CabGetBool(cab, "PreserveFileVersion", false);
    m_nHTMLIndexNaming = AX::CabGetInt(cab, "HTMLIndexNaming", 0);
    m_bOpenOutputDocumentsInViewer = AX::CabGetBool(cab, "OpenOutputDocumentsInViewer", false);
    m_nEqualPagesNumber = GetCabSettingNumber("EqualPagesNumber", cab, 1);
    m_nStartBookmarkLevel = GetCabSettingNumber("StartBookmarkLevel", cab, 1);
    m_nEndBookmarkLevel = GetCabSettingNumber("EndBookmarkLevel", cab, 1);
    m_nSeparatorType = AX::CabGetInt(cab, "SeparatorType", 0);
    host::ASCab separator = AX::CabGetCab(cab, "SeparatorQuery");
    // Unlike the plain fields, a query is not reset when its cabinet is absent; load into a fresh
    // object to be rid of earlier patterns.
    if (!host::IsNull(separator))
        m_SeparatorQuery.LoadFromCab(separator);
    host::ASCab textChange = AX::CabGetCab(cab, "TextChangeQuery");
    if (!host::IsNull(textChange))
        m_TextChangeQuery.LoadFromCab(textChange);
    // As a blank-image tolerance 40 means 40 / 10000 = 0.4 percent, as a page-size tolerance 40
    // millimetres.
    m_nBlankImageThreshold = GetCabSettingNumber("BlankImageThreshold", cab, 40);
    m_nMaxAllowedFileSize = AX::CabGetInt(cab, "MaxAllowedFileSize", 2000000);
    m_bExtractNPagesPerDocument = AX::CabGetBool(cab, "ExtractNPagesPerDocument", false);
    m_nMaxPagesPerDocument = GetCabSettingNumber("MaxPagesPerDocument", cab, 1);
    m_bPadToEvenNumberOfPages = AX::CabGetBool(cab, "PadToEvenNumberOfPages", false);
    m_bDeletFirstPage = AX::CabGetBool(cab, "DeletFirstPage", false);
    m_bDeleteLastPage = AX::CabGetBool(cab, "DeleteLastPage", false);
    // The only switch read as true when absent, so settings stored without this key load with it
    // on.
    m_bDeleteNonLocalBookmarks = AX::CabGetBool(cab, "DeleteNonLocalBookmarks", true);
    m_strJavaScriptCode = GetCabString("JavaScriptCode", cab, "");
    m_bExecuteCode = AX::CabGetBool(cab, "ExecuteCode", false);
    m_strWSHCode = GetCabString("WSHCode", cab, "");
    m_strWSHLanguage = GetCabString("WSHLanguage", cab, "VBScript");
    m_bExecuteWHS = AX::CabGetBool(cab, "ExecuteWHS", false);
    m_strCoverDocumentPath = GetCabString("CoverDocumentPath", cab, "");
    m_bInsertCoverDocument = AX::CabGetBool(cab, "InsertCoverDocument", false);
    m_strAppendDocumentPath = GetCabString("AppendDocumentPath", cab, "");
    m_bAppendDocument = AX::CabGetBool(cab, "AppendDocument", false);
    return true;
}
