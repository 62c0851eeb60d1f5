#include "internal/SharedSourceFiles.h"

#include "internal/DocumentOpener.h"

#include <cstdio>

namespace pdfhost {

namespace {

// Each file's bytes start at a multiple of this: a file of up to 1 TB.
constexpr int kFileShift = 40;
constexpr int64_t kFileSpan = int64_t{1} << kFileShift;
// Far more files than a merge takes, and offsets well inside 63 bits.
constexpr int kMaxFiles = 1 << 20;

// The files, kept, in the order they joined.
struct SourceFiles {
    fz_stream** files;
    int count;
    int capacity;
};

// The bytes from the stream's position on, as the file holding them has
// them in its buffer (handed out, not copied): the stream's position is
// the offset in the joined files of the end of what was handed out.
int NextSourceBytes(fz_context* ctx, fz_stream* stm, size_t max)
{
    auto* state = static_cast<SourceFiles*>(stm->state);
    const int64_t index = stm->pos >> kFileShift;
    if (index >= state->count)
        return EOF;
    fz_stream* file = state->files[index];
    const int64_t offset = stm->pos & (kFileSpan - 1);
    // Another reader of the file may have moved it since.
    if (fz_tell(ctx, file) != offset)
        fz_seek(ctx, file, offset, SEEK_SET);
    const size_t available = fz_available(ctx, file, max);
    if (available == 0)
        return EOF;
    stm->rp = file->rp;
    stm->wp = file->rp + available;
    file->rp += available;
    stm->pos += static_cast<int64_t>(available);
    return *stm->rp++;
}

void SeekSourceBytes(fz_context* ctx, fz_stream* stm, int64_t offset, int whence)
{
    int64_t target = offset;
    if (whence == SEEK_CUR)
        target += stm->pos - (stm->wp - stm->rp);
    else if (whence != SEEK_SET)
        fz_throw(ctx, FZ_ERROR_GENERIC, "the files of copied streams have no end to seek from");
    if (target < 0)
        fz_throw(ctx, FZ_ERROR_GENERIC, "cannot seek before the start of a file");
    stm->rp = stm->wp;
    stm->pos = target;
}

void DropSourceFiles(fz_context* ctx, void* opaque)
{
    auto* state = static_cast<SourceFiles*>(opaque);
    for (int i = 0; i < state->count; ++i)
        fz_drop_stream(ctx, state->files[i]);
    fz_free(ctx, state->files);
    fz_free(ctx, state);
}

bool ReadsSourceFiles(fz_stream* stream)
{
    return stream != nullptr && stream->next == NextSourceBytes;
}

// Adds the file (kept) to the joined ones; its index.
int Join(fz_context* ctx, SourceFiles* state, fz_stream* file)
{
    if (state->count == state->capacity) {
        const int capacity = state->capacity * 2;
        state->files = fz_realloc_array(ctx, state->files, capacity, fz_stream*);
        state->capacity = capacity;
    }
    state->files[state->count] = fz_keep_stream(ctx, file);
    return state->count++;
}

}  // namespace

int64_t ShareSourceFile(fz_context* ctx, pdf_document* doc, fz_stream* source)
{
    if (doc->file == nullptr) {
        doc->file = fz_keep_stream(ctx, source);
        return 0;
    }
    if (doc->file == source)
        return 0;
    if (ReadsSourceFiles(doc->file)) {
        auto* state = static_cast<SourceFiles*>(doc->file->state);
        for (int i = 0; i < state->count; ++i)
            if (state->files[i] == source)
                return i * kFileSpan;
        if (state->count >= kMaxFiles)
            return -1;
        return Join(ctx, state, source) * kFileSpan;
    }
    if (!IsFileStream(doc->file))
        return -1;
    // The first source's file, at 0 as its copies were told, and the new one.
    auto* state = static_cast<SourceFiles*>(fz_calloc(ctx, 1, sizeof(SourceFiles)));
    fz_stream* joined = nullptr;
    fz_try(ctx)
    {
        state->files = fz_malloc_array(ctx, 4, fz_stream*);
        state->capacity = 4;
        Join(ctx, state, doc->file);
        Join(ctx, state, source);
    }
    fz_catch(ctx)
    {
        DropSourceFiles(ctx, state);
        fz_rethrow(ctx);
    }
    // The stream owns the state from here, also when making it fails.
    joined = fz_new_stream(ctx, state, NextSourceBytes, DropSourceFiles);
    joined->seek = SeekSourceBytes;
    fz_drop_stream(ctx, doc->file);
    doc->file = joined;
    return kFileSpan;
}

fz_stream* ChangedFileOf(fz_stream* file)
{
    if (!ReadsSourceFiles(file))
        return FileStreamChanged(file) ? file : nullptr;
    auto* state = static_cast<SourceFiles*>(file->state);
    for (int i = 0; i < state->count; ++i)
        if (FileStreamChanged(state->files[i]))
            return state->files[i];
    return nullptr;
}

}  // namespace pdfhost
