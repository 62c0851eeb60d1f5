/*
 * Checks how a raised host error travels through frames written with HOST_DURING, HOST_HANDLER and
 * HOST_END_HANDLER. The fixture loads PlugInMain into an in-process host; the tests raise errors
 * directly or through a failing host call, then look at which handler ran, which destructors ran
 * before it and whether the frame depth is back at zero. With no frame open, the raise surfaces as
 * a C++ HostError instead. The last test builds its own host, because an operation must be
 * disabled before loading.
 */
#include "InProcessHost.h"
#include "PlugInEntry.h"

#include "host/Host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records its destruction, to show that a raise unwinds through destructors.
struct Witness {
    // A reference, so the log has to be declared outside the frame: it is written to while the
    // witness is being destroyed.
    std::vector<std::string>& log;
    std::string name;
    ~Witness() { log.push_back("~" + name); }
};

class ExceptionFrameTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_host.IsLoaded()) << m_host.Reason(); }

    std::string ErrorText(host::ASErrorCode code)
    {
        char buffer[256];
        // The text is copied into the returned string while the local buffer still exists.
        return host::AcroSupport::ErrorText(code, buffer, sizeof buffer);
    }

    testsupport::InProcessHost m_host{&PlugInMain};
};

TEST_F(ExceptionFrameTest, RaiseReachesTheInnermostHandlerWithDestructorsRun)
{
    std::vector<std::string> log;
    host::ASErrorCode code = host::AcroSupport::RegisterErrorText(1, "inner failure");
    HOST_DURING
        Witness outer{log, "outer"};
        HOST_DURING
            Witness inner{log, "inner"};
            host::Core::RaiseError(code);
            log.push_back("not reached");
        HOST_HANDLER
            log.push_back("inner handler " + ErrorText(hostErrorCode));
        HOST_END_HANDLER
        log.push_back("outer body goes on");
    HOST_HANDLER
        log.push_back("outer handler");
    HOST_END_HANDLER
    EXPECT_EQ(log, (std::vector<std::string>{"~inner", "inner handler inner failure", "outer body goes on", "~outer"}));
    // Handling an error does not clear it: the code can still be asked for after the frame has
    // ended.
    EXPECT_EQ(host::Core::CurrentErrorCode(), code);
    EXPECT_EQ(m_host.Host().FrameDepth(), 0u);
}

TEST_F(ExceptionFrameTest, HandlerRaisingAgainReachesTheEnclosingFrame)
{
    // A handler runs with its own frame already popped. Raising there therefore goes to the outer
    // handler and does not enter the same one again.
    host::ASErrorCode code = host::AcroSupport::RegisterErrorText(1, "again");
    host::ASErrorCode caught = 0;
    HOST_DURING
        HOST_DURING
            host::Core::RaiseError(code);
        HOST_HANDLER
            host::Core::RaiseError(hostErrorCode);
        HOST_END_HANDLER
    HOST_HANDLER
        caught = hostErrorCode;
    HOST_END_HANDLER
    EXPECT_EQ(caught, code);
    EXPECT_EQ(m_host.Host().FrameDepth(), 0u);
}

TEST_F(ExceptionFrameTest, ErrorRaisedInsideTheHostLibraryIsCaughtByThePlugInFrame)
{
    std::vector<std::string> log;
    host::ASErrorCode caught = 0;
    HOST_DURING
        Witness witness{log, "body"};
        host::Core::TextOfAtom(0xFFFE);  // no such atom: the host raises
    HOST_HANDLER
        caught = hostErrorCode;
    HOST_END_HANDLER
    EXPECT_EQ(caught, host::kErrBadParameter);
    EXPECT_EQ(log, std::vector<std::string>{"~body"});
    // The host's text names the operation that failed, so the plug-in's handler can tell where the
    // error came from.
    EXPECT_NE(ErrorText(caught).find("TextOfAtom"), std::string::npos) << ErrorText(caught);
}

TEST_F(ExceptionFrameTest, EarlyReturnPopsTheFrame)
{
    // Leaving by return skips HOST_END_HANDLER, so the frame has to be popped by the exit from its
    // scope. Otherwise the depth would stay at 1 and a later raise would aim at a frame that is
    // gone.
    auto body = [] {
        HOST_DURING
            return 1;
        HOST_HANDLER
            return 2;
        HOST_END_HANDLER
    };
    EXPECT_EQ(body(), 1);
    EXPECT_EQ(m_host.Host().FrameDepth(), 0u);
}

TEST_F(ExceptionFrameTest, RaiseWithNoFramePushedIsAHostError)
{
    host::ASErrorCode code = host::AcroSupport::RegisterErrorText(1, "no frame here");
    try {
        host::Core::RaiseError(code);
        // Reached only if RaiseError came back to its caller, which it must not do even without a
        // frame.
        FAIL() << "the raise returned";
    } catch (const host::HostError& error) {
        EXPECT_EQ(error.Code(), code);
        EXPECT_NE(std::string(error.what()).find("no frame here"), std::string::npos) << error.what();
    }
    EXPECT_EQ(host::Core::CurrentErrorCode(), code);
}

TEST(ExceptionFrameStubTest, OperationNotBuiltYetRaisesNotImplementedNamingIt)
{
    pdfhost::HostConfig config;
    // The selector is that of NullObj, called below, as the expected message shows.
    config.Disable("Cos", 6);
    testsupport::InProcessHost host(&PlugInMain, config);
    ASSERT_TRUE(host.IsLoaded()) << host.Reason();
    auto ErrorText = [](host::ASErrorCode code) {
        char buffer[256];
        return std::string(host::AcroSupport::ErrorText(code, buffer, sizeof buffer));
    };
    host::ASErrorCode caught = 0;
    HOST_DURING
        host::Cos::NullObj();
    HOST_HANDLER
        caught = hostErrorCode;
    HOST_END_HANDLER
    EXPECT_EQ(caught, host::kErrNotImplemented);
    EXPECT_NE(ErrorText(caught).find("Cos selector 6 (NullObj)"), std::string::npos) << ErrorText(caught);
}

}  // namespace
