/*
 * Checks how a CCombineEntry is written to a cabinet and read back. SaveToCab and LoadFromCab work
 * on m_cab, which comes from the host fixture, and the barcode travels in a sub-cabinet of its
 * own. One test reads an empty cabinet to fix the values used for missing entries; the other
 * stores an entry with its fields set and reads it into a fresh one, which shows what is kept and
 * what is not.
 */
#include "CombineEntry.h"

#include "PlugInHostTest.h"
#include "SettingsCabinet.h"

namespace {

namespace AX = host::ASExtra;

class CombineEntryTest : public testsupport::PlugInHostTest {};

TEST_F(CombineEntryTest, ReadingAnEmptyCabinetGivesTheReadingDefaultsNotTheConstructors)
{
    // The constructor and a reading without stored values disagree on purpose: the last page is 0
    // against -1, the pages per insert 0 against 1, and transferring bookmarks true against false.
    // Making them the same would change how cabinets that lack these entries are read.
    const CCombineEntry constructed;
    EXPECT_EQ(constructed.m_nLastPage, 0);
    EXPECT_EQ(constructed.m_nNumPagesPerInsert, 0);
    EXPECT_TRUE(constructed.m_bTransferBookmarks);

    CCombineEntry read;
    // Old values that must be overwritten: a missing text entry reads as empty and does not leave
    // the field alone, unlike the barcode below.
    read.m_strInputDocument = "stale.pdf";
    read.m_strBookmarkTitle = "stale";
    read.m_Barcode.m_nType = CBarcode::kCode39;
    read.m_Barcode.m_strBarcodeText = "KEPT";
    ASSERT_TRUE(read.LoadFromCab(m_cab));
    // Without a "Barcode" sub-cabinet the barcode stays as it was.
    EXPECT_EQ(read.m_Barcode.m_nType, CBarcode::kCode39);
    EXPECT_EQ(read.m_Barcode.m_strBarcodeText, "KEPT");
    EXPECT_EQ(read.m_nLastPage, -1);
    EXPECT_EQ(read.m_nNumPagesPerInsert, 1);
    EXPECT_FALSE(read.m_bTransferBookmarks);
    EXPECT_TRUE(read.m_bHierarchicalFolderBookmarks);
    EXPECT_TRUE(read.m_bPointFolderBookmarkToFirstFile);
    EXPECT_EQ(read.m_strInputDocument, "");
    EXPECT_EQ(read.m_strBookmarkTitle, "");
}

TEST_F(CombineEntryTest, RoundTripKeepsTheStoredFieldsOnly)
{
    CCombineEntry entry;
    // The ë and the apostrophe show that a path survives beyond plain ASCII.
    entry.m_strInputDocument = "/in/Zoë's file.pdf";
    entry.m_nStartPage = 2;
    entry.m_nLastPage = 7;
    entry.m_nNumPagesPerInsert = 3;
    entry.m_strBookmarkTitle = "Exhibit A";
    entry.m_bReversePageOrder = true;
    entry.m_nPageSubset = kPageSubsetEven;
    entry.m_bTransferBookmarks = false;
    entry.m_bUseLastBookmarkParent = true;
    entry.m_nIndent = 2;
    entry.m_bInsertCoverPage = true;
    entry.m_strCoverPageText = "Cover\ttext";
    entry.m_bAddBarcode = true;
    entry.m_Barcode.m_nType = CBarcode::kEAN13;
    entry.m_Barcode.m_strBarcodeText = "123456789012";
    entry.m_bSortFilesInFolder = true;
    entry.m_nSortOrder = kSortDescending;
    entry.m_bIncludeSubfolders = true;
    // Both folder bookmark flags read as true when missing, so false is the value that proves they
    // were stored.
    entry.m_bHierarchicalFolderBookmarks = false;
    entry.m_bPointFolderBookmarkToFirstFile = false;
    entry.m_bUsePDFOnly = true;
    entry.m_nStopPage = 12;
    // This flag, the source folder and the skipped mark are set so that the test can show they are
    // lost on the way.
    entry.m_bUseFileExtensionInBookmarks = true;
    entry.m_strSourceFolder = "/in";
    entry.m_bSkipped = true;
    ASSERT_TRUE(entry.SaveToCab(m_cab));
    // The cover text is an 8-bit string entry, the paths and titles texts.
    EXPECT_STREQ(AX::CabGetString(m_cab, "CoverPageText"), "Cover\ttext");
    EXPECT_EQ(GetCabString("InputDocument", m_cab, ""), "/in/Zoë's file.pdf");

    // A fresh object, so a field the cabinet does not carry shows its constructor value and not
    // the one set above.
    CCombineEntry read;
    ASSERT_TRUE(read.LoadFromCab(m_cab));
    EXPECT_EQ(read.m_strInputDocument, entry.m_strInputDocument);
    EXPECT_EQ(read.m_nStartPage, 2);
    EXPECT_EQ(read.m_nLastPage, 7);
    EXPECT_EQ(read.m_nNumPagesPerInsert, 3);
    EXPECT_EQ(read.m_strBookmarkTitle, "Exhibit A");
    EXPECT_TRUE(read.m_bReversePageOrder);
    EXPECT_EQ(read.m_nPageSubset, kPageSubsetEven);
    EXPECT_FALSE(read.m_bTransferBookmarks);
    EXPECT_TRUE(read.m_bUseLastBookmarkParent);
    EXPECT_EQ(read.m_nIndent, 2);
    EXPECT_TRUE(read.m_bInsertCoverPage);
    EXPECT_EQ(read.m_strCoverPageText, "Cover\ttext");
    EXPECT_TRUE(read.m_bAddBarcode);
    EXPECT_EQ(read.m_Barcode.m_nType, CBarcode::kEAN13);
    EXPECT_EQ(read.m_Barcode.m_strBarcodeText, "123456789012");
    EXPECT_TRUE(read.m_bSortFilesInFolder);
    EXPECT_EQ(read.m_nSortOrder, kSortDescending);
    EXPECT_TRUE(read.m_bIncludeSubfolders);
    EXPECT_FALSE(read.m_bHierarchicalFolderBookmarks);
    EXPECT_FALSE(read.m_bPointFolderBookmarkToFirstFile);
    EXPECT_TRUE(read.m_bUsePDFOnly);
    EXPECT_EQ(read.m_nStopPage, 12);
    // Not part of the cabinet form.
    EXPECT_FALSE(read.m_bUseFileExtensionInBookmarks);
    EXPECT_EQ(read.m_strSourceFolder, "");
    EXPECT_FALSE(read.m_bSkipped);

    // A cover text stored as a text entry reads as well.
    PutCabText("CoverPageText", m_cab, "As text");
    // Reads into the same object, whose cover text is still "Cover\ttext", so "As text" can only
    // come from the replaced entry.
    ASSERT_TRUE(read.LoadFromCab(m_cab));
    EXPECT_EQ(read.m_strCoverPageText, "As text");
}

}  // namespace
