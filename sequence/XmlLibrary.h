// The XML reader of sequence files, as the companion module
// "libsequence_xml.so" hands it out (see win32/CompanionModule.h): the XML
// parser's library is loaded only when a sequence file is read, not at every
// start-up.
#pragma once

#include <string>
#include <utility>
#include <vector>

// An element as the sequence reader takes it: its name, its attributes in
// the order written and its child elements in order (text, comments and
// declarations are left out).
struct XmlElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<XmlElement> children;

    // The value of the attribute of that name, or null when there is none.
    const char* Attribute(const char* attribute) const;
};

struct SequenceXmlCalls {
    // How deep the parser would nest the elements of a padded text (see
    // MeasurePaddedXmlDepth in XmlNesting.h).
    int (*nestingDepth)(const char* padded, int limit);
    // Parses a padded text into its top-level elements; false when it is
    // not well-formed, with the parser's description of the error and its
    // line and column (0 when it gives none).
    bool (*parse)(const char* padded, std::vector<XmlElement>& elements, std::string& error, int& row, int& column);
};

// The module's one entry: the table above.
extern "C" const SequenceXmlCalls* SequenceXmlLibrary();

// In the module: the nesting walk (XmlNestingWalk.cpp).
int XmlNestingDepth(const char* padded, int limit);

// In the plug-in: the table, loading the module at the first call; null when
// it cannot be loaded, with the reason in `error`.
const SequenceXmlCalls* LoadSequenceXml(std::string& error);
