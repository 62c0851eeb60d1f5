/*
 * Object bodies are collected in the order they are added, and Build puts the catalog and page
 * tree in front of them and writes the whole as one PDF text with its cross-reference table. The
 * Add functions all end in Add, which only appends, so a number once handed out stays valid. Build
 * changes nothing, so it can run again with other catalog entries.
 */
#include "SmallPdf.h"

#include "TestSupport.h"

#include <cstdio>

int SmallPdf::Add(const std::string& body)
{
    m_objects.push_back(body);
    // The size after the push, plus the two objects Build puts first: the first body added becomes
    // object 3.
    return static_cast<int>(m_objects.size()) + 2;
}

int SmallPdf::AddStream(const std::string& entries, const std::string& data)
{
    return Add("<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
               "\nendstream");
}

int SmallPdf::AddPage(const std::string& content, const std::string& resources, const std::string& entries,
                      const std::string& mediaBox)
{
    // The content goes in before its page, so on an empty file the stream is object 3 and the
    // page, whose number is returned, object 4.
    int stream = AddStream("", content);
    int page = Add("<< /Type /Page /Parent 2 0 R /MediaBox " + mediaBox + " /Resources " + resources +
                   " /Contents " + Ref(stream) + " " + entries + " >>");
    m_pages.push_back(page);
    return page;
}

int SmallPdf::AddPageDict(const std::string& entries)
{
    int page = Add("<< /Type /Page /Parent 2 0 R " + entries + " >>");
    m_pages.push_back(page);
    return page;
}

int SmallPdf::AddHelvetica()
{
    return Add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
}

std::string SmallPdf::Build(const std::string& catalogEntries) const
{
    std::vector<std::string> bodies;
    bodies.push_back("<< /Type /Catalog /Pages 2 0 R " + catalogEntries + " >>");
    std::string kids;
    for (int page : m_pages)
        kids += Ref(page) + " ";
    bodies.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " +
                     (m_claimedCount != 0 ? std::to_string(m_claimedCount) : std::to_string(m_pages.size())) + " >>");
    bodies.insert(bodies.end(), m_objects.begin(), m_objects.end());

    std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < bodies.size(); ++i) {
        // Taken before the object is appended, so the offset points at the first digit of its "N 0
        // obj" line.
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
    }
    size_t xref = out.size();
    out += "xref\n0 " + std::to_string(bodies.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[32];
        // A cross-reference entry must be exactly 20 bytes, which the blank before the newline
        // completes: 10 + 1 + 5 + 1 + 1 + 2.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(bodies.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return out;
}

void SmallPdf::Write(const std::string& path, const std::string& catalogEntries) const
{
    testsupport::WriteFile(path, Build(catalogEntries));
}
