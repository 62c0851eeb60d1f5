/*
 * Checks the holders that own host objects, and RunInFrame, which turns a raised host error into a
 * FrameResult. The tests keep a raw copy of a handle, let the holder act, and then ask through the
 * Alive helpers whether the object still exists. Each helper makes a small host call by way of
 * Works and takes a raise as the sign that the handle was released. The helpers are called with no
 * frame open, where a raise arrives as the HostError that Works catches.
 */
#include "InProcessHost.h"
#include "PlugInEntry.h"

#include "host/Host.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Whether the call goes through without the host raising (a released
// handle makes the host raise).
bool Works(const std::function<void()>& call)
{
    // Only HostError counts as an answer; an exception of another type passes through and fails
    // the test.
    try {
        call();
        return true;
    } catch (const host::HostError&) {  // the answer to the question
        return false;
    }
}

bool CabAlive(host::ASCab cab)
{
    return Works([&] { host::ASExtra::CabKeyCount(cab); });
}

bool TextAlive(host::ASText text)
{
    return Works([&] { host::ASExtra::TextUnicode(text); });
}

bool PathAlive(host::ASPath path)
{
    // The display text is memory the caller has to give back, hence MemFree around the call. For a
    // released path the inner call raises first, so there is nothing to free.
    return Works([&] { host::AcroSupport::MemFree(host::AcroSupport::PathDisplayText(host::ASFileSys{}, path)); });
}

bool DocAlive(host::PDDoc doc)
{
    return Works([&] { host::PDModel::DocPageCount(doc); });
}

// The caller owns the new path and has to release it, which the test leaves to a PathHolder.
host::ASPath NewPath(const char* text)
{
    return host::AcroSupport::PathFromText(host::ASFileSys{}, host::Core::AtomFromText("Cstring"), text,
                                           host::ASPath{});
}

class HostHoldersTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_host.IsLoaded()) << m_host.Reason(); }

    testsupport::InProcessHost m_host{&PlugInMain};
};

TEST_F(HostHoldersTest, HoldersReleaseOnScopeExitAndWhenAHostErrorPassesThrough)
{
    // Declared outside the block so that the raw handles can still be asked about after the
    // holders are gone.
    host::ASCab cab{};
    host::ASText text{};
    host::ASPath path{};
    host::PDDoc doc{};
    {
        host::CabHolder cabHolder(host::ASExtra::CabNew());
        host::TextHolder textHolder(host::ASExtra::TextNew());
        host::PathHolder pathHolder(NewPath("/tmp/held.pdf"));
        host::DocHolder docHolder(host::PDModel::DocCreate());
        cab = cabHolder.Get();
        text = textHolder.Get();
        path = pathHolder.Get();
        doc = docHolder.Get();
        // Without this check, a handle that never worked would look the same as one released at
        // the end of the block.
        ASSERT_TRUE(CabAlive(cab) && TextAlive(text) && PathAlive(path) && DocAlive(doc));
    }
    EXPECT_FALSE(CabAlive(cab));
    EXPECT_FALSE(TextAlive(text));
    EXPECT_FALSE(PathAlive(path));
    EXPECT_FALSE(DocAlive(doc));

    const host::ASErrorCode code = host::AcroSupport::RegisterErrorText(host::kErrorSeverity, "stopped midway");
    const host::FrameResult result = host::RunInFrame([&] {
        host::CabHolder cabHolder(host::ASExtra::CabNew());
        host::DocHolder docHolder(host::PDModel::DocCreate());
        cab = cabHolder.Get();
        doc = docHolder.Get();
        // The raise leaves the body with both holders in scope, so their destructors have to run
        // on the way out to the frame.
        host::Core::RaiseError(code);
    });
    EXPECT_TRUE(result.Failed());
    EXPECT_FALSE(CabAlive(cab));
    EXPECT_FALSE(DocAlive(doc));
    EXPECT_EQ(m_host.Host().FrameDepth(), 0u);
}

TEST_F(HostHoldersTest, DetachHandsOwnershipBackAndResetReleasesThePrevious)
{
    host::ASCab kept{};
    {
        host::CabHolder holder(host::ASExtra::CabNew());
        // Detach empties the holder without releasing, so the end of the block leaves the cabinet
        // alive and the test owns it again.
        kept = holder.Detach();
        EXPECT_TRUE(holder.IsNull());
    }
    ASSERT_TRUE(CabAlive(kept));

    host::CabHolder holder(kept);
    // Takes over the new cabinet and releases the one held until now, which the two checks below
    // tell apart.
    holder.Reset(host::ASExtra::CabNew());
    EXPECT_FALSE(CabAlive(kept));
    EXPECT_TRUE(CabAlive(holder.Get()));

    // A holder moved from holds nothing; the one moved to releases.
    host::ASCab moved = holder.Get();
    host::CabHolder other(std::move(holder));
    EXPECT_TRUE(holder.IsNull());
    // Release ends the object at once, without waiting for the end of the scope, and leaves the
    // holder null so that its destructor has nothing left to do.
    other.Release();
    EXPECT_FALSE(CabAlive(moved));
    EXPECT_TRUE(other.IsNull());

    // Receive gives the address a host call writes a new handle into.
    host::DocHolder doc(host::PDModel::DocCreate());
    // Copied before Receive is called, as the new handle overwrites the one in the holder.
    host::PDDoc first = doc.Get();
    *doc.Receive() = host::PDModel::DocCreate();
    // The assignment only writes a handle through an address, so it is Receive that has to release
    // the first document.
    EXPECT_FALSE(DocAlive(first));
    EXPECT_TRUE(DocAlive(doc.Get()));
}

TEST_F(HostHoldersTest, ReleasingAnObjectTheHostNoLongerKnowsRaisesNothing)
{
    host::ASCab cab = host::ASExtra::CabNew();
    // Destroyed behind the holder's back, so the release in the holder's destructor meets a handle
    // the host no longer knows. An error escaping there would leave the body before ended is set.
    host::ASExtra::CabDestroy(cab);
    bool ended = false;
    const host::FrameResult result = host::RunInFrame([&] {
        {
            host::CabHolder stale(cab);
        }
        ended = true;
    });
    EXPECT_TRUE(result.Succeeded());
    EXPECT_TRUE(ended);
    EXPECT_EQ(m_host.Host().FrameDepth(), 0u);
}

TEST_F(HostHoldersTest, RunInFrameGivesTheRaisedErrorsCodeAndText)
{
    // A body that raises nothing gives a result that is true, with code kNoError and an empty
    // text, never a null one.
    const host::FrameResult success = host::RunInFrame([] {});
    EXPECT_TRUE(success);
    EXPECT_EQ(success.Code(), host::kNoError);
    EXPECT_STREQ(success.Text(), "");

    const host::ASErrorCode code = host::AcroSupport::RegisterErrorText(host::kErrorSeverity, "The file is damaged.");
    bool after = false;
    const host::FrameResult registered = host::RunInFrame([&] {
        host::Core::RaiseError(code);
        // Stays false, since the raise leaves the body at once and RunInFrame returns the failure
        // to its caller.
        after = true;
    });
    EXPECT_FALSE(registered);
    EXPECT_FALSE(after);
    EXPECT_EQ(registered.Code(), code);
    EXPECT_STREQ(registered.Text(), "The file is damaged.");

    // An error the host raises inside one of its own operations comes with
    // the host's text of it.
    const host::FrameResult inside = host::RunInFrame([] { host::Core::TextOfAtom(0xFFFE); });
    EXPECT_EQ(inside.Code(), host::kErrBadParameter);
    EXPECT_NE(std::string(inside.Text()).find("TextOfAtom"), std::string::npos) << inside.Text();

    // Nested frames: the inner error stays inside; the outer body goes on.
    std::string innerText;
    const host::FrameResult outer = host::RunInFrame([&] {
        // The text is copied into innerText before the temporary FrameResult is destroyed at the
        // end of the statement; a kept pointer might not outlive it.
        innerText = host::RunInFrame([&] { host::Core::RaiseError(code); }).Text();
    });
    EXPECT_TRUE(outer.Succeeded());
    EXPECT_EQ(innerText, "The file is damaged.");
    EXPECT_EQ(m_host.Host().FrameDepth(), 0u);
}

// Uses no fixture, as the host tables must not be set up here. When it runs in one process with
// the tests above, their hosts must have taken the tables down again.
TEST(HostHoldersWithoutHostTest, RunInFrameWithoutTablesReportsNotSetUp)
{
    bool ran = false;
    const host::FrameResult result = host::RunInFrame([&] { ran = true; });
    // The body is not even entered: without tables there is no frame that could catch its errors.
    EXPECT_FALSE(ran);
    EXPECT_EQ(result.Code(), host::kErrNotSetUp);
    EXPECT_NE(std::string(result.Text()).find("before the host tables"), std::string::npos) << result.Text();
}

}  // namespace
