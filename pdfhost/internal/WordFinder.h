// The words of a page (PDModel word finder): read from the document as it
// is in memory, unsaved changes included, in the engine's reading order.
//
// A word is a run of characters of one line up to a blank. Its text is
// UTF-8; its quadrilateral is in page space (PDF units, y up, the page's
// /Rotate not applied), corners named as the word reads: tl and tr along
// the top, bl and br along the bottom, whatever the page's or the text's
// rotation. Words set in one of the standard 14 fonts get the height the
// font's metrics give (ascender to descender), as other readers make it.
//
// Flags: kWordBlankFollows (0x800) when a blank follows the word on its
// line; kWordLineEnds (0x8000) for the last word of a line.
#pragma once

#include "internal/MuContext.h"
#include "internal/TextLines.h"

#include "host/Types.h"

#include <string>
#include <string_view>
#include <vector>

namespace pdfhost {

class Document;

inline constexpr uint32_t kWordBlankFollows = 0x800;
inline constexpr uint32_t kWordLineEnds = 0x8000;

// The words of a page, all in two blocks (the words are many and small,
// and a page's are made on one thread and used on another): the texts one
// after the other in `texts`, and for each word where its text lies, its
// flags and its first and last characters as placed on the page, from
// which its quadrilateral is worked out when it is asked for (few callers
// ask).
struct PageWords {
    struct Word {
        uint32_t textStart = 0;
        uint32_t textLength = 0;
        uint32_t flags = 0;
        TextChar first;
        TextChar last;
    };

    std::string texts;
    std::vector<Word> words;
    fz_matrix toPage = fz_identity;  // from the characters' space to page space

    size_t Size() const { return words.size(); }
    std::string_view Text(size_t index) const
    {
        const Word& word = words[index];
        return std::string_view(texts).substr(word.textStart, word.textLength);
    }
    // The word's quadrilateral in page space.
    host::ASFixedQuad Quad(size_t index) const;
    void Clear()
    {
        texts.clear();
        words.clear();
        toPage = fz_identity;
    }
};

// The words of the engine page, read as they are in memory (words emptied
// first): the one way FindPageWords and the workers that find words ahead
// read them, so both give the same words. False with the failure filled
// when the engine fails or memory runs out (the words then empty).
bool ReadPageWords(fz_context* ctx, pdf_page* page, PageWords& words, MuFailure& failure);

// The words of the page at index (found ahead on a worker when the calls go
// through the pages in order, see WordsAhead.h); raises kErrPDFBadPage for a bad index
// and a host error when the engine cannot read the page.
PageWords FindPageWords(Document& doc, int pageIndex);

}  // namespace pdfhost
