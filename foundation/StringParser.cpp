/*
 * Splits a text into tokens at a separator, with optional quote and escape characters, and keeps
 * them both as strings and as a null-terminated list of pointers into those strings. Each Parse
 * starts by clearing both, so pointers taken from an earlier result do not outlive it. The list is
 * filled only after the last token is stored, because a growing m_tokens may move its strings.
 */
#include "StringParser.h"

#include <cstring>
#include <new>

#include "win32/WinError.h"

int CStringParser::Parse(LPCSTR text, const CStringParserOptions& options)
{
    m_tokens.clear();
    m_list.assign(1, nullptr);
    m_bInQuotes = false;
    if (text == nullptr)
        return 0;

    try {
        std::size_t length = std::strlen(text);
        std::size_t position = 0;
        bool endedBySeparator = false;
        while (position < length) {
            std::string token;
            endedBySeparator = false;
            for (;;) {
                std::size_t run = 0;
                if (options.escape != 0) {
                    while (position + run < length && text[position + run] == options.escape)
                        ++run;
                }
                if (options.quote != 0 && position + run < length && text[position + run] == options.quote) {
                    // With a backslash as escape, three before a quote give one backslash and a
                    // literal quote; two give one backslash, and the quote keeps its own meaning.
                    token.append(run / 2, options.escape);
                    position += run + 1;
                    if (run % 2 != 0) {
                        token += options.quote;
                    } else if (m_bInQuotes && position < length && text[position] == options.quote) {
                        token += options.quote;
                        ++position;
                    } else {
                        m_bInQuotes = !m_bInQuotes;
                        if (options.keepQuotes)
                            token += options.quote;
                    }
                    continue;
                }
                if (run > 0) {
                    // Escapes not followed by a quote are ordinary text, so "C:\dir" keeps its
                    // backslash.
                    token.append(run, options.escape);
                    position += run;
                    continue;
                }
                if (position >= length)
                    break;
                char ch = text[position];
                if (!m_bInQuotes && ch == options.separator) {
                    ++position;
                    if (options.collapseSeparators) {
                        while (position < length && text[position] == options.separator)
                            ++position;
                    }
                    endedBySeparator = true;
                    break;
                }
                token += ch;
                ++position;
            }
            m_tokens.push_back(token);
        }
        // "a," yields "a" and an empty token unless the option forbids it; an empty text yields
        // none.
        if (endedBySeparator && !options.noTrailingEmptyToken)
            m_tokens.emplace_back();

        m_list.clear();
        for (const std::string& token : m_tokens)
            m_list.push_back(token.c_str());
        m_list.push_back(nullptr);
    } catch (const std::bad_alloc&) {
        // Running out of memory drops the tokens gathered so far, so no partial result remains.
        m_tokens.clear();
        m_list.assign(1, nullptr);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    return GetCount();
}

LPCSTR CStringParser::GetToken(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_tokens[static_cast<std::size_t>(index)].c_str();
}
