/*
 * Builds a scope that covers the whole document until its fields are changed.
 */
#include "LinkUpdateScope.h"

CLinkUpdateScope::CLinkUpdateScope()
    : m_nFirstPage(0), m_nLastPage(-1), m_nPageSubset(0), m_nMode(kLinkScopeWholeDocument), m_bFlag(1)
{
}

CLinkUpdateScope::~CLinkUpdateScope() = default;
