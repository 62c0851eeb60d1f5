/*
 * Splits a page's text into words, each with its slice of one shared text buffer, its flags and
 * its first and last characters. FindPageWords prefers a result from WordsAhead and otherwise
 * calls ReadPageWords, which feeds the page's lines to a WordSink that fills the PageWords as
 * characters arrive. Outlines are worked out later, by PageWords::Quad, from the stored characters
 * and the toPage matrix saved while reading.
 */
#include "internal/WordFinder.h"

#include "internal/EngineWraps.h"
#include "internal/HostImpl.h"
#include "internal/MuPageHolder.h"
#include "internal/PdeObject.h"
#include "internal/StandardFonts.h"
#include "internal/TextLines.h"
#include "internal/WordsAhead.h"

#include <cmath>

namespace pdfhost {

namespace {

bool IsBlank(int c)
{
    return c <= 32 || c == 0xA0 || c == 0x2002 || c == 0x2003 || c == 0x2009 || c == 0x3000;
}

// The character's quadrilateral with the height its standard font's
// metrics give; others as the engine made them.
fz_quad CharQuad(const TextChar& ch)
{
    const fz_quad made = Quad(ch);
    const int standard = ch.standard;
    if (standard < 0)
        return made;
    // The left edge gives the upward direction, so the new height follows rotated text too.
    fz_point up = fz_make_point(made.ul.x - made.ll.x, made.ul.y - made.ll.y);
    float length = std::sqrt(up.x * up.x + up.y * up.y);
    // A collapsed edge has no direction, and the division below needs a length above zero.
    if (length < 1e-6f)
        return made;
    up.x /= length;
    up.y /= length;
    const StandardFontMetrics& metrics = StandardFont(standard);
    // Metrics count in thousandths of the size: an ascent of 700 at size 12 gives 8.4. Descent is
    // added along the same direction, so a negative one lands below the baseline.
    float ascent = ch.size * static_cast<float>(metrics.ascent) / 1000.0f;
    float descent = ch.size * static_cast<float>(metrics.descent) / 1000.0f;
    // Removes the part of p's offset from the origin that runs along up, which puts p on the
    // baseline.
    auto onBaseline = [&](fz_point p) {
        float offset = (p.x - ch.origin.x) * up.x + (p.y - ch.origin.y) * up.y;
        return fz_make_point(p.x - up.x * offset, p.y - up.y * offset);
    };
    fz_point left = onBaseline(made.ll);
    fz_point right = onBaseline(made.lr);
    fz_quad quad;
    quad.ll = fz_make_point(left.x + up.x * descent, left.y + up.y * descent);
    quad.ul = fz_make_point(left.x + up.x * ascent, left.y + up.y * ascent);
    quad.lr = fz_make_point(right.x + up.x * descent, right.y + up.y * descent);
    quad.ur = fz_make_point(right.x + up.x * ascent, right.y + up.y * ascent);
    return quad;
}

host::ASFixedPoint ToPagePoint(fz_point p, const fz_matrix& toPage)
{
    fz_point q = fz_transform_point(p, toPage);
    host::ASFixedPoint point;
    point.h = DoubleToFixed(q.x);
    point.v = DoubleToFixed(q.y);
    return point;
}

// The characters of each line into words: runs of characters up to a
// blank, taken as the characters come.
class WordSink final : public TextLineSink {
public:
    explicit WordSink(PageWords& words) : m_words(words) {}

    void Char(const TextChar& ch) override
    {
        const int c = ch.c;
        if (IsBlank(c)) {
            if (m_inWord)
                EndWord();
            // Blanks ahead of a line's first word find no word of this line, so the last word of
            // the line before keeps its flags.
            if (m_words.words.size() > m_lineStart)
                m_words.words.back().flags |= kWordBlankFollows;
            return;
        }
        std::string& texts = m_words.texts;
        if (!m_inWord) {
            m_inWord = true;
            // EndWord takes the length from how far texts has grown since here, so nothing else
            // may append while a word is open.
            m_wordStart = texts.size();
            m_first = ch;
        }
        if (c > 0 && c < 0x80) {
            texts.push_back(static_cast<char>(c));
        } else {
            char utf8[8];
            const int n = fz_runetochar(utf8, c);
            texts.append(utf8, static_cast<size_t>(n));
        }
        m_last = ch;
    }

    void LineEnd() override
    {
        if (m_inWord)
            EndWord();
        std::vector<PageWords::Word>& list = m_words.words;
        // A blank that ends the line is no blank between words.
        if (list.size() > m_lineStart) {
            list.back().flags &= ~kWordBlankFollows;
            list.back().flags |= kWordLineEnds;
        }
        m_lineStart = list.size();
    }

private:
    void EndWord()
    {
        m_inWord = false;
        PageWords::Word word;
        word.textStart = static_cast<uint32_t>(m_wordStart);
        word.textLength = static_cast<uint32_t>(m_words.texts.size() - m_wordStart);
        word.first = m_first;
        word.last = m_last;
        m_words.words.push_back(word);
    }

    PageWords& m_words;
    size_t m_lineStart = 0;  // the first word of the line
    bool m_inWord = false;
    size_t m_wordStart = 0;  // where the word's text starts
    TextChar m_first;        // the word's first character
    TextChar m_last;         // and its last so far
};

}  // namespace

host::ASFixedQuad PageWords::Quad(size_t index) const
{
    // The left edge comes from the first character and the right edge from the last; taller
    // characters between them don't widen the outline. The index must be in range.
    const Word& word = words[index];
    const fz_quad first = CharQuad(word.first);
    const fz_quad last = CharQuad(word.last);
    host::ASFixedQuad quad;
    quad.tl = ToPagePoint(first.ul, toPage);
    quad.bl = ToPagePoint(first.ll, toPage);
    quad.tr = ToPagePoint(last.ur, toPage);
    quad.br = ToPagePoint(last.lr, toPage);
    return quad;
}

bool ReadPageWords(fz_context* ctx, pdf_page* page, PageWords& words, MuFailure& failure)
{
    words.Clear();
    CharMetricsMemo metrics(ctx);
    fz_matrix ctm = fz_identity;
    const bool read = MuTry(
        ctx,
        [&] {
            fz_rect media;
            pdf_page_transform(ctx, page, &media, &ctm);
            // ctm leads from page space to the engine's, so its inverse brings character positions
            // back.
            words.toPage = SafeInvert(ctm);
            WordSink sink(words);
            RunPageTextLines(ctx, &page->super, sink);
        },
        failure);
    // A failure can come after some words were added; the caller gets none rather than part of a
    // page.
    if (!read)
        words.Clear();
    return read;
}

PageWords FindPageWords(Document& doc, int pageIndex)
{
    PageWords words;
    WordsAhead& ahead = Area<WordsAhead>();
    std::shared_ptr<WordsAheadJob> job = ahead.Next(doc, pageIndex);
    const bool found = job != nullptr && ahead.Finish(doc, *job);
    if (found)
        words = std::move(job->words);
    else if (job != nullptr)
        ahead.Drop(*job);
    ahead.CallEnded();
    if (found)
        return words;

    // Reached when there was no job or it could not be finished: the calling thread reads the page
    // itself, and a failure here is raised.
    MuPageHolder page(doc, pageIndex);
    MuFailure failure;
    if (!ReadPageWords(MuCtx(), page.Pdf(), words, failure))
        RaiseMuFailure(host::kErrPDFEngine, "finding the words of a page", failure);
    return words;
}

}  // namespace pdfhost
