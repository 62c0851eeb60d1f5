// The JSON reader, which reads settings, cabinet and answers files.
#include "FuzzCheck.h"

#include "win32/JsonValue.h"
#include "win32/Utf8.h"

#include <cstdint>
#include <string>

using fuzzsupport::Check;
using win32::JsonValue;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    JsonValue value;
    std::string error;
    if (JsonValue::Parse(text, value, error)) {
        const std::string written = value.Format();
        JsonValue again;
        Check(JsonValue::Parse(written, again, error), "what the writer makes reads back");
        // Formatted text is compared with formatted text, because the input may space or escape
        // the same value differently.
        Check(again.Format() == written, "writing a value read back gives the same text");
    } else {
        // A refusal must both set the error and leave value null, so no half-read value remains.
        Check(!error.empty() && value.IsNull(), "a refused text says why and leaves null");
    }
    // This runs whether or not the input parsed as JSON: here the raw bytes are the content of a
    // string, and bytes that are not valid UTF-8 are skipped.
    if (win32::IsValidUtf8(text)) {
        JsonValue quoted;
        Check(JsonValue::Parse(win32::JsonQuote(text), quoted, error), "a quoted text reads");
        Check(quoted.AsString() == text, "a quoted text reads back unchanged");
    }
    return 0;
}
