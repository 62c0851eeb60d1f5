// Reads the UI driver's answers files.
#pragma once

#include "win32/UiAnswer.h"

#include <string>
#include <vector>

namespace win32 {

// Turns the JSON text of an answers file (format: UiDriver::LoadAnswersText)
// into answers. Stateless.
class UiAnswersReader {
public:
    // Appends nothing and returns false with the reason ("answer 2: ...")
    // when the text is not a valid answers file; all or nothing.
    static bool Read(const std::string& text, std::vector<UiAnswer>& answers, std::string& error);
};

}  // namespace win32
