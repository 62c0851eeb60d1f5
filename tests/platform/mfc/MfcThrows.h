// EXPECT_THROW for the class library's exceptions, which are thrown as
// pointers that the code catching them deletes.
#pragma once

#include "mfc/Exception.h"

#include <gtest/gtest.h>

namespace mfctest {

// True when the call throws a pointer to E; any CException it throws is
// deleted.
template <class E, class Call>
bool ThrowsAndDeletes(Call&& call)
{
    try {
        call();
    } catch (CException* error) {
        const bool expected = dynamic_cast<E*>(error) != nullptr;
        error->Delete();
        return expected;
    }
    return false;
}

}  // namespace mfctest

#define EXPECT_MFC_THROW(statement, type) \
    EXPECT_TRUE(::mfctest::ThrowsAndDeletes<type>([&] { statement; })) << #statement " throws " #type "*"
