// A fixture with the host loaded in-process and a cabinet to fill, for the
// merge records' tests.
#pragma once

#include "InProcessHost.h"
#include "PlugInEntry.h"

#include "host/ASExtra.h"

#include <gtest/gtest.h>

namespace mergetest {

class HostTest : public ::testing::Test {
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

    testsupport::InProcessHost m_host{&PlugInMain};
    host::ASCab m_cab{};
};

}  // namespace mergetest
