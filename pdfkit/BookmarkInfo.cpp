/*
 * Sets up an empty bookmark record and copies one member by member, text included.
 */
#include "BookmarkInfo.h"

// Both pages start at -1 because 0 is a real page number.
CBookmarkInfo::CBookmarkInfo()
    : m_nFirstPage(-1), m_nLastPage(-1), m_nLevel(0), m_nSequence(0), m_bMarked(0), m_nGroupNumber(0)
{
}

CBookmarkInfo::~CBookmarkInfo() = default;

CBookmarkInfo::CBookmarkInfo(const CBookmarkInfo& other)
    : m_nFirstPage(other.m_nFirstPage),
      m_nLastPage(other.m_nLastPage),
      m_nLevel(other.m_nLevel),
      m_nSequence(other.m_nSequence),
      m_strPath(other.m_strPath),
      m_strTitle(other.m_strTitle),
      m_bMarked(other.m_bMarked),
      m_nGroupNumber(other.m_nGroupNumber)
{
}

// The members are listed by hand here and in the copy constructor, so a new field must be added to
// both or copies silently lose it.
CBookmarkInfo& CBookmarkInfo::operator=(const CBookmarkInfo& other)
{
    m_nFirstPage = other.m_nFirstPage;
    m_nLastPage = other.m_nLastPage;
    m_nLevel = other.m_nLevel;
    m_nSequence = other.m_nSequence;
    m_strPath = other.m_strPath;
    m_strTitle = other.m_strTitle;
    m_bMarked = other.m_bMarked;
    m_nGroupNumber = other.m_nGroupNumber;
    return *this;
}
