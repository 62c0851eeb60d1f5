// ExportForLitigation: every PDF output of a run as one-page PDFs, page
// images and page texts, with the Summation and Opticon load files, the
// conversion report and CaseMap load files of the three lists.
#include "PortfolioExtractionSettings.h"

#include <sys/stat.h>
#include <unistd.h>

#include "AcrobatDoc.h"
#include "AcrobatPage.h"
#include "BestEffortTextFile.h"
#include "CancelStatus.h"
#include "HostFileSystem.h"
#include "HostText.h"
#include "MessagePumps.h"
#include "NewFiles.h"
#include "PathText.h"
#include "UniqueNames.h"

#include "host/Host.h"
#include "mfc/Mfc.h"

namespace {

// Both names end with a slash because they are joined directly between the output folder and a
// file name.
const char* const kPdfFolder = "PDF/";
const char* const kImageFolder = "TIFF and TEXT/";

// Does nothing without a monitor or without its text callback. The holder stays in scope until the
// callback has returned, so the host text lasts for the whole call.
void SetProgressText(host::HostProgressMonitor* monitor, void* clientData, const char* text)
{
    if (monitor == nullptr || monitor->setText == nullptr)
        return;
    host::TextHolder hostText(HostTextToASText(text));
    monitor->setText(hostText.Get(), clientData);
}

CString FileTitle(LPCSTR path)
{
    return GetFileNameWithoutExtension(GetFileName(path));
}

}  // namespace

// Each PDF is split into pages by ExportPagesToTIFFAndText, and the lists it fills become the
// lines of the load files. False means the image folder, a load file name or one of the three text
// files could not be had. A document that cannot be exported is noted in the conversion report and
// the result is still true.
bool CPortfolioExtractionSettings::ExportLitigationFiles(const CStringArray& paths, host::HostProgressMonitor* monitor,
                                                         void* clientData)
{
    CString folder = m_strOutputFolder;
    EnsureTrailingBackslash(folder);
    const CString imageFolder = folder + kImageFolder;
    const CString diiPath = imageFolder + "SummationLoadFile.dii";
    const CString opticonPath = imageFolder + "OpticonLoadFile.log";
    const CString reportPath = imageFolder + "ConversionReport.txt";
    CString folderError;
    if (!EnsureRealFolder(imageFolder, folderError))
        return false;

    // New files of the run, each given its name when complete: the load
    // files replace those of an earlier export (a link at the name itself,
    // never its target), the report is numbered past an earlier one.
    const CNewFileRule replacing = CNewFileRule::Numbered(CRunFiles::Numbering::Underscore, true);
    CRunFiles& files = RunFiles();
    // The two load files go by their names, which the tools that read them
    // look for: a name they cannot have ends the export.
    for (const CString& name : {diiPath, opticonPath})
        if (!CRunFiles::MayTake(files.ClaimOf(name), true))
            return false;
    CBestEffortTextFile dii;
    CBestEffortTextFile opticon;
    CBestEffortTextFile report;
    // The three files are needed together: when one cannot be opened, all three are discarded.
    if (!dii.Open(files, diiPath, replacing) || !opticon.Open(files, opticonPath, replacing) ||
        !report.Open(files, reportPath, CNewFileRule())) {
        dii.Discard();
        opticon.Discard();
        report.Discard();
        return false;
    }

    // The length is the number of paths, skipped ones included, because the loop reports the index
    // in that same list as its position.
    if (monitor != nullptr && monitor->setDuration != nullptr)
        monitor->setDuration(static_cast<int32_t>(paths.GetSize()), clientData);
    SetProgressText(monitor, clientData, "Exporting documents...");
    void* cancelClient = nullptr;
    const host::HostCancelProc cancel = host::AcroView::AppCancelProc(&cancelClient);

    CStringArray pdfFiles;
    CStringArray allImages;
    CStringArray allTexts;
    int record = 0;
    for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
        // Skipped paths count too: when the second of three is passed over, the others become
        // File_1_ and File_3_. The number keeps documents of the same name from different folders
        // apart.
        const int number = static_cast<int>(i) + 1;
        PumpProgressMessagesBrief(monitor, static_cast<int32_t>(i), clientData);
        // Cancel is asked for once per document, not between its pages.
        if (cancel != nullptr && cancel(cancelClient))
            RaiseCanceledByUser();
        const CString& path = paths[i];
        if (GetFileExtension(path).CompareNoCase("pdf") != 0)
            continue;
        CString prefix;
        prefix.Format("File_%d_", number);
        CStringArray images;
        CStringArray texts;
        CStringArray batesTexts;
        CString line;
        // Images, texts and Bates stamps are collected per document and taken over only on
        // success; pdfFiles is filled directly across all documents.
        if (!ExportPagesToTIFFAndText(path, folder, prefix, pdfFiles, images, texts, batesTexts)) {
            if (m_bCopyUnconvertedAttachments && !m_strUnconvertedCopyFolder.IsEmpty()) {
                CString copyPath;
                CopyUnconvertedAttachment(path, copyPath);
            }
            line.Format("%d - File %s cannot be converted to TIFF/TEXT format due to document security restrictions.\n",
                        number, path.GetString());
            report.Write(line);
            continue;
        }
        line.Format("%d - File %s has been converted to TIFF/TEXT format.\n", number, path.GetString());
        report.Write(line);
        allImages.Append(images);
        allTexts.Append(texts);

        // Counts the images that were written, which can be fewer than the document's pages.
        const int imageCount = static_cast<int>(images.GetSize());
        CString countText;
        countText.Format("%d", imageCount);
        for (int k = 0; k < imageCount; ++k) {
            // Each image is keyed by the Bates stamp of its own page.
            const CString key = k < batesTexts.GetSize() && !batesTexts[k].IsEmpty() ? batesTexts[k]
                                                                                     : FileTitle(images[k]);
            // Only the first line of a document carries the "Y" and the image count. With three
            // images the first line ends in ",Y,,,3" and the other two end in ",,,,".
            line.Format("%s,VOLUME,%s,%s,,,%s\n", key.GetString(), images[k].GetString(), k == 0 ? "Y" : "",
                        k == 0 ? countText.GetString() : "");
            opticon.Write(line);
        }

        CString text;
        line.Format("; Input file name: %s\n", path.GetString());
        text += line;
        text += "@FULLTEXT PAGE\n";
        text += "; Edit a record number that comes after @T tag to match your database\n";
        // The number is formatted from the count of images of the documents before it: after
        // documents with 3 and 2 images, the third starts from 5. A document that failed does not
        // move it on.
        line.Format("@T %s %d\n", m_BatesNumbering.Format(record).GetString(), imageCount);
        text += line;
        // Repeats the name in kImageFolder without its slash, so the two must change together. The
        // image lines below give bare file names that rely on this folder.
        text += "@D " + folder + "TIFF and TEXT\n";
        text += "@C HASIMAGE YES\n";
        for (int k = 0; k < imageCount; ++k)
            text += GetFileName(images[k]) + "\n";
        text += "\n";
        dii.Write(text);
        record += imageCount;
    }
    dii.Close();
    opticon.Close();
    report.Close();

    const CString pdfLoadFile = folder + kPdfFolder + "LoadFilePDF.txt";
    // The folder is otherwise made only while a document is exported, so it may not exist yet when
    // none was. If it cannot be made, only this list is left out.
    if (EnsureRealFolder(folder + kPdfFolder, folderError))
        WriteLoadFile(pdfLoadFile, pdfFiles, true);
    WriteLoadFile(imageFolder + "CasemapLoadFileTIFF.txt", allImages, true);
    WriteLoadFile(imageFolder + "CasemapLoadFileTEXT.txt", allTexts, true);
    return true;
}

// Makes a one-page document of each source page and writes it as PDF, text and image. A page that
// cannot be copied, or one of its files that cannot be written, is passed over, so true does not
// promise a file for every page. The lists are added to, not emptied.
bool CPortfolioExtractionSettings::ExportPagesToTIFFAndText(LPCSTR path, LPCSTR outputFolder, LPCSTR prefix,
                                                            CStringArray& pdfFiles, CStringArray& imageFiles,
                                                            CStringArray& textFiles, CStringArray& batesTexts)
{
    CAcrobatDoc source;
    bool opened = false;
    // The frame turns an error the host raises while opening into a plain false for this document.
    const host::FrameResult openFrame = host::RunInFrame([&] {
        opened = source.Open(path) && source.RequestPagePermission(5) == 0;
    });
    if (openFrame.Failed() || !opened)
        return false;

    CString folder = outputFolder != nullptr ? outputFolder : "";
    EnsureTrailingBackslash(folder);
    const CString name = FileTitle(path);
    const CString pdfFolder = folder + kPdfFolder;
    const CString imageFolder = folder + kImageFolder;
    // Real folders, never links to folders elsewhere.
    CString folderError;
    if (!EnsureRealFolder(pdfFolder, folderError) || !EnsureRealFolder(imageFolder, folderError))
        return false;

    // Form fields and annotations become page content in memory, so every
    // page's text and image show them; the source file is never saved. A
    // document that cannot be flattened is exported as it is.
    (void)host::RunInFrame([&] {
        if (source.HasFormFields())
            source.FlattenPages();
    });

    const host::FrameResult frame = host::RunInFrame([&] {
        const int pageCount = source.GetNumPages();
        for (int p = 0; p < pageCount; ++p) {
            CAcrobatDoc single;
            if (!single.CreateNew() || !single.HasDocument())
                continue;
            // A new document has no pages, so the position is -1, which stands for the place
            // before the first page. The page count is checked as well, so that each output holds
            // exactly one page.
            if (!single.InsertPagesFrom(source, single.GetNumPages() - 1, p, 1) || single.GetNumPages() != 1)
                continue;
            CString base;
            // The number is that of the source page, counted from 1: the first page of Letter.pdf
            // with prefix File_2_ gives File_2_Letter_Page_1. A page passed over leaves a gap
            // instead of shifting the later ones.
            base.Format("%s%s_Page_%d", prefix != nullptr ? prefix : "", name.GetString(), p + 1);
            const CString pdfPath = pdfFolder + base + ".pdf";
            const CString imagePath = imageFolder + base + ".tif";
            const CString textPath = imageFolder + base + ".txt";

            CString bates;
            {
                // The inner block ends the page object's life before the document is saved and
                // closed. Without a page or a stamp the text stays empty, and the caller uses the
                // image's file name as the key.
                CAcrobatPage page;
                if (single.AcquirePage(page, 0))
                    page.GetBatesNumberText(bates);
            }
            // Replaces a page of an earlier export (a link at the name
            // itself, never its target).
            const CNewFileRule replacing = CNewFileRule::Numbered(CRunFiles::Numbering::Underscore, true);
            CString savedPath = pdfPath;
            // The three outputs do not depend on each other: a failed one is missing from its own
            // list and the next is still tried. The lists take the path variable handed to the
            // call, not the name first asked for.
            if (single.SaveToNewFile(RunFiles(), savedPath, replacing))
                pdfFiles.Add(savedPath);
            CString savedText = textPath;
            if (single.ConvertToNewFile(RunFiles(), savedText, replacing, "com.adobe.acrobat.plain-text"))
                textFiles.Add(savedText);
            CString savedImage = imagePath;
            if (single.ConvertToNewFile(RunFiles(), savedImage, replacing, "com.adobe.acrobat.tiff")) {
                imageFiles.Add(savedImage);
                // Added only together with an image, even when empty, so both lists keep the same
                // length and index k means the same page in each.
                batesTexts.Add(bates);
            }
            single.Close();
        }
    });
    // Reached also when the frame above failed, so the source is closed before the result is
    // given.
    source.Close();
    return frame.Succeeded();
}
