#include "RichText.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "win32/CodePage.h"

namespace {

// Where the text stands: what a group shows and how its bytes read. Every
// group starts with its parent's state and leaves it as it was at its end.
struct CGroupState {
    // The group's text is not shown (a table, a picture, a "\*" group).
    bool hidden = false;
    // The group is the font table, whose fonts' character sets are read.
    bool fontTable = false;
    // Characters that stand for a "\uN" character in readers without Unicode.
    int fallbackLength = 1;
    // The code page of the group's font; 0 for the document's.
    UINT codePage = 0;
};

// Groups whose text no reader shows, by their first control word.
const char* const kHiddenDestinations[] = {
    "fonttbl",   "colortbl",  "stylesheet", "info",      "pict",       "object",     "header",
    "headerl",   "headerr",   "headerf",    "footer",    "footerl",    "footerr",    "footerf",
    "fldinst",   "themedata", "colorschememapping", "latentstyles", "datastore", "xmlnsdecl",
    "listtable", "listoverridetable", "rsidtbl", "generator", "filetbl", "revtbl", "pgdsctbl",
    "nonshppict", "shpinst", "userprops", "docvar", "xe", "tc", "txe", "private", "objdata",
    "listtext", "pntext", "pntxta", "pntxtb",
};

bool IsHiddenDestination(const std::string& word)
{
    for (const char* name : kHiddenDestinations) {
        if (word == name)
            return true;
    }
    return false;
}

// The Windows code page of a font's character set ("\fcharsetN"); 0 where
// the document's code page holds.
UINT CodePageOfCharacterSet(long set)
{
    switch (set) {
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    default: return 0;
    }
}

// The characters a control word stands for, if any.
const char16_t* CharactersOfWord(const std::string& word)
{
    static const struct {
        const char* word;
        const char16_t* text;
    } kWords[] = {
        {"par", u"\r\n"},      {"line", u"\r\n"},     {"sect", u"\r\n"},     {"page", u"\r\n"},
        {"row", u"\r\n"},      {"tab", u"\t"},        {"cell", u"\t"},       {"emdash", u"\u2014"},
        {"endash", u"\u2013"}, {"lquote", u"\u2018"}, {"rquote", u"\u2019"}, {"ldblquote", u"\u201C"},
        {"rdblquote", u"\u201D"}, {"bullet", u"\u2022"}, {"emspace", u"\u2003"}, {"enspace", u"\u2002"},
        {"qmspace", u"\u2005"},
    };
    for (const auto& entry : kWords) {
        if (word == entry.word)
            return entry.text;
    }
    return nullptr;
}

class CRichTextReader {
public:
    explicit CRichTextReader(const CByteArray& rtf)
        : m_data(reinterpret_cast<const char*>(rtf.GetData())), m_size(static_cast<size_t>(rtf.GetSize()))
    {
    }

    std::u16string Read()
    {
        while (m_at < m_size) {
            const char ch = m_data[m_at++];
            if (ch == '{') {
                Flush();
                m_fallbackLeft = 0;
                m_stack.push_back(m_state);
                m_groupStart = true;
                continue;
            }
            if (ch == '}') {
                Flush();
                m_fallbackLeft = 0;
                if (!m_stack.empty()) {
                    m_state = m_stack.back();
                    m_stack.pop_back();
                }
                m_groupStart = false;
                continue;
            }
            if (ch == '\\') {
                ReadControl();
                continue;
            }
            if (ch == '\r' || ch == '\n' || ch == '\0')
                continue;
            m_groupStart = false;
            TextByte(static_cast<unsigned char>(ch));
        }
        Flush();
        // The last paragraph's break ends nothing.
        while (!m_text.empty() && (m_text.back() == u'\r' || m_text.back() == u'\n' || m_text.back() == u' '))
            m_text.pop_back();
        return m_text;
    }

private:
    void ReadControl()
    {
        if (m_at >= m_size)
            return;
        const char first = m_data[m_at];
        const bool letter = (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z');
        if (!letter) {
            ++m_at;
            ControlSymbol(first);
            return;
        }
        std::string word;
        while (m_at < m_size && ((m_data[m_at] >= 'a' && m_data[m_at] <= 'z') ||
                                 (m_data[m_at] >= 'A' && m_data[m_at] <= 'Z')))
            word += m_data[m_at++];
        bool negative = false;
        bool hasNumber = false;
        long number = 0;
        if (m_at < m_size && m_data[m_at] == '-') {
            negative = true;
            ++m_at;
        }
        while (m_at < m_size && m_data[m_at] >= '0' && m_data[m_at] <= '9') {
            if (number < 100000000)
                number = number * 10 + (m_data[m_at] - '0');
            hasNumber = true;
            ++m_at;
        }
        if (negative)
            number = -number;
        // One blank ends the word and is part of it.
        if (m_at < m_size && m_data[m_at] == ' ')
            ++m_at;
        ControlWord(word, hasNumber, number);
    }

    void ControlSymbol(char symbol)
    {
        const bool groupStart = m_groupStart;
        m_groupStart = false;
        switch (symbol) {
        case '*':
            // An optional destination: a reader that does not know it leaves
            // it out, and this one shows none of them.
            if (groupStart)
                m_state.hidden = true;
            return;
        case '\'': {
            unsigned value = 0;
            int digits = 0;
            while (digits < 2 && m_at < m_size) {
                const char c = m_data[m_at];
                const int digit = c >= '0' && c <= '9'   ? c - '0'
                                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                         : -1;
                if (digit < 0)
                    break;
                value = value * 16 + static_cast<unsigned>(digit);
                ++digits;
                ++m_at;
            }
            if (digits > 0)
                TextByte(static_cast<unsigned char>(value));
            return;
        }
        case '\\':
        case '{':
        case '}':
            TextByte(static_cast<unsigned char>(symbol));
            return;
        case '~':
            Characters(u"\u00A0");
            return;
        case '_':
            Characters(u"\u2011");
            return;
        case '\r':
        case '\n':
            Characters(u"\r\n");
            return;
        default:
            // An optional hyphen, an index subentry and the like show nothing.
            (void)SkipFallback();
            return;
        }
    }

    void ControlWord(const std::string& word, bool hasNumber, long number)
    {
        const bool groupStart = m_groupStart;
        m_groupStart = false;
        if (word == "bin") {
            // Binary data of that many bytes follows, whatever they hold.
            const size_t count = hasNumber && number > 0 ? static_cast<size_t>(number) : 0;
            m_at = count > m_size - m_at ? m_size : m_at + count;
            return;
        }
        if (groupStart && IsHiddenDestination(word)) {
            m_state.hidden = true;
            m_state.fontTable = word == "fonttbl";
        }
        if (word == "ansicpg" && hasNumber && number > 0) {
            Flush();
            m_documentCodePage = static_cast<UINT>(number);
        } else if (word == "ansi") {
            m_documentCodePage = 1252;
        } else if (word == "mac") {
            m_documentCodePage = 10000;
        } else if (word == "pc") {
            m_documentCodePage = 437;
        } else if (word == "pca") {
            m_documentCodePage = 850;
        } else if (word == "uc" && hasNumber && number >= 0) {
            m_state.fallbackLength = static_cast<int>(number);
        } else if (word == "f" && hasNumber) {
            if (m_state.fontTable) {
                m_tableFont = number;
            } else {
                Flush();
                const auto found = m_fontCodePages.find(number);
                m_state.codePage = found == m_fontCodePages.end() ? 0 : found->second;
            }
        } else if (word == "fcharset" && hasNumber && m_state.fontTable) {
            m_fontCodePages[m_tableFont] = CodePageOfCharacterSet(number);
        } else if (word == "plain") {
            Flush();
            m_state.codePage = 0;
        } else if (word == "u" && hasNumber) {
            if (!SkipFallback()) {
                const char16_t unit = static_cast<char16_t>(number < 0 ? number + 65536 : number);
                Flush();
                if (!m_state.hidden)
                    m_text += unit;
            }
            m_fallbackLeft = m_state.fallbackLength;
        } else if (const char16_t* text = CharactersOfWord(word)) {
            Characters(text);
        } else {
            (void)SkipFallback();
        }
    }

    // Whether the character in hand stands in for the last "\uN" one (and
    // so is left out).
    bool SkipFallback()
    {
        if (m_fallbackLeft <= 0)
            return false;
        --m_fallbackLeft;
        return true;
    }

    void TextByte(unsigned char byte)
    {
        if (SkipFallback() || m_state.hidden)
            return;
        const UINT codePage = m_state.codePage != 0 ? m_state.codePage : m_documentCodePage;
        if (!m_pending.empty() && codePage != m_pendingCodePage)
            Flush();
        m_pendingCodePage = codePage;
        m_pending += static_cast<char>(byte);
    }

    void Characters(const char16_t* text)
    {
        if (SkipFallback() || m_state.hidden)
            return;
        Flush();
        m_text += text;
    }

    // The bytes read so far, in their code page (two bytes of a Japanese
    // character come as two "\'hh").
    void Flush()
    {
        if (m_pending.empty())
            return;
        UINT codePage = m_pendingCodePage;
        if (!IsValidCodePage(codePage))
            codePage = CP_WINDOWS_1252;
        const int length = static_cast<int>(m_pending.size());
        const int needed = MultiByteToWideChar(codePage, 0, m_pending.data(), length, nullptr, 0);
        if (needed > 0) {
            std::u16string text(static_cast<size_t>(needed), u'\0');
            MultiByteToWideChar(codePage, 0, m_pending.data(), length, &text[0], needed);
            m_text += text;
        } else {
            for (char byte : m_pending)
                m_text += static_cast<char16_t>(static_cast<unsigned char>(byte));
        }
        m_pending.clear();
    }

    const char* m_data;
    size_t m_size;
    size_t m_at = 0;
    std::vector<CGroupState> m_stack;
    CGroupState m_state;
    bool m_groupStart = false;
    int m_fallbackLeft = 0;
    UINT m_documentCodePage = CP_WINDOWS_1252;
    std::map<long, UINT> m_fontCodePages;
    long m_tableFont = 0;
    std::string m_pending;
    UINT m_pendingCodePage = CP_WINDOWS_1252;
    std::u16string m_text;
};

}  // namespace

CStringW RichTextToPlainText(const CByteArray& rtf)
{
    return CStringW(CRichTextReader(rtf).Read());
}
