// A file converted to PDF as the host's converters convert the files the
// plug-in hands them, for `pdfhost --convert`. Needs a running Host.
#pragma once

#include <string>

namespace pdfhost {

// Who lays out an HTML page: the host itself where the page is plain
// enough for it (the engine otherwise), as every conversion does; the
// engine in every case; or the host only (a page that is not plain enough
// fails to convert). The last two are for comparing the two layouts.
enum class HtmlLayout { HostWhereItCan, EngineOnly, HostOnly };

// Converts the file by its extension (text, HTML, JPEG, PNG, TIFF) and
// saves the result at the target, which is replaced only once the new file
// is complete; false with the reason (an extension no converter takes, a
// file that does not convert, a target that cannot be written or that is the
// source itself, under any name).
bool ConvertFileToPdfFile(const std::string& source, const std::string& target, std::string& error,
                          HtmlLayout htmlLayout = HtmlLayout::HostWhereItCan);

}  // namespace pdfhost
