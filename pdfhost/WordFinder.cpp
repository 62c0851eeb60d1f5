#include "internal/WordFinder.h"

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
    const int standard = ch.standard;
    if (standard < 0)
        return ch.quad;
    fz_point up = fz_make_point(ch.quad.ul.x - ch.quad.ll.x, ch.quad.ul.y - ch.quad.ll.y);
    float length = std::sqrt(up.x * up.x + up.y * up.y);
    if (length < 1e-6f)
        return ch.quad;
    up.x /= length;
    up.y /= length;
    const StandardFontMetrics& metrics = StandardFont(standard);
    float ascent = ch.size * static_cast<float>(metrics.ascent) / 1000.0f;
    float descent = ch.size * static_cast<float>(metrics.descent) / 1000.0f;
    auto onBaseline = [&](fz_point p) {
        float offset = (p.x - ch.origin.x) * up.x + (p.y - ch.origin.y) * up.y;
        return fz_make_point(p.x - up.x * offset, p.y - up.y * offset);
    };
    fz_point left = onBaseline(ch.quad.ll);
    fz_point right = onBaseline(ch.quad.lr);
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

// A line's characters into words: runs of characters up to a blank.
class WordSink : public TextLineSink {
public:
    WordSink(PageWords& words, const fz_matrix& toPage) : m_words(words), m_toPage(toPage) {}

    void Line(const TextChar* chars, size_t count) override
    {
        std::string& texts = m_words.texts;
        std::vector<PageWords::Word>& list = m_words.words;
        const size_t lineStart = list.size();
        size_t at = 0;
        while (at < count) {
            if (IsBlank(chars[at].c)) {
                if (list.size() > lineStart)
                    list.back().flags |= kWordBlankFollows;
                ++at;
                continue;
            }
            PageWords::Word word;
            word.textStart = static_cast<uint32_t>(texts.size());
            const TextChar& firstChar = chars[at];
            const TextChar* lastChar = &firstChar;
            for (; at < count && !IsBlank(chars[at].c); ++at) {
                const int c = chars[at].c;
                if (c > 0 && c < 0x80) {
                    texts.push_back(static_cast<char>(c));
                } else {
                    char utf8[8];
                    int n = fz_runetochar(utf8, c);
                    texts.append(utf8, static_cast<size_t>(n));
                }
                lastChar = &chars[at];
            }
            word.textLength = static_cast<uint32_t>(texts.size() - word.textStart);
            const fz_quad first = CharQuad(firstChar);
            const fz_quad last = lastChar == &firstChar ? first : CharQuad(*lastChar);
            word.quad.tl = ToPagePoint(first.ul, m_toPage);
            word.quad.bl = ToPagePoint(first.ll, m_toPage);
            word.quad.tr = ToPagePoint(last.ur, m_toPage);
            word.quad.br = ToPagePoint(last.lr, m_toPage);
            list.push_back(word);
        }
        // A blank that ends the line is no blank between words.
        if (list.size() > lineStart) {
            list.back().flags &= ~kWordBlankFollows;
            list.back().flags |= kWordLineEnds;
        }
    }

private:
    PageWords& m_words;
    fz_matrix m_toPage;
};

}  // namespace

bool ReadPageWords(fz_context* ctx, pdf_page* page, PageWords& words, MuFailure& failure)
{
    words.Clear();
    fz_matrix ctm = fz_identity;
    const bool read = MuTry(
        ctx,
        [&] {
            fz_rect media;
            pdf_page_transform(ctx, page, &media, &ctm);
            WordSink sink(words, SafeInvert(ctm));
            RunPageTextLines(ctx, &page->super, sink);
        },
        failure);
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

    MuPageHolder page(doc, pageIndex);
    MuFailure failure;
    if (!ReadPageWords(MuCtx(), page.Pdf(), words, failure))
        RaiseMuFailure(host::kErrPDFEngine, "finding the words of a page", failure);
    return words;
}

}  // namespace pdfhost
