// The nesting walk over a text, in the XML reader's module (it reads with
// the parser's own node readers).
#include "XmlLibrary.h"

#include <string>
#include <vector>

#include <tinyxml.h>

namespace {

// One walk over a text. Declarations, comments, character data, unknown
// tags, text and attributes are read by the parser's own node readers and
// white-space, name and comparison helpers (reached as a TiXmlBase), so
// every one of them ends where the parser ends it; elements are followed
// here the way the parser's element reader goes, with the end tags of the
// open elements on a stack instead of on the call stack.
class CXmlNestingWalk : private TiXmlBase {
public:
    explicit CXmlNestingWalk(int limit) : m_limit(limit) {}

    int Walk(const char* p);

private:
    enum class Node { None, Declaration, Comment, CharacterData, Unknown, Element };

    // Unused: the walk is no node of a document.
    void Print(FILE*, int) const override {}
    const char* Parse(const char* p, TiXmlParsingData*, TiXmlEncoding) override { return p; }

    // What the parser makes of the markup at p (after white space).
    Node Identify(const char* p) const;
    // Reads a node that holds no elements; where the parser goes on, or
    // null when it stops. A declaration of the document sets the encoding.
    const char* ReadLeaf(Node node, const char* p, bool bDocumentLevel);
    // Reads an element's start tag; past its '>', or null on an error.
    // With content the element's end tag goes to the stack.
    const char* ReadStartTag(const char* p);
    // Reads an element and all it holds; past its end tag, or null when the
    // parser stops (also when the nesting passes the limit).
    const char* ReadElement(const char* p);

    const int m_limit;
    int m_deepest = 0;
    TiXmlEncoding m_encoding = TIXML_ENCODING_UNKNOWN;
    std::vector<std::string> m_open;
};

int CXmlNestingWalk::Walk(const char* p)
{
    m_deepest = 0;
    m_open.clear();
    m_encoding = TIXML_ENCODING_UNKNOWN;
    if (p == nullptr || *p == '\0')
        return 0;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(p);
    if (bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        m_encoding = TIXML_ENCODING_UTF8;
    p = SkipWhiteSpace(p, m_encoding);
    while (p != nullptr && *p != '\0') {
        const Node node = Identify(p);
        if (node == Node::None)
            break;
        p = node == Node::Element ? ReadElement(p) : ReadLeaf(node, p, true);
        if (p == nullptr || m_deepest > m_limit)
            break;
        p = SkipWhiteSpace(p, m_encoding);
    }
    return m_deepest;
}

CXmlNestingWalk::Node CXmlNestingWalk::Identify(const char* p) const
{
    p = SkipWhiteSpace(p, m_encoding);
    if (p == nullptr || *p != '<')
        return Node::None;
    if (StringEqual(p, "<?xml", true, m_encoding))
        return Node::Declaration;
    if (StringEqual(p, "<!--", false, m_encoding))
        return Node::Comment;
    if (StringEqual(p, "<![CDATA[", false, m_encoding))
        return Node::CharacterData;
    if (StringEqual(p, "<!", false, m_encoding))
        return Node::Unknown;
    if (IsAlpha(static_cast<unsigned char>(p[1]), m_encoding) || p[1] == '_')
        return Node::Element;
    return Node::Unknown;
}

const char* CXmlNestingWalk::ReadLeaf(Node node, const char* p, bool bDocumentLevel)
{
    switch (node) {
    case Node::Declaration: {
        TiXmlDeclaration declaration;
        p = declaration.Parse(p, nullptr, m_encoding);
        if (bDocumentLevel && m_encoding == TIXML_ENCODING_UNKNOWN) {
            const char* name = declaration.Encoding();
            if (*name == '\0' || StringEqual(name, "UTF-8", true, TIXML_ENCODING_UNKNOWN) ||
                StringEqual(name, "UTF8", true, TIXML_ENCODING_UNKNOWN))
                m_encoding = TIXML_ENCODING_UTF8;
            else
                m_encoding = TIXML_ENCODING_LEGACY;
        }
        return p;
    }
    case Node::Comment: {
        TiXmlComment comment;
        return comment.Parse(p, nullptr, m_encoding);
    }
    case Node::CharacterData: {
        TiXmlText text("");
        text.SetCDATA(true);
        return text.Parse(p, nullptr, m_encoding);
    }
    case Node::Unknown: {
        TiXmlUnknown unknown;
        return unknown.Parse(p, nullptr, m_encoding);
    }
    case Node::None:
    case Node::Element:
        break;
    }
    return nullptr;
}

const char* CXmlNestingWalk::ReadStartTag(const char* p)
{
    // The parser's reader of this element runs one level deeper than those
    // of the open ones, also for an element that holds nothing or that it
    // cannot read.
    const int depth = static_cast<int>(m_open.size()) + 1;
    if (depth > m_deepest)
        m_deepest = depth;
    p = SkipWhiteSpace(p, m_encoding);
    if (p == nullptr || *p != '<')
        return nullptr;
    p = SkipWhiteSpace(p + 1, m_encoding);
    std::string name;
    p = ReadName(p, &name, m_encoding);
    if (p == nullptr || *p == '\0')
        return nullptr;
    while (true) {
        p = SkipWhiteSpace(p, m_encoding);
        if (p == nullptr || *p == '\0')
            return nullptr;
        if (*p == '/')
            return p[1] == '>' ? p + 2 : nullptr;
        if (*p == '>') {
            m_open.push_back("</" + name);
            return p + 1;
        }
        // The parser also stops at a repeated attribute name; the walk goes
        // on, which can only count deeper than the parser goes.
        TiXmlAttribute attribute;
        p = attribute.Parse(p, nullptr, m_encoding);
        if (p == nullptr || *p == '\0')
            return nullptr;
    }
}

const char* CXmlNestingWalk::ReadElement(const char* p)
{
    const size_t outer = m_open.size();
    p = ReadStartTag(p);
    if (p == nullptr || m_open.size() == outer)
        return p;
    // The content of the innermost open element, as the parser's element
    // reader takes it: text, leaf nodes and elements until an end tag.
    const char* withWhiteSpace = p;
    p = SkipWhiteSpace(p, m_encoding);
    while (m_deepest <= m_limit) {
        if (p == nullptr || *p == '\0')
            return nullptr;
        if (*p != '<') {
            TiXmlText text("");
            p = text.Parse(TiXmlBase::IsWhiteSpaceCondensed() ? p : withWhiteSpace, nullptr, m_encoding);
        } else if (StringEqual(p, "</", false, m_encoding)) {
            const std::string& endTag = m_open.back();
            if (!StringEqual(p, endTag.c_str(), false, m_encoding))
                return nullptr;
            p = SkipWhiteSpace(p + endTag.size(), m_encoding);
            if (p == nullptr || *p != '>')
                return nullptr;
            ++p;
            m_open.pop_back();
            if (m_open.size() == outer)
                return p;
        } else {
            const Node node = Identify(p);
            p = node == Node::Element ? ReadStartTag(p) : ReadLeaf(node, p, false);
        }
        if (p == nullptr)
            return nullptr;
        withWhiteSpace = p;
        p = SkipWhiteSpace(p, m_encoding);
    }
    return nullptr;
}

}  // namespace

int XmlNestingDepth(const char* padded, int limit)
{
    return CXmlNestingWalk(limit).Walk(padded);
}
