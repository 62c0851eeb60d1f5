// A document to plain text through the engine's structured text.
#include "internal/Converters.h"

#include "internal/MuPageHolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace pdfhost {

namespace {

// Writes the text to a new sibling temporary file (never through a link
// there) and renames it over the target, so a failure leaves no partial
// file.
bool WriteWhole(const std::string& path, const std::string& text, std::string& error)
{
    std::string temporary;
    int fd = -1;
    // For "out.txt" the names tried are "out.txt.part", then "out.txt.part1" up to
    // "out.txt.part99".
    for (int n = 0; fd < 0 && n < 100; ++n) {
        temporary = path + ".part" + (n > 0 ? std::to_string(n) : std::string());
        // O_EXCL makes the open fail with EEXIST when the name is taken, which sends the loop on
        // to the next number.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // Other errors, such as a missing directory, would meet the next name as well.
        if (fd < 0 && errno != EEXIST)
            break;
    }
    std::FILE* file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (file == nullptr) {
        // When fdopen fails the descriptor is still ours to close, and the empty file already
        // exists.
        if (fd >= 0) {
            ::close(fd);
            std::remove(temporary.c_str());
        }
        error = path + ": cannot write the file";
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose comes first in the expression so that the file is closed even after a short write. It
    // also flushes buffered bytes, so a full disk may show up only here.
    ok = std::fclose(file) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        error = path + ": cannot write the file";
        return false;
    }
    return true;
}

}  // namespace

// Collects the text of all pages in memory and writes it once at the end, so cancelling or an
// engine error leaves an existing target untouched. A document with no pages gives an empty file.
bool ExportPdfToText(Document& doc, const std::string& path, const CancelCheck& cancelled, std::string& error)
{
    fz_context* ctx = MuCtx();
    std::string text;
    int count = 0;
    try {
        count = doc.PageCount();
        for (int index = 0; index < count; ++index) {
            if (cancelled && cancelled()) {
                error = path + ": cancelled";
                return false;
            }
            MuPageHolder page(doc, index);
            fz_buffer* buffer = nullptr;
            Mu(ctx, "reading the text of a page", [&] {
                fz_stext_page* stext = nullptr;
                // stext is assigned inside fz_try and read in fz_always, so it must survive the
                // engine's longjmp.
                fz_var(stext);
                fz_try(ctx)
                {
                    // Text drawn entirely off the page (printer's marks in
                    // the bleed) is not part of what the page shows.
                    fz_stext_options options = {FZ_STEXT_MEDIABOX_CLIP, 0};
                    stext = fz_new_stext_page_from_page(ctx, page.Fz(), &options);
                    buffer = fz_new_buffer_from_stext_page(ctx, stext);
                }
                fz_always(ctx)
                {
                    fz_drop_stext_page(ctx, stext);
                }
                fz_catch(ctx)
                {
                    // The error goes on to the enclosing Mu call. The buffer is the last thing
                    // made, so it is still null then.
                    fz_rethrow(ctx);
                }
            });
            unsigned char* data = nullptr;
            // data points into the buffer, which is therefore dropped only after the copy.
            size_t length = fz_buffer_storage(ctx, buffer, &data);
            for (size_t i = 0; i < length; ++i) {
                if (data[i] == '\n')
                    text += "\r\n";
                else
                    text.push_back(static_cast<char>(data[i]));
            }
            fz_drop_buffer(ctx, buffer);
            // A form feed ends each page, the last included.
            text.push_back('\f');
        }
    } catch (const host::HostError& failure) {
        error = path + ": " + failure.what();
        return false;
    }
    return WriteWhole(path, text, error);
}

}  // namespace pdfhost
