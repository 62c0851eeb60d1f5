#include "internal/WordFinder.h"

#include "internal/HostImpl.h"
#include "internal/MuPageHolder.h"
#include "internal/PdeObject.h"
#include "internal/StandardFonts.h"
#include "internal/WordsAhead.h"

#include <cmath>
#include <cstring>

namespace pdfhost {

namespace {

struct StextHolder {
    explicit StextHolder(fz_context* context) : ctx(context) {}
    ~StextHolder() { fz_drop_stext_page(ctx, page); }
    StextHolder(const StextHolder&) = delete;
    StextHolder& operator=(const StextHolder&) = delete;
    fz_context* ctx;
    fz_stext_page* page = nullptr;
};

bool IsBlank(int c)
{
    return c <= 32 || c == 0xA0 || c == 0x2002 || c == 0x2003 || c == 0x2009 || c == 0x3000;
}

// The standard font a character is set in (its name with any subset prefix
// taken off), or -1.
int StandardIndexOf(fz_context* ctx, fz_font* font)
{
    if (font == nullptr)
        return -1;
    const char* name = fz_font_name(ctx, font);
    if (name == nullptr)
        return -1;
    const char* plus = std::strchr(name, '+');
    if (plus != nullptr && plus - name == 6)
        name = plus + 1;
    return StandardFontIndex(name);
}

// The standard font index of the last font asked about: the characters of
// a page come in runs of one font, and the name lookup is not cheap.
struct FontIndexCache {
    fz_font* font = nullptr;
    int index = -1;

    int IndexOf(fz_context* ctx, fz_font* of)
    {
        if (of != font || font == nullptr) {
            font = of;
            index = StandardIndexOf(ctx, of);
        }
        return index;
    }
};

// The character's quadrilateral with the height its standard font's
// metrics give; others as the engine made them.
fz_quad CharQuad(fz_context* ctx, const fz_stext_char& ch, FontIndexCache& fonts)
{
    int standard = fonts.IndexOf(ctx, ch.font);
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

}  // namespace

bool ReadPageWords(fz_context* ctx, pdf_page* page, PageWords& words, MuFailure& failure)
{
    words.Clear();
    fz_matrix ctm = fz_identity;
    StextHolder text(ctx);
    const bool read = MuTry(
        ctx,
        [&] {
            fz_rect media;
            pdf_page_transform(ctx, page, &media, &ctm);
            fz_stext_options options;
            std::memset(&options, 0, sizeof options);
            text.page = fz_new_stext_page(ctx, fz_bound_page(ctx, &page->super));
            fz_device* device = nullptr;
            fz_try(ctx)
            {
                device = fz_new_stext_device(ctx, text.page, &options);
                fz_run_page_contents(ctx, &page->super, device, fz_identity, nullptr);
                fz_close_device(ctx, device);
            }
            fz_always(ctx)
            {
                fz_drop_device(ctx, device);
            }
            fz_catch(ctx)
            {
                fz_rethrow(ctx);
            }
        },
        failure);
    if (!read)
        return false;
    fz_matrix toPage = SafeInvert(ctm);

    FontIndexCache fonts;
    std::string& texts = words.texts;
    std::vector<PageWords::Word>& list = words.words;
    for (fz_stext_block* block = text.page->first_block; block != nullptr; block = block->next) {
        if (block->type != FZ_STEXT_BLOCK_TEXT)
            continue;
        for (fz_stext_line* line = block->u.t.first_line; line != nullptr; line = line->next) {
            size_t lineStart = list.size();
            fz_stext_char* ch = line->first_char;
            while (ch != nullptr) {
                if (IsBlank(ch->c)) {
                    if (list.size() > lineStart)
                        list.back().flags |= kWordBlankFollows;
                    ch = ch->next;
                    continue;
                }
                PageWords::Word word;
                word.textStart = static_cast<uint32_t>(texts.size());
                const fz_stext_char* firstChar = ch;
                const fz_stext_char* lastChar = ch;
                for (; ch != nullptr && !IsBlank(ch->c); ch = ch->next) {
                    if (ch->c > 0 && ch->c < 0x80) {
                        texts.push_back(static_cast<char>(ch->c));
                    } else {
                        char utf8[8];
                        int n = fz_runetochar(utf8, ch->c);
                        texts.append(utf8, static_cast<size_t>(n));
                    }
                    lastChar = ch;
                }
                word.textLength = static_cast<uint32_t>(texts.size() - word.textStart);
                const fz_quad first = CharQuad(ctx, *firstChar, fonts);
                const fz_quad last = lastChar == firstChar ? first : CharQuad(ctx, *lastChar, fonts);
                word.quad.tl = ToPagePoint(first.ul, toPage);
                word.quad.bl = ToPagePoint(first.ll, toPage);
                word.quad.tr = ToPagePoint(last.ur, toPage);
                word.quad.br = ToPagePoint(last.lr, toPage);
                list.push_back(word);
            }
            // A blank that ends the line is no blank between words.
            if (list.size() > lineStart) {
                list.back().flags &= ~kWordBlankFollows;
                list.back().flags |= kWordLineEnds;
            }
        }
    }
    return true;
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
