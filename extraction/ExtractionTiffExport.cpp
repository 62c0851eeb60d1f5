// ExportTIFF: the combined document of a run as TIFF images, one file per
// page, with the CaseMap load file that lists them.
#include "PortfolioExtractionSettings.h"

#include "AcrobatDoc.h"
#include "HostFileSystem.h"
#include "NewFiles.h"
#include "PathText.h"

#include "host/Host.h"
#include "mfc/Array.h"
#include "mfc/String.h"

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
        // A real folder, never a link to one elsewhere; the host puts each
        // image at its name by renaming, never writing through a link.
        const CString tiffFolder = folder + "TIFF/";
        CString folderError;
        if (!EnsureRealFolder(tiffFolder, folderError))
            return;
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
    const CString name = GetFileNameWithoutExtension(m_strTIFFDocumentName);
    const int digits = DigitsOf(nPageCount);
    CStringArray images;
    for (int page = 1; page <= nPageCount; ++page) {
        CString image;
        image.Format("%s%s_Page_%0*d.tif", tiffFolder.GetString(), name.GetString(), digits, page);
        images.Add(image);
    }
    // The host writes the image of a one-page document under the target's
    // own name, without a page number: the row names that file.
    if (nPageCount == 1 && !FileExists(images[0]) && FileExists(tiffFolder + name + ".tif"))
        images[0] = tiffFolder + name + ".tif";
    return WriteLoadFile(tiffFolder + m_strCaseMapFileName, images, true);
}
