// Update instructions for the update tests: one call per grid row.
#pragma once

#include "DocumentUpdate.h"
#include "PathText.h"

#include <string>

namespace testsupport {

// Takes no ID arguments: both IDs are derived from the paths, so equal source and destination
// paths also give equal IDs. Counts and start pages are stored unchecked, which lets a grid row
// carry zero, negative or out-of-range values through to the update under test.
inline CDocumentUpdateInstruction MakeUpdateInstruction(int operation, const std::string& dest,
                                                        const std::string& destPage, int destCount,
                                                        const std::string& source, const std::string& sourcePage,
                                                        int sourceCount)
{
    CDocumentUpdateInstruction instruction;
    // Start pages are text while counts are integers.
    instruction.m_nOperation = operation;
    instruction.m_strDestDocPath = dest.c_str();
    instruction.m_strDestDocID = GetFileNameWithoutExtension(dest.c_str());
    instruction.m_strDestStartPage = destPage.c_str();
    instruction.m_nDestPageCount = destCount;
    instruction.m_strSourceDocPath = source.c_str();
    instruction.m_strSourceDocID = GetFileNameWithoutExtension(source.c_str());
    instruction.m_strSourceStartPage = sourcePage.c_str();
    instruction.m_nSourcePageCount = sourceCount;
    return instruction;
}

}  // namespace testsupport
