// CStringParser: a tokenizer with a separator, quotes and an escape
// character, configured per parse.
//
// The option characters are ASCII; other bytes of the (UTF-8) text are
// copied as they are, so multi-byte characters pass through whole.
#pragma once

#include <string>
#include <vector>

#include "mfc/String.h"

struct CStringParserOptions {
    char separator = ',';
    char quote = 0;    // 0: no quoting
    char escape = 0;   // 0: no escape character
    bool collapseSeparators = false;    // a run of separators outside quotes ends one token
    bool noTrailingEmptyToken = false;  // no empty token after a separator that ends the text
    bool keepQuotes = false;            // delimiting quotes stay in the token
};

class CStringParser {
public:
    CStringParser() = default;
    virtual ~CStringParser() = default;
    CStringParser(const CStringParser&) = delete;
    CStringParser& operator=(const CStringParser&) = delete;

    // Splits the text and returns the number of tokens. Quotes delimit only
    // when preceded by an even run of escape characters (half of the run is
    // kept); inside quotes a doubled quote is one literal quote. A null or
    // empty text gives 0. When memory runs out: 0 and ERROR_NOT_ENOUGH_MEMORY
    // as the last error.
    int Parse(LPCSTR text, const CStringParserOptions& options);

    int GetCount() const { return static_cast<int>(m_tokens.size()); }
    // The token at the index, or null past the end; valid until the next
    // Parse or the parser's destruction.
    LPCSTR GetToken(int index) const;
    // The token list, ended by a null pointer.
    const char* const* GetTokenList() const { return m_list.data(); }

private:
    std::vector<std::string> m_tokens;
    std::vector<const char*> m_list{nullptr};
    bool m_bInQuotes = false;
};
