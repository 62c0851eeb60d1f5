#include "HostText.h"

#include "host/ASExtra.h"

host::ASText HostTextToASText(const char* text)
{
    host::ASText result = host::ASExtra::TextNew();
    host::ASExtra::TextSetEncoded(result, text != nullptr ? text : "", host::ASExtra::ScriptEncoding(0));
    return result;
}

const char* ASTextToHostText(host::ASText text)
{
    if (host::IsNull(text))
        return nullptr;
    return host::ASExtra::TextAsEncoded(text, host::ASExtra::ScriptEncoding(0));
}
