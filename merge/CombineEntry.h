// CCombineEntry: one input of a merge job: the page range to take from it
// and how many pages it gives per interleaving turn.
//
// A plain record held by value and copied member by member. Page numbers are
// 0-based; a negative last page means the input's last page once the merge
// runs.
#pragma once

class CCombineEntry {
public:
    // First page 0, last page 0, pages per insert 0.
    CCombineEntry();
    virtual ~CCombineEntry();
    CCombineEntry(const CCombineEntry& other);
    CCombineEntry& operator=(const CCombineEntry& other);

    int m_nStartPage;
    int m_nLastPage;
    // Pages taken from this input per turn when interleaving.
    int m_nNumPagesPerInsert;
};
