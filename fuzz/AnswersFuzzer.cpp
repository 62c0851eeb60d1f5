// The UI driver's answers files (pdfhost --answers).
#include "FuzzCheck.h"

#include "win32/UiAnswersReader.h"

#include <cstdint>
#include <string>
#include <vector>

using fuzzsupport::Check;

// Reads the input as one answers text and checks the outcome only when the reader refuses it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Starts with one element, so a refused read that either appends answers or clears the list
    // changes the size from 1.
    std::vector<win32::UiAnswer> answers(1);
    std::string error;
    if (!win32::UiAnswersReader::Read(text, answers, error))
        Check(answers.size() == 1 && !error.empty(), "a refused file adds no answer and says why");
    return 0;
}
