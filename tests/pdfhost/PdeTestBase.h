// Base of the tests of page content, words and drawing: the document test
// base plus a page's content held for one test, small-file helpers and the
// command-line oracles these tests read.
#pragma once

#include "PdfDocTestBase.h"
#include "SmallPdf.h"

#include "host/PDFEditRead.h"
#include "host/PDFEditWrite.h"
#include "host/PagePDEContent.h"
#include "host/Tables.h"

#include <cctype>
#include <map>
#include <regex>
#include <string>
#include <vector>

class PdeTestBase : public PdfDocTestBase {
protected:
    // A page and its content, acquired for the holder's life.
    class HeldContent {
    public:
        HeldContent(host::PDDoc doc, int index)
            : m_page(host::PDModel::DocAcquirePage(doc, index)),
              m_content(host::PagePDEContent::PageContentAcquire(m_page, host::GetExtensionId()))
        {
        }
        ~HeldContent()
        {
            host::PagePDEContent::PageContentRelease(m_page, host::GetExtensionId());
            host::PDModel::PageRelease(m_page);
        }
        HeldContent(const HeldContent&) = delete;
        HeldContent& operator=(const HeldContent&) = delete;

        host::PDPage Page() const { return m_page; }
        host::PDEContent Content() const { return m_content; }
        // Sets the content into the page and tells the host.
        void Commit() const
        {
            host::PagePDEContent::PageContentSet(m_page, host::GetExtensionId());
            host::PDModel::PageContentsChanged(m_page);
        }

    private:
        host::PDPage m_page;
        host::PDEContent m_content;
    };

    host::PDDoc OpenSmall(const SmallPdf& pdf, const std::string& name = "small.pdf")
    {
        std::string path = m_dir.File(name);
        pdf.Write(path);
        return Open(path);
    }

    // Element types of a content, containers entered after their own code.
    static std::vector<int> Types(host::PDEContent content)
    {
        std::vector<int> types;
        int32_t count = host::PDFEditRead::ContentCount(content);
        for (int32_t i = 0; i < count; ++i)
            types.push_back(host::PDFEditRead::ElementType(host::PDFEditRead::ContentElement(content, i)));
        return types;
    }

    // How many elements of each type, containers entered.
    static void Tally(host::PDEContent content, std::map<int, int>& tally)
    {
        int32_t count = host::PDFEditRead::ContentCount(content);
        for (int32_t i = 0; i < count; ++i) {
            host::PDEElement element = host::PDFEditRead::ContentElement(content, i);
            int type = host::PDFEditRead::ElementType(element);
            ++tally[type];
            if (type == host::kPDEContainer)
                Tally(host::PDFEditRead::ContainerContent(element), tally);
        }
    }

    static double Fixed(host::ASFixed value) { return value / 65536.0; }

    // A new Helvetica font (release it).
    static host::PDEFont NewFont(const char* name = "Helvetica")
    {
        host::PDEFontAttrs attrs;
        attrs.name = Atom(name);
        attrs.type = Atom("Type1");
        return host::PDFEditWrite::FontNew(&attrs, sizeof attrs, 0, 255, nullptr, nullptr, Atom("WinAnsiEncoding"),
                                           nullptr, 0, nullptr, 0);
    }

    static host::ASFixedMatrix Matrix(double a, double b, double c, double d, double h, double v)
    {
        host::ASFixedMatrix m;
        m.a = static_cast<host::ASFixed>(a * 65536);
        m.b = static_cast<host::ASFixed>(b * 65536);
        m.c = static_cast<host::ASFixed>(c * 65536);
        m.d = static_cast<host::ASFixed>(d * 65536);
        m.h = static_cast<host::ASFixed>(h * 65536);
        m.v = static_cast<host::ASFixed>(v * 65536);
        return m;
    }

    // A text element of one run of the text in the font at the matrix
    // (font size 1, so the matrix carries the size); release it.
    static host::PDEText NewText(host::PDEFont font, const std::string& text, const host::ASFixedMatrix& matrix)
    {
        host::PDEText element = host::PDFEditWrite::TextNew();
        host::PDFEditWrite::TextAddRun(element, 1, 0, reinterpret_cast<const uint8_t*>(text.data()),
                                       static_cast<int32_t>(text.size()), font, nullptr, 0, nullptr, 0, &matrix,
                                       nullptr);
        return element;
    }

    struct Word {
        std::string text;
        double xMin, yMin, xMax, yMax;
    };
    // Words of a page as pdftotext finds them (display space, y down).
    static std::vector<Word> OracleWords(const std::string& path, int pageNumber, bool layout = false)
    {
        std::string page = std::to_string(pageNumber);
        std::string out = testsupport::RunCommand("pdftotext -f " + page + " -l " + page +
                                                  (layout ? " -bbox-layout " : " -bbox ") +
                                                  testsupport::ShellQuote(path) + " - 2>/dev/null");
        std::vector<Word> words;
        std::regex pattern("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
        for (auto it = std::sregex_iterator(out.begin(), out.end(), pattern); it != std::sregex_iterator(); ++it)
            words.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
        return words;
    }

    // A page rendered by pdftoppm (grey or RGB), optionally a crop of it
    // (pixels from the top-left corner).
    struct Pixmap {
        int width = 0;
        int height = 0;
        int channels = 0;
        std::vector<unsigned char> data;
        int At(int x, int y, int c = 0) const
        {
            return data[(static_cast<size_t>(y) * width + x) * channels + c];
        }
    };
    Pixmap Render(const std::string& path, int pageNumber, int dpi, bool gray, const std::string& crop = std::string())
    {
        std::string base = m_dir.File("render" + std::to_string(++m_renders));
        std::string page = std::to_string(pageNumber);
        testsupport::RunCommand("pdftoppm -f " + page + " -l " + page + " -singlefile -r " + std::to_string(dpi) +
                                (gray ? " -gray " : " ") + crop + " " + testsupport::ShellQuote(path) + " " +
                                testsupport::ShellQuote(base) + " 2>/dev/null");
        std::string bytes = testsupport::ReadFile(base + (gray ? ".pgm" : ".ppm"));
        Pixmap pixmap;
        // Header: magic, width, height, maximum, each followed by a blank.
        size_t pos = 0;
        int fields[3] = {};
        if (bytes.size() < 3)
            return pixmap;
        pos = 2;
        for (int& field : fields) {
            while (pos < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[pos])))
                ++pos;
            while (pos < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[pos])))
                field = field * 10 + (bytes[pos++] - '0');
        }
        ++pos;
        pixmap.width = fields[0];
        pixmap.height = fields[1];
        pixmap.channels = gray ? 1 : 3;
        pixmap.data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(pos), bytes.end());
        if (pixmap.data.size() < static_cast<size_t>(pixmap.width) * pixmap.height * pixmap.channels)
            pixmap = Pixmap();
        return pixmap;
    }

    static const Word* FindWord(const std::vector<Word>& words, const std::string& text)
    {
        for (const Word& word : words)
            if (word.text == text)
                return &word;
        return nullptr;
    }

    int m_renders = 0;
};
