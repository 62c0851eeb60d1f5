#include "WordFinder.h"

#include "host/Host.h"

CWordFinder::~CWordFinder()
{
    Destroy();
}

bool CWordFinder::Create(host::PDDoc doc, uint16_t flags)
{
    Destroy();
    if (host::IsNull(doc))
        return false;
    HOST_DURING
        m_finder = host::PDModel::WordFinderNew(doc, 0, nullptr, nullptr, 0, flags, nullptr);
    HOST_HANDLER
        m_finder = host::PDWordFinder{};
    HOST_END_HANDLER
    return IsValid();
}

void CWordFinder::Destroy()
{
    if (!IsValid())
        return;
    host::PDWordFinder finder = m_finder;
    m_finder = host::PDWordFinder{};
    HOST_DURING
        host::PDModel::WordFinderDestroy(finder);
    HOST_HANDLER
    HOST_END_HANDLER
}
