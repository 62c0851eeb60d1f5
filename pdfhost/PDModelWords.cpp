// PDModel: the word finder. Word handles of a finder live until its next
// page enumeration or until it is destroyed.
#include "internal/DocumentStore.h"
#include "internal/Errors.h"
#include "internal/HandleTable.h"
#include "internal/TableRegistry.h"
#include "internal/TextEncoding.h"
#include "internal/WordFinder.h"

#include "host/PDModel.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <string_view>

namespace pdfhost {

namespace {

// A finder's words are the words of the page it enumerated last; their
// handles are a run of consecutive serials, the first word's first.
struct Finder {
    host::PDDoc doc{};
    uint16_t flags = 0;
    PageWords page;
    uint32_t firstSerial = 0;  // 0: no words
};

constexpr uint32_t kSerialMask = 0x00FFFFFFu;
constexpr uint32_t kWordKind = static_cast<uint32_t>(host::HandleKind::Word) << 24;

// Word handles as the host's other handles are made (HandleTable.h): the
// kind in the top byte, a serial number of 1 .. 0xFFFFFF below it, going
// on from the last given, wrapping around and skipping the live ones. The
// serials of a finder's words follow one another, so a word is found from
// its handle by the run it falls in, with nothing kept a word.
struct WordFinders : AreaState {
    HandleTable<Finder, host::PDWordFinder> finders{host::HandleKind::WordFinder, "word finder"};
    // The live runs of serials by their first, with their finders (which
    // leave the map before they go).
    std::map<uint32_t, const Finder*> runs;
    uint32_t lastSerial = 0;
    // Finders destroyed so far: a walk over a page's words looks its finder
    // up again only when a procedure it called destroyed one.
    uint64_t destroyed = 0;
    // The finder whose word was asked for last: the words of a page are
    // asked for one after the other.
    const Finder* lastFound = nullptr;

    void DropWords(Finder& finder)
    {
        if (finder.firstSerial != 0)
            runs.erase(finder.firstSerial);
        if (lastFound == &finder)
            lastFound = nullptr;
        finder.firstSerial = 0;
        finder.page.Clear();
    }

    // The first serial of a run of `count` (at least one) that meets no
    // live run.
    uint32_t NewRun(uint32_t count)
    {
        uint64_t live = 0;
        for (const auto& run : runs)
            live += run.second->page.Size();
        if (count > kSerialMask - live)
            Raise(host::kErrNoMemory, "too many live word objects");
        uint32_t first = lastSerial % kSerialMask + 1;
        // Each pass moves past a live run or wraps around; twice around
        // means no gap is large enough.
        for (int wraps = 0;;) {
            if (count > kSerialMask - first + 1) {
                if (++wraps > 2)
                    Raise(host::kErrNoMemory, "too many live word objects");
                first = 1;
                continue;
            }
            const uint32_t end = first + count;  // past the last
            auto next = runs.lower_bound(first);
            if (next != runs.begin()) {
                auto before = std::prev(next);
                const uint32_t beforeEnd = before->first + static_cast<uint32_t>(before->second->page.Size());
                if (beforeEnd > first) {
                    first = beforeEnd;
                    continue;
                }
            }
            if (next != runs.end() && next->first < end) {
                first = next->first + static_cast<uint32_t>(next->second->page.Size());
                continue;
            }
            lastSerial = end - 1;
            return first;
        }
    }

    // The word of the handle: its finder's words and its index there.
    // Raises kErrInvalidHandle for a handle that is no live word's.
    const PageWords& Word(host::PDWord handle, size_t& index)
    {
        const uint32_t value = static_cast<uint32_t>(handle);
        const uint32_t serial = value & kSerialMask;
        if ((value & ~kSerialMask) == kWordKind && serial != 0) {
            if (lastFound != nullptr && serial - lastFound->firstSerial < lastFound->page.Size()) {
                index = serial - lastFound->firstSerial;
                return lastFound->page;
            }
            auto run = runs.upper_bound(serial);
            if (run != runs.begin()) {
                --run;
                const Finder* finder = run->second;
                if (serial - run->first < finder->page.Size()) {
                    lastFound = finder;
                    index = serial - run->first;
                    return finder->page;
                }
            }
        }
        char text[64];
        std::snprintf(text, sizeof text, "invalid word handle 0x%08X", static_cast<unsigned>(value));
        Raise(host::kErrInvalidHandle, text);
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
    Finder& finder = state.finders.Get(handle);
    state.DropWords(finder);
    state.finders.Take(handle);
    ++state.destroyed;
}

bool WordFinderEnumPage(host::PDWordFinder handle, int32_t pageIndex, host::PDWordProc proc, void* client)
{
    WordFinders& state = State();
    Finder& finder = state.finders.Get(handle);
    if (proc == nullptr)
        RaiseBadParameter("WordFinderEnumPage", "no procedure");
    Document& doc = Documents().Get(finder.doc);
    PageWords words = FindPageWords(doc, pageIndex);
    state.DropWords(finder);
    const size_t count = words.Size();
    if (count == 0)
        return true;
    const uint32_t first = state.NewRun(static_cast<uint32_t>(count));
    finder.page = std::move(words);
    finder.firstSerial = first;
    state.runs.emplace(first, &finder);
    uint64_t destroyed = state.destroyed;
    for (size_t i = 0; i < count; ++i) {
        const auto word = static_cast<host::PDWord>(kWordKind | (first + static_cast<uint32_t>(i)));
        if (!proc(handle, word, pageIndex, client))
            return false;
        // The procedure may have destroyed the finder.
        if (state.destroyed != destroyed) {
            if (!state.finders.Contains(handle))
                return false;
            destroyed = state.destroyed;
        }
    }
    return true;
}

int32_t WordText(host::PDWord handle, char* buffer, int32_t size)
{
    size_t index = 0;
    const std::string_view text = State().Word(handle, index).Text(index);
    if (buffer == nullptr || size <= 0)
        return static_cast<int32_t>(text.size());
    size_t n = Utf8PrefixLength(text, static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int32_t>(n);
}

uint32_t WordFlags(host::PDWord handle)
{
    size_t index = 0;
    return State().Word(handle, index).words[index].flags;
}

int32_t WordQuadCount(host::PDWord handle)
{
    size_t index = 0;
    State().Word(handle, index);
    return 1;
}

bool WordQuad(host::PDWord handle, int32_t index, host::ASFixedQuad* quad)
{
    size_t at = 0;
    const PageWords& page = State().Word(handle, at);
    if (quad == nullptr || index != 0)
        return false;
    *quad = page.Quad(at);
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
