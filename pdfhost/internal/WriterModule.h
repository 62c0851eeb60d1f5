// The companion modules (see win32/CompanionModule.h), each loaded the first
// time a save or a conversion needs it: "libpdfhost_writers.so", the
// linearizer (qpdf's library), and "libpdfhost_tiff.so", the TIFF writer
// (libtiff).
#pragma once

#include "internal/Linearizer.h"
#include "internal/ObjectGraph.h"

#include "host/HostError.h"

#include <cstddef>
#include <string>

namespace pdfhost {

// A cancel procedure the entries ask as they go (null: none): once it
// answers true the work stops and the entry fails.
using WriterCancel = bool (*)(void* client);

// Rewrites the PDF bytes as `how` says (see Linearizer.h), opened with the
// password and keeping their encryption; false with qpdf's message in
// `failure`. The cancel is asked on the caller's thread.
using RewriteEntry = bool (*)(const std::string& bytes, const std::string& password, const PdfRewrite& how,
                              std::string& result, std::string& failure, WriterCancel cancel, void* cancelClient);
// Writes the graph's document linearised and unencrypted into `result` (its
// memory reused), streams without a filter compressed (the graph's
// describer compresses them first: qpdf would compress them on both of its
// passes); false with qpdf's message in `failure`. The cancel is asked on
// the caller's thread while it waits for the linearizer's.
using LinearizeGraphEntry = bool (*)(const ObjectGraph& graph, std::string& result, std::string& failure,
                                     WriterCancel cancel, void* cancelClient);
// Waits for the linearizer's work in the background to end.
using FinishEntry = void (*)();
// Writes the 8-bit RGB rows as one LZW-compressed TIFF image at the
// resolution (dpi); false when libtiff fails.
using WriteTiffEntry = bool (*)(const char* path, const unsigned char* samples, int width, int height,
                                std::ptrdiff_t stride, int resolution);

constexpr const char* kWritersModule = "libpdfhost_writers.so";
constexpr const char* kTiffModule = "libpdfhost_tiff.so";

// The entry's address in the module; raises `error` with the reason when
// the module or the entry cannot be loaded.
void* WriterModuleEntry(const char* module, const char* entry, host::ASErrorCode error);

}  // namespace pdfhost

// An entry a companion module exports.
#define WRITER_ENTRY extern "C" __attribute__((visibility("default")))

extern "C" bool PdfhostRewrite(const std::string& bytes, const std::string& password, const pdfhost::PdfRewrite& how,
                               std::string& result, std::string& failure, pdfhost::WriterCancel cancel,
                               void* cancelClient);
extern "C" bool PdfhostLinearizeGraph(const pdfhost::ObjectGraph& graph, std::string& result, std::string& failure,
                                      pdfhost::WriterCancel cancel, void* cancelClient);
extern "C" void PdfhostWritersFinish();
extern "C" bool PdfhostWriteTiff(const char* path, const unsigned char* samples, int width, int height,
                                 std::ptrdiff_t stride, int resolution);
