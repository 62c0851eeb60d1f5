// The companion module "libsequence_xml.so": the XML parser behind one
// table of calls.
#include "XmlLibrary.h"

#include <tinyxml.h>

namespace {

void Copy(const TiXmlElement& from, XmlElement& to)
{
    to.name = from.Value();
    for (const TiXmlAttribute* attribute = from.FirstAttribute(); attribute != nullptr;
         attribute = attribute->Next())
        to.attributes.emplace_back(attribute->Name(), attribute->Value());
    // The depth was measured before the parse, so this recursion is bounded.
    for (const TiXmlElement* child = from.FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
        // The child is added empty and filled in place, which spares copying whole subtrees. The
        // reference stays valid because the recursion grows only the child's own list, not this
        // one.
        to.children.emplace_back();
        Copy(*child, to.children.back());
    }
}

bool Parse(const char* padded, std::vector<XmlElement>& elements, std::string& error, int& row, int& column)
{
    elements.clear();
    TiXmlDocument document;
    document.Parse(padded, nullptr, TIXML_DEFAULT_ENCODING);
    if (document.Error()) {
        error = document.ErrorDesc();
        row = document.ErrorRow();
        column = document.ErrorCol();
        return false;
    }
    // The document and its strings die on return, so each top-level element is copied out with all
    // it holds.
    for (const TiXmlElement* element = document.FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement()) {
        elements.emplace_back();
        Copy(*element, elements.back());
    }
    return true;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const SequenceXmlCalls* SequenceXmlLibrary()
{
    // The order must match the fields of SequenceXmlCalls. The table is static because callers
    // keep the pointer after this call returns.
    static const SequenceXmlCalls table = {XmlNestingDepth, Parse};
    return &table;
}
