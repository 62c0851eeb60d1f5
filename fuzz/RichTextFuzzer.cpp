// The rich text of a message's only body, read for its plain text. Every
// character the reader gives stands for at least one byte of the input
// (a control word, an escape or a byte of text), so the text is never
// longer than the input.
#include "FuzzCheck.h"

#include "RichText.h"

#include <cstdint>

using fuzzsupport::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CByteArray rtf;
    rtf.SetSize(static_cast<INT_PTR>(size));
    for (size_t i = 0; i < size; ++i)
        rtf[static_cast<INT_PTR>(i)] = data[i];
    const CStringW text = RichTextToPlainText(rtf);
    Check(static_cast<size_t>(text.GetLength()) <= size, "the text is no longer than the rich text it came from");
    return 0;
}
