// A test fixture with the plug-in loaded into an in-process host and a
// fresh cabinet to fill, for the tests of records stored in cabinets. Test
// executables that include it link the plug-in's folders (PlugInMain).
#pragma once

#include "InProcessHost.h"
#include "PlugInEntry.h"

#include "host/ASExtra.h"

#include <gtest/gtest.h>

namespace testsupport {

class PlugInHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.IsLoaded()) << m_host.Reason();
        m_cab = host::ASExtra::CabNew();
    }
    void TearDown() override
    {
        if (!host::IsNull(m_cab))
            host::ASExtra::CabDestroy(m_cab);
    }
    // A sub-cabinet of m_cab (or of the parent), created under the key.
    host::ASCab NewSub(const char* key, host::ASCab parent = host::ASCab{})
    {
        host::ASCab owner = host::IsNull(parent) ? m_cab : parent;
        host::ASExtra::CabPutCab(owner, key, host::ASExtra::CabNew());
        return host::ASExtra::CabGetCab(owner, key);
    }

    InProcessHost m_host{&PlugInMain};
    host::ASCab m_cab{};
};

}  // namespace testsupport
