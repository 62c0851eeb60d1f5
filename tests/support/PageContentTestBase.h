// Base of the page-content tests: documents written from readable PDF text
// (SmallPdf), opened in a toolkit document, saved through the host and read
// back through the command-line oracles.
#pragma once

#include "AcrobatDoc.h"
#include "AcrobatPage.h"
#include "PdfKitTestBase.h"
#include "SmallPdf.h"

#include <string>
#include <vector>

class PageContentTestBase : public PdfKitTestBase {
protected:
    // Writes the file and opens it in m_doc.
    void Open(const SmallPdf& pdf, const std::string& name = "in.pdf")
    {
        std::string path = m_dir.File(name);
        pdf.Write(path);
        ASSERT_TRUE(m_doc.OpenPath(path.c_str())) << path;
    }
    void OpenFile(const std::string& path) { ASSERT_TRUE(m_doc.OpenPath(path.c_str())) << path; }

    // Saves m_doc (full save) under the name in the temporary folder.
    std::string Save(const std::string& name = "out.pdf")
    {
        std::string out = m_dir.File(name);
        host::ASPath path =
            host::AcroSupport::PathFromText(host::ASFileSys{}, Atom("Cstring"), out.c_str(), host::ASPath{});
        host::PDModel::DocSave(m_doc.GetPDDoc(), host::kSaveFull, path, host::ASFileSys{}, nullptr, nullptr);
        host::AcroSupport::ReleasePath(host::ASFileSys{}, path);
        return out;
    }

    // The page's decoded content streams, as mutool shows them.
    static std::string PageContent(const std::string& path, int pageNumber)
    {
        return testsupport::RunCommand("mutool show -b " + testsupport::ShellQuote(path) + " pages/" +
                                       std::to_string(pageNumber) + "/Contents 2>/dev/null");
    }

    // A view rectangle in points (left, top, right, bottom; y downwards).
    static host::ASFixedRect View(double left, double top, double right, double bottom)
    {
        return testsupport::FixedRect(left, top, right, bottom);
    }

    CAcrobatDoc m_doc;
};
