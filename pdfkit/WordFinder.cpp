#include "WordFinder.h"

#include "host/Host.h"

bool CWordFinder::Create(host::PDDoc doc, uint16_t flags)
{
    Destroy();
    if (host::IsNull(doc))
        return false;
    // A document the host makes no finder for has no words to find: IsValid tells.
    host::RunInFrame([&] { m_finder.Reset(host::PDModel::WordFinderNew(doc, 0, nullptr, nullptr, 0, flags, nullptr)); });
    return IsValid();
}

void CWordFinder::Destroy()
{
    m_finder.Release();
}
