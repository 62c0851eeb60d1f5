// Small PDF files written from readable text, for tests that need a page
// with exactly the operations they check.
//
//     SmallPdf pdf;
//     int image = pdf.AddStream("/Type /XObject /Subtype /Image /Width 1 /Height 1"
//                               " /ColorSpace /DeviceGray /BitsPerComponent 8", "\x80");
//     pdf.AddPage("q 10 0 0 10 0 0 cm /Im1 Do Q",
//                 "<< /XObject << /Im1 " + SmallPdf::Ref(image) + " >> >>");
//     pdf.Write(path);
#pragma once

#include <string>
#include <vector>

class SmallPdf {
public:
    // An object with the body (a dictionary, array, number ...); its number.
    int Add(const std::string& body);
    // A stream object: the dictionary's entries without Length, and data.
    int AddStream(const std::string& entries, const std::string& data);
    // A page with one content stream, resources and more page entries
    // (e.g. "/Rotate 90"); its object number.
    int AddPage(const std::string& content, const std::string& resources = "<< >>",
                const std::string& entries = std::string(), const std::string& mediaBox = "[0 0 612 792]");
    // A page of the entries given (besides /Type and /Parent).
    int AddPageDict(const std::string& entries);
    // A Helvetica font object (WinAnsiEncoding).
    int AddHelvetica();

    // The number the next object added gets (for objects that refer to each
    // other).
    int NextNumber() const { return static_cast<int>(m_objects.size()) + 3; }

    static std::string Ref(int number) { return std::to_string(number) + " 0 R"; }

    // The page tree's /Count claims this many pages instead of the real
    // number (a damaged or hostile file); 0: the real number.
    void ClaimPageCount(long long count) { m_claimedCount = count; }

    std::string Build(const std::string& catalogEntries = std::string()) const;
    void Write(const std::string& path, const std::string& catalogEntries = std::string()) const;

private:
    // Object bodies by number - 3 (1 catalog, 2 page tree).
    std::vector<std::string> m_objects;
    std::vector<int> m_pages;
    long long m_claimedCount = 0;
};
