// PDModel: the word finder. Word handles of a finder live until its next
// page enumeration or until it is destroyed.
#include "internal/DocumentStore.h"
#include "internal/Errors.h"
#include "internal/HandleTable.h"
#include "internal/TableRegistry.h"
#include "internal/TextEncoding.h"
#include "internal/WordFinder.h"

#include "host/PDModel.h"

#include <cstring>

namespace pdfhost {

namespace {

struct Finder {
    host::PDDoc doc{};
    uint16_t flags = 0;
    std::vector<host::PDWord> words;
};

struct WordFinders : AreaState {
    HandleTable<Finder, host::PDWordFinder> finders{host::HandleKind::WordFinder, "word finder"};
    HandleTable<PageWord, host::PDWord> words{host::HandleKind::Word, "word"};

    void DropWords(Finder& finder)
    {
        for (host::PDWord word : finder.words)
            if (words.Contains(word))
                words.Take(word);
        finder.words.clear();
    }
};

WordFinders& State()
{
    return Area<WordFinders>();
}

host::PDWordFinder WordFinderNew(host::PDDoc doc, uint32_t, const void*, const void*, int32_t, uint16_t flags,
                                 const void*)
{
    Documents().Get(doc);
    auto finder = std::make_unique<Finder>();
    finder->doc = doc;
    finder->flags = flags;
    return State().finders.Add(std::move(finder));
}

void WordFinderDestroy(host::PDWordFinder handle)
{
    WordFinders& state = State();
    std::unique_ptr<Finder> finder = state.finders.Take(handle);
    state.DropWords(*finder);
}

bool WordFinderEnumPage(host::PDWordFinder handle, int32_t pageIndex, host::PDWordProc proc, void* client)
{
    WordFinders& state = State();
    Finder& finder = state.finders.Get(handle);
    if (proc == nullptr)
        RaiseBadParameter("WordFinderEnumPage", "no procedure");
    Document& doc = Documents().Get(finder.doc);
    std::vector<PageWord> words = FindPageWords(doc, pageIndex);
    state.DropWords(finder);
    for (PageWord& word : words)
        finder.words.push_back(state.words.Add(std::make_unique<PageWord>(std::move(word))));
    std::vector<host::PDWord> handles = finder.words;
    for (host::PDWord word : handles) {
        if (!proc(handle, word, pageIndex, client))
            return false;
        // The procedure may have destroyed the finder.
        if (!state.finders.Contains(handle))
            return false;
    }
    return true;
}

int32_t WordText(host::PDWord handle, char* buffer, int32_t size)
{
    const std::string& text = State().words.Get(handle).text;
    if (buffer == nullptr || size <= 0)
        return static_cast<int32_t>(text.size());
    size_t n = Utf8PrefixLength(text, static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int32_t>(n);
}

uint32_t WordFlags(host::PDWord handle)
{
    return State().words.Get(handle).flags;
}

int32_t WordQuadCount(host::PDWord handle)
{
    return static_cast<int32_t>(State().words.Get(handle).quads.size());
}

bool WordQuad(host::PDWord handle, int32_t index, host::ASFixedQuad* quad)
{
    const PageWord& word = State().words.Get(handle);
    if (quad == nullptr || index < 0 || index >= static_cast<int32_t>(word.quads.size()))
        return false;
    *quad = word.quads[static_cast<size_t>(index)];
    return true;
}

}  // namespace

PDFHOST_AREA(PDModelWords)
{
    namespace PD = host::PDModel;
    registry.Register(PD::WordFinderNew, &WordFinderNew);
    registry.Register(PD::WordFinderDestroy, &WordFinderDestroy);
    registry.Register(PD::WordFinderEnumPage, &WordFinderEnumPage);
    registry.Register(PD::WordText, &WordText);
    registry.Register(PD::WordFlags, &WordFlags);
    registry.Register(PD::WordQuadCount, &WordQuadCount);
    registry.Register(PD::WordQuad, &WordQuad);
}

}  // namespace pdfhost
