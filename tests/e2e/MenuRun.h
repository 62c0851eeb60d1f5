// A menu item of the plug-in run by pdfhost as a person would: the answers
// written beside it, the application-data and documents folders in the
// test's folder, the transcript kept.
#pragma once

#include <functional>
#include <string>

#include "TestSupport.h"

#include "host/Types.h"

// Runs the menu item with the answers on the files (shell-quoted, may be
// empty); the exit status, the transcript in `transcript`.
int RunPdfhostMenu(const testsupport::TempDir& dir, const std::string& answers, const std::string& item,
                   const std::string& files, const std::string& options, std::string& transcript);

// The last line of a transcript, without its end.
std::string LastTranscriptLine(const std::string& transcript);

// Writes a document whose pages read prefix1, prefix2, ... at the path (its
// folder made first); the path.
std::string WriteNumberedPdf(const std::string& path, const std::string& prefix, int pages);

// Writes a PNG file whose header says width x height colour pixels, with
// hardly any data behind it: an image converters refuse from its header
// when it is over their budget.
void WritePngHeader(const std::string& path, int width, int height);

// Writes a settings cabinet file at the path, filled by `fill` through an
// in-process host with the plug-in loaded; the path.
std::string WriteCabinetFile(const std::string& path, const std::function<void(host::ASCab)>& fill);
