/*
 * Parses short texts under several option sets and compares the token lists. Both tests go through
 * one helper, which also checks how the list ends on each call. The first test covers quotes and
 * empty tokens, the second escape characters and runs of separators.
 */
#include "StringParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the tokens into strings, because the parser is local and ends with the call. The pointer
// list must have a null entry after the last token, and asking for the token at index count must
// give null.
std::vector<std::string> Tokens(const char* text, const CStringParserOptions& options)
{
    CStringParser parser;
    int count = parser.Parse(text, options);
    std::vector<std::string> tokens;
    for (int i = 0; i < count; ++i)
        tokens.push_back(parser.GetToken(i));
    EXPECT_EQ(parser.GetTokenList()[count], nullptr);
    EXPECT_EQ(parser.GetToken(count), nullptr);
    return tokens;
}

typedef std::vector<std::string> List;

TEST(StringParserTest, PageRangeImportOptions)
{
    CStringParserOptions options;
    options.separator = ',';
    options.quote = '"';
    options.keepQuotes = true;
    options.noTrailingEmptyToken = true;
    EXPECT_EQ(Tokens("1-3,\"5,7\",9", options), (List{"1-3", "\"5,7\"", "9"}));
    EXPECT_EQ(Tokens("a,", options), (List{"a"}));

    options.keepQuotes = false;
    EXPECT_EQ(Tokens("1-3,\"5,7\",9", options), (List{"1-3", "5,7", "9"}));
    // Inside quotes a doubled quote is one literal quote.
    EXPECT_EQ(Tokens("\"say \"\"hi\"\"\",x", options), (List{"say \"hi\"", "x"}));

    options.noTrailingEmptyToken = false;
    // With the option off, a trailing separator yields a last empty token. Empty or null input
    // still yields no token at all, not one empty token.
    EXPECT_EQ(Tokens("a,", options), (List{"a", ""}));
    EXPECT_EQ(Tokens("a,,b", options), (List{"a", "", "b"}));
    EXPECT_EQ(Tokens("", options), (List{}));
    EXPECT_EQ(Tokens(nullptr, options), (List{}));
}

TEST(StringParserTest, EscapesAndCollapsing)
{
    CStringParserOptions options;
    options.separator = ' ';
    options.quote = '"';
    options.escape = '\\';
    // One backslash before a quote is used up and the quote becomes text. Of two backslashes one
    // stays, and the quote then opens a section in which the space does not split.
    EXPECT_EQ(Tokens("a\\\"b", options), (List{"a\"b"}));         // odd run: a literal quote
    EXPECT_EQ(Tokens("a\\\\\"b c\"", options), (List{"a\\b c"}));  // even run: half kept, quote delimits
    EXPECT_EQ(Tokens("a\\\\b", options), (List{"a\\\\b"}));       // no quote: the run stays whole

    // Three spaces count as one separator here, so no empty tokens appear between the words.
    options.collapseSeparators = true;
    options.noTrailingEmptyToken = true;
    EXPECT_EQ(Tokens("x   y  \xC3\xA9", options), (List{"x", "y", "\xC3\xA9"}));
}

}  // namespace
