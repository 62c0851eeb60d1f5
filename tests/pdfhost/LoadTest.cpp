/*
 * Checks the order in which the host loads and unloads a plug-in, and what it reports when a load
 * fails. A fake plug-in compiled into the test logs its callbacks to one shared list: entry hands
 * over set-up, set-up hands over the handshake, and the handshake hands over the rest, so the list
 * shows the host's sequence. Two flags choose how its init ends; they outlive a test, so a test
 * that uses the fake sets them before it makes a host. The other tests use the built plug-in or a
 * broken file, through the pdfhost program or the loader itself.
 */
#include "InProcessHost.h"
#include "TestSupport.h"

#include "host/Host.h"
#include "pdfhost/Host.h"
#include "pdfhost/PlugInLoader.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A plug-in of a few lines that records what the host calls.
namespace fake {

// Holds the calls of the latest load: Entry starts the list afresh, the other callbacks append to
// it.
std::vector<std::string> g_calls;
bool g_initResult = true;
bool g_initRaises = false;

// Registered by Import. The sequence test expects it after "init", so the host may not send it as
// soon as it is registered.
void Notify(void*)
{
    g_calls.push_back("notification 0");
}

bool Export()
{
    g_calls.push_back("export");
    return true;
}

bool Import()
{
    g_calls.push_back("import");
    // Registers under the extension id that Setup stored, so set-up has to come before import.
    host::AcroView::RegisterNotification(0, host::GetExtensionId(), &Notify, nullptr);
    return true;
}

bool Init()
{
    g_calls.push_back("init");
    // The raise comes after the call is logged and takes the place of a return value; its text has
    // to come back as the end of the load's reason.
    if (g_initRaises)
        host::Core::RaiseError(host::AcroSupport::RegisterErrorText(1, "init went wrong"));
    return g_initResult;
}

bool Unload()
{
    g_calls.push_back("unload");
    return true;
}

bool Handshake(uint32_t, host::PlugInHandshakeData* data)
{
    g_calls.push_back("handshake");
    data->extensionName = host::Core::AtomFromText("Fake");
    data->exportTables = &Export;
    data->importReplaceAndRegister = &Import;
    data->init = &Init;
    data->unload = &Unload;
    return true;
}

bool Setup(uint32_t, host::PlugInSetupData* data)
{
    g_calls.push_back("set-up");
    host::SetExtensionId(data->extension);
    // The core table comes straight from the host's data and is recorded first, because the loop
    // gets the other tables, and the atoms of their names, through Core calls.
    host::RecordTable(host::TableId::Core, data->core, 0x20000);
    for (host::TableId id : {host::TableId::AcroSupport, host::TableId::AcroView})
        host::RecordTable(id, host::Core::GetTable(host::Core::AtomFromText(host::TableName(id)), 0x60000), 0x60000);
    data->handshake = &Handshake;
    return true;
}

bool Entry(uint32_t hostVersion, uint32_t* version, host::PlugInSetupProc* setup, const uint32_t*)
{
    // Replaces the whole list, so calls from an earlier host do not show up in this load's
    // sequence.
    g_calls.assign(1, "entry");
    *version = hostVersion;
    *setup = &Setup;
    return true;
}

}  // namespace fake

TEST(LoadTest, SequenceRunsInTheHostsOrderThenUnloads)
{
    fake::g_initResult = true;
    fake::g_initRaises = false;
    testsupport::InProcessHost host(&fake::Entry);
    ASSERT_TRUE(host.IsLoaded()) << host.Reason();
    EXPECT_EQ(host.Loader().ExtensionName(), "Fake");
    EXPECT_EQ(fake::g_calls, (std::vector<std::string>{"entry", "set-up", "handshake", "export", "import", "init",
                                                        "notification 0"}));
    EXPECT_TRUE(host.Loader().Unload());
    EXPECT_EQ(fake::g_calls.back(), "unload");
    EXPECT_FALSE(host.Loader().IsLoaded());
}

TEST(LoadTest, InitThatFailsOrRaisesFailsTheLoadWithItsReason)
{
    fake::g_initResult = false;
    fake::g_initRaises = false;
    {
        // The braces end the first host before the flags change for the second.
        testsupport::InProcessHost host(&fake::Entry);
        EXPECT_FALSE(host.IsLoaded());
        EXPECT_EQ(host.Reason(), "init procedure failed");
    }
    fake::g_initResult = true;
    fake::g_initRaises = true;
    {
        testsupport::InProcessHost host(&fake::Entry);
        EXPECT_FALSE(host.IsLoaded());
        EXPECT_EQ(host.Reason(), "init procedure failed: host error: init went wrong");
        // The raise leaves by way of the host's error handling; a depth of 0 shows that no frame
        // stays behind.
        EXPECT_EQ(host.Host().FrameDepth(), 0u);
    }
    fake::g_initRaises = false;
}

TEST(LoadTest, PdfhostListsTheBuiltPlugIn)
{
    int status = 0;
    std::string bin = testsupport::OutputDir();
    std::string out = testsupport::RunCommand(
        bin + "/pdfhost --plugin " + testsupport::ShellQuote(bin + "/Morvantis.api") + " --list 2>/dev/null", &status);
    // The listing is the standard output; the transcript goes to standard error.
    EXPECT_EQ(status, 0) << out;
    // Takes the first line with its line feed. Without any line feed, npos + 1 wraps to 0 and the
    // text compared is empty, so the check fails and nothing throws.
    EXPECT_EQ(out.substr(0, out.find('\n') + 1), "extension: TLVN:Morvantis\n");
    EXPECT_NE(out.find("\nbatch JavaScript \"JavaScript\" (host)\n"), std::string::npos) << out;
}

TEST(LoadTest, PlugInThatCannotLoadIsReportedWithItsReason)
{
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.File("Broken.api"), "not a shared object");
    // Two ways to fail: a path with no file, and a file that exists but is no shared object.
    const std::string cases[] = {"/nonexistent/Morvantis.api", dir.File("Broken.api")};
    for (const std::string& plugin : cases) {
        int status = 0;
        std::string out = testsupport::RunCommand(
            testsupport::OutputDir() + "/pdfhost --plugin " + testsupport::ShellQuote(plugin) + " --list 2>&1", &status);
        EXPECT_NE(status, 0) << out;
        EXPECT_NE(out.find("pdfhost: " + plugin + ": cannot load: "), std::string::npos) << out;
    }
}

TEST(LoadTest, ModuleKeptMappedAfterItsHostStopsEndsWithoutCallingTheHost)
{
    // Something else in the process holds the module, so closing it at unload
    // does not unmap it: its static destructors run at exit, when the host
    // and its tables are gone. Unload must have done all the work by then.
    testsupport::TempDir dir;
    // Set before the child process starts, so the plug-in there writes its log under the directory
    // this test reads afterwards.
    setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
    const std::string plugin = testsupport::OutputDir() + "/Morvantis.api";
    EXPECT_EXIT(
        {
            void* keep = dlopen(plugin.c_str(), RTLD_NOW | RTLD_NODELETE);
            bool unloaded = false;
            if (keep != nullptr) {
                // Loader and host end with this block, before std::exit runs the static
                // destructors of the module that is still mapped. Exit code 3 stands for a failed
                // dlopen, load or unload alike.
                pdfhost::Host host;
                pdfhost::PlugInLoader loader(host);
                unloaded = loader.LoadFile(plugin) && loader.Unload();
            }
            std::exit(unloaded ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
    // The log was closed by the unload procedure, while the host could still
    // tell its name.
    const std::string log = testsupport::ReadFile(dir.File("Tolvane/Morvantis/Morvantis.log"));
    EXPECT_NE(log.find("Plugin : Morvantis\r\n4: Acrobat viewer host application : pdfhost"), std::string::npos)
        << log;
}

}  // namespace
