// ExportTIFF: the combined document of a run as TIFF images, one file per
// page, with the CaseMap load file that lists them.
#include "PortfolioExtractionSettings.h"

#include "AcrobatDoc.h"
#include "HostFileSystem.h"
#include "PathText.h"
#include "UniqueNames.h"

#include "host/Host.h"
#include "mfc/Mfc.h"

namespace {

// Decimal digits of a page count; at least 1.
int DigitsOf(int count)
{
    int digits = 1;
    for (int rest = count; rest >= 10; rest /= 10)
        ++digits;
    return digits;
}

}  // namespace

bool CPortfolioExtractionSettings::ExportCombinedDocumentToTIFF(LPCSTR documentPath, LPCSTR outputFolder)
{
    bool converted = false;
    CAcrobatDoc document;
    const host::FrameResult frame = host::RunInFrame([&] {
        if (!document.Open(documentPath))
            return;
        CString folder = outputFolder != nullptr ? outputFolder : "";
        EnsureTrailingBackslash(folder);
        const CString tiffFolder = folder + "TIFF/";
        CreateParentFolder(tiffFolder + "test.txt");
        CString target = tiffFolder + m_strTIFFDocumentName;
        ChangeFileExtension(target, "tif");
        converted = document.ConvertToFormat(target);
        if (converted) {
            if (m_bTIFFLoadFile)
                WriteCaseMapLoadFile(tiffFolder, document.GetNumPages());
        } else if (m_bShowMessages) {
            host::AcroView::AlertNote("Conversion to TIFF format did not complete successefully.");
        }
    });
    document.Close();
    return frame.Succeeded() && converted;
}

bool CPortfolioExtractionSettings::WriteCaseMapLoadFile(LPCSTR folder, int nPageCount)
{
    CString tiffFolder = folder != nullptr ? folder : "";
    EnsureTrailingBackslash(tiffFolder);
    CString path = tiffFolder + m_strCaseMapFileName;
    MakeNameUniqueOnDisk(path);
    CStdioFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone | CFile::typeText))
        return false;
    const CString name = GetFileNameWithoutExtension(m_strTIFFDocumentName);
    const int digits = DigitsOf(nPageCount);
    try {
        file.WriteString("Linked File,\tBates - Begin\n");
        for (int page = 1; page <= nPageCount; ++page) {
            CString line;
            line.Format("%s%s_Page_%0*d.tif, %s_Page_%0*d\n", tiffFolder.GetString(), name.GetString(), digits, page,
                        name.GetString(), digits, page);
            // The host writes the image of a one-page document under the
            // target's own name, without a page number: the row names it.
            if (nPageCount == 1 && !FileExists(tiffFolder + name + "_Page_1.tif") &&
                FileExists(tiffFolder + name + ".tif"))
                line.Format("%s%s.tif, %s\n", tiffFolder.GetString(), name.GetString(), name.GetString());
            file.WriteString(line);
        }
        file.Close();
    } catch (CException* error) {
        error->Delete();
        return false;
    }
    return true;
}
