/*
 * Builds a ZIP file from in-memory entries through libzip, which only queues them until the
 * closing call writes the archive.
 */
#include "ZipWriter.h"

#include <sys/stat.h>
#include <zip.h>

namespace testsupport {

bool WriteZip(const std::string& path, const std::vector<ZipEntry>& entries)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr)
        return false;
    bool ok = true;
    for (const ZipEntry& entry : entries) {
        // The final 0 leaves the buffer owned by the entry, which must stay alive until zip_close
        // reads it.
        zip_source_t* source = zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
        const zip_int64_t index = source != nullptr ? zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8)
                                                    : -1;
        if (index < 0) {
            // A successful add takes ownership of the source; only a failed one is freed here.
            zip_source_free(source);
            ok = false;
            continue;
        }
        // Unix mode fills the upper 16 bits: 0xA1FF becomes 0xA1FF0000.
        if (entry.symlink)
            zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    }
    return zip_close(archive) == 0 && ok;
}

}  // namespace testsupport
