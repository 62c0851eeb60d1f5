// The companion module "libwin32_storage.so": libgsf's compound-file reader
// behind one table of calls.
#include "internal/CompoundFileLibrary.h"

#include <gsf/gsf-input-impl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

void DropLibraryMessage(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

void Init()
{
    gsf_init();
    // G_LOG_LEVEL_ERROR is left out: GLib treats those messages as fatal, and they keep their
    // usual handling.
    auto levels = static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE |
                                              G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG);
    // GLib looks a handler up by the exact domain name, so the reader's own domain needs one
    // besides the library's.
    g_log_set_handler("libgsf:msole", levels, DropLibraryMessage, nullptr);
    g_log_set_handler("libgsf", levels, DropLibraryMessage, nullptr);
}

GsfInfile* AsInfile(GsfInput* input)
{
    // An input that is no container, or a null one, gives null instead of a failed cast with a
    // warning.
    return GSF_IS_INFILE(input) ? GSF_INFILE(input) : nullptr;
}

// --- An input with some bytes read as zeros ----------------------------------
//
// It reads through the input it wraps, from its own position each time, and
// zeroes the bytes of the given ranges in what it hands back; with a stop
// procedure, a read fails once the procedure answers true.

struct ZeroedRange {
    gsf_off_t start;
    // One past the last zeroed byte.
    gsf_off_t end;
};

// GObject hands out zeroed memory and runs no C++ constructors, so the members that need them live
// in this separate object, created in ZeroingInstanceInit and deleted in ZeroingFinalize.
struct ZeroingInputState {
    // Holds one reference, released in ZeroingFinalize.
    GsfInput* inner = nullptr;
    // Shared with duplicates and never changed once set. Must be sorted and without overlaps,
    // because ZeroingRead searches it by halves.
    std::shared_ptr<const std::vector<ZeroedRange>> ranges;
    bool (*stop)(void*) = nullptr;
    // Borrowed: it must outlive this input and its duplicates, which get the same pointer.
    void* stopClient = nullptr;
    // Backs reads for which the caller gave no buffer; the next such read overwrites it.
    std::vector<guint8> buffer;
};

struct ZeroingInput {
    // Must stay the first member, since pointers to the base and to the whole struct are cast into
    // each other.
    GsfInput base;
    ZeroingInputState* state;
};

struct ZeroingInputClass {
    GsfInputClass base;
};

GObjectClass* g_zeroingParent = nullptr;

GType ZeroingInputType();

ZeroingInputState& StateOf(GsfInput* input)
{
    return *reinterpret_cast<ZeroingInput*>(input)->state;
}

// Takes over the caller's reference to the wrapped input.
GsfInput* NewZeroingInput(GsfInput* inner, std::shared_ptr<const std::vector<ZeroedRange>> ranges,
                          bool (*stop)(void*) = nullptr, void* stopClient = nullptr)
{
    auto* input = static_cast<GsfInput*>(g_object_new(ZeroingInputType(), nullptr));
    ZeroingInputState& state = StateOf(input);
    state.inner = inner;
    state.ranges = std::move(ranges);
    state.stop = stop;
    state.stopClient = stopClient;
    // The base input checks reads and seeks against its own size, so it needs the wrapped input's
    // size.
    gsf_input_set_size(input, gsf_input_size(inner));
    gsf_input_set_name(input, gsf_input_name(inner));
    return input;
}

GsfInput* ZeroingDup(GsfInput* input, GError** error)
{
    const ZeroingInputState& state = StateOf(input);
    // The duplicate wraps its own copy of the inner input, so the two do not move each other's
    // position; the ranges and the stop procedure are shared.
    GsfInput* inner = gsf_input_dup(state.inner, error);
    return inner != nullptr ? NewZeroingInput(inner, state.ranges, state.stop, state.stopClient) : nullptr;
}

const guint8* ZeroingRead(GsfInput* input, size_t count, guint8* optionalBuffer)
{
    ZeroingInputState& state = StateOf(input);
    if (state.stop != nullptr && state.stop(state.stopClient))
        return nullptr;
    const gsf_off_t at = input->cur_offset;
    // libgsf's seek answers true on failure.
    if (gsf_input_seek(state.inner, at, G_SEEK_SET))
        return nullptr;
    guint8* out = optionalBuffer;
    if (out == nullptr) {
        state.buffer.resize(count);
        out = state.buffer.data();
    }
    // libgsf returns null for a read of zero bytes, which would look like a failure here, so such
    // a read is skipped.
    if (count > 0 && gsf_input_read(state.inner, count, out) == nullptr)
        return nullptr;
    // The ranges are in order and apart: the first that ends after the
    // start of the read, and those after it up to the read's end.
    const gsf_off_t end = at + static_cast<gsf_off_t>(count);
    // With ranges 10-14 and 20-24, reading 10 bytes at 12 starts at the first range, as 14 is past
    // 12. It zeroes 12-14 (bytes 0 and 1 of the result) and 20-22 (bytes 8 and 9).
    auto range = std::upper_bound(state.ranges->begin(), state.ranges->end(), at,
                                  [](gsf_off_t offset, const ZeroedRange& r) { return offset < r.end; });
    for (; range != state.ranges->end() && range->start < end; ++range) {
        const gsf_off_t from = std::max(range->start, at);
        const gsf_off_t to = std::min(range->end, end);
        if (from < to)
            std::memset(out + (from - at), 0, static_cast<size_t>(to - from));
    }
    return out;
}

// The position is the input's own; each read seeks the wrapped input.
gboolean ZeroingSeek(GsfInput*, gsf_off_t, GSeekType)
{
    // False means success in libgsf.
    return FALSE;
}

void ZeroingFinalize(GObject* object)
{
    ZeroingInput* input = reinterpret_cast<ZeroingInput*>(object);
    if (input->state != nullptr) {
        if (input->state->inner != nullptr)
            g_object_unref(input->state->inner);
        delete input->state;
        input->state = nullptr;
    }
    // The parent's finalizer must still run to release what the base input holds.
    g_zeroingParent->finalize(object);
}

void ZeroingClassInit(gpointer klass, gpointer)
{
    g_zeroingParent = static_cast<GObjectClass*>(g_type_class_peek_parent(klass));
    G_OBJECT_CLASS(klass)->finalize = ZeroingFinalize;
    GsfInputClass* inputClass = static_cast<GsfInputClass*>(klass);
    inputClass->Dup = ZeroingDup;
    inputClass->Read = ZeroingRead;
    inputClass->Seek = ZeroingSeek;
}

void ZeroingInstanceInit(GTypeInstance* instance, gpointer)
{
    reinterpret_cast<ZeroingInput*>(instance)->state = new ZeroingInputState;
}

GType ZeroingInputType()
{
    // A type name can be registered only once per process; the static makes later calls reuse the
    // first result.
    static const GType type = g_type_register_static_simple(
        GSF_INPUT_TYPE, "Win32StorageZeroingInput", sizeof(ZeroingInputClass), ZeroingClassInit,
        sizeof(ZeroingInput), ZeroingInstanceInit, static_cast<GTypeFlags>(0));
    return type;
}

GsfInput* InputWithZeros(GsfInput* input, const uint64_t* offsets, size_t offsetCount, size_t count)
{
    // A null input passes through, so the result of a failed open can be handed in directly.
    if (input == nullptr)
        return nullptr;
    // In order, overlapping ranges joined.
    std::vector<uint64_t> starts(offsets, offsets + offsetCount);
    std::sort(starts.begin(), starts.end());
    auto ranges = std::make_shared<std::vector<ZeroedRange>>();
    for (uint64_t start : starts) {
        const ZeroedRange range{static_cast<gsf_off_t>(start), static_cast<gsf_off_t>(start + count)};
        // Offsets 100, 102 and 200 with a count of 4 become 100-106 and 200-204. Sorting first
        // means that only the last range can touch the new one.
        if (!ranges->empty() && range.start <= ranges->back().end)
            ranges->back().end = std::max(ranges->back().end, range.end);
        else
            ranges->push_back(range);
    }
    return NewZeroingInput(input, std::move(ranges));
}

GsfInput* InputWithStop(GsfInput* input, bool (*stop)(void*), void* client)
{
    if (input == nullptr)
        return nullptr;
    // An empty list rather than a null pointer, because ZeroingRead uses the list without a test.
    return NewZeroingInput(input, std::make_shared<std::vector<ZeroedRange>>(), stop, client);
}

}  // namespace

// C linkage keeps the name plain, so a lookup by name in the loaded module can find it.
extern "C" __attribute__((visibility("default"))) const win32_internal::CompoundFileLibrary*
Win32CompoundFileLibrary()
{
    // The entries are matched to the table's fields by position, so the order here must follow the
    // struct. Being static, the table stays valid after the call.
    static const win32_internal::CompoundFileLibrary table = {
        Init,
        g_object_unref,
        g_error_free,
        gsf_input_stdio_new_FILE,
        gsf_infile_msole_new,
        gsf_input_name,
        gsf_input_remaining,
        gsf_input_read,
        gsf_input_size,
        gsf_infile_num_children,
        gsf_infile_name_by_index,
        gsf_infile_child_by_index,
        gsf_infile_child_by_name,
        AsInfile,
        InputWithZeros,
        InputWithStop,
    };
    return &table;
}
