// CLeftOutInputs: how many inputs a merge run tried and how many it left
// out, with the first one left out and why; one merge job's count, or the
// sum over the jobs of a run that makes many outputs.
#pragma once

#include "mfc/String.h"

class CLeftOutInputs {
public:
    void Clear();
    // An input tried; with a non-empty reason, left out ("the password
    // given is wrong").
    void AddInput(LPCSTR path, LPCSTR reason);
    // Another count's inputs after this one's.
    void Add(const CLeftOutInputs& other);

    int GetNumInputs() const { return m_nNumInputs; }
    int GetNumLeftOut() const { return m_nNumLeftOut; }
    // Every input tried was left out (and at least one was tried).
    bool AreAllLeftOut() const { return m_nNumLeftOut > 0 && m_nNumLeftOut == m_nNumInputs; }
    // "FILE: REASON" of the first input left out; empty when none was.
    const CString& GetFirst() const { return m_strFirst; }
    // "N of M inputs were left out; the first: FILE: REASON"; empty when
    // none was.
    CString Describe() const;

private:
    int m_nNumInputs = 0;
    int m_nNumLeftOut = 0;
    CString m_strFirst;
};
