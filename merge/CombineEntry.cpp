#include "CombineEntry.h"

CCombineEntry::CCombineEntry() : m_nStartPage(0), m_nLastPage(0), m_nNumPagesPerInsert(0)
{
}

CCombineEntry::~CCombineEntry() = default;

CCombineEntry::CCombineEntry(const CCombineEntry& other)
    : m_nStartPage(other.m_nStartPage), m_nLastPage(other.m_nLastPage), m_nNumPagesPerInsert(other.m_nNumPagesPerInsert)
{
}

CCombineEntry& CCombineEntry::operator=(const CCombineEntry& other)
{
    m_nStartPage = other.m_nStartPage;
    m_nLastPage = other.m_nLastPage;
    m_nNumPagesPerInsert = other.m_nNumPagesPerInsert;
    return *this;
}
