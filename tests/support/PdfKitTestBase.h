// Base of the toolkit tests: the host with the plug-in loaded, a temporary
// folder, and short forms of what the tests repeat.
#pragma once

#include "FixedRect.h"
#include "InProcessHost.h"
#include "PdfFactory.h"
#include "PlugInEntry.h"
#include "TestSupport.h"

#include "host/Host.h"
#include "win32/UiDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class PdfKitTestBase : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_host.IsLoaded()) << m_host.Reason(); }
    void TearDown() override { win32::UiDriver::Instance().Clear(); }

    // Writes a file of pageCount pages showing "Page 1" ... under the name.
    std::string MakePdf(const std::string& name, int pageCount)
    {
        std::string path = m_dir.File(name);
        testsupport::PdfFactory(pageCount).Write(path);
        return path;
    }
    std::string MakePdf(const std::string& name, const testsupport::PdfFactory& factory)
    {
        std::string path = m_dir.File(name);
        factory.Write(path);
        return path;
    }

    static host::ASAtom Atom(const char* text) { return host::Core::AtomFromText(text); }

    // A page rectangle in whole points.
    static host::ASFixedRect Rect(int left, int top, int right, int bottom)
    {
        return testsupport::FixedRect(left, top, right, bottom);
    }

    testsupport::InProcessHost m_host{&PlugInMain};
    testsupport::TempDir m_dir;
};

namespace host {

// Compares rectangles field by field.
inline bool operator==(const host::ASFixedRect& a, const host::ASFixedRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::ostream& operator<<(std::ostream& out, const host::ASFixedRect& r)
{
    return out << "[" << r.left / 65536.0 << " " << r.top / 65536.0 << " " << r.right / 65536.0 << " "
               << r.bottom / 65536.0 << "]";
}

}  // namespace host
