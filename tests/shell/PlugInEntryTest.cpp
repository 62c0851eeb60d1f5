#include "InProcessHost.h"
#include "PlugInEntry.h"
#include "TestSupport.h"

#include "host/Host.h"
#include "pdfhost/PlugInLoader.h"

#include <gtest/gtest.h>

namespace {

using host::TableId;

pdfhost::HostConfig OldSupportHost()
{
    pdfhost::HostConfig config;
    config.Offer("AcroSupport", 0x50000);
    return config;
}

TEST(PlugInEntryTest, CurrentHostGivesEveryTableAtItsRealVersion)
{
    testsupport::InProcessHost host(&PlugInMain);
    ASSERT_TRUE(host.IsLoaded()) << host.Reason();
    EXPECT_EQ(host.Loader().ExtensionName(), "TLVN:Morvantis");
    for (TableId id : {TableId::Core, TableId::AcroSupport, TableId::Cos, TableId::AcroView, TableId::ASExtra,
                       TableId::AcroColorHFT}) {
        EXPECT_NE(host::ImportedTable(id), nullptr) << host::TableName(id);
        EXPECT_EQ(host::ImportedTableVersion(id), 0x60000u) << host::TableName(id);
    }
    EXPECT_NE(host::ImportedTable(TableId::Forms), nullptr);
    EXPECT_NE(host::GetExtensionId(), 0u);
}

TEST(PlugInEntryTest, EntryAnswersTheSmallerHandshakeAndKeepsThePlatformWords)
{
    const uint32_t words[2] = {7, 9};
    uint32_t answered = 0;
    host::PlugInSetupProc setup = nullptr;
    EXPECT_TRUE(PlugInMain(0x10000, &answered, &setup, words));
    EXPECT_EQ(answered, 0x10000u);
    EXPECT_EQ(setup, &SetupHostInterfaces);
    EXPECT_TRUE(PlugInMain(0x30000, &answered, &setup, words));
    EXPECT_EQ(answered, 0x20000u);
    EXPECT_EQ(host::PlatformWord(0), 7u);
    EXPECT_EQ(host::PlatformWord(1), 9u);
}

TEST(PlugInEntryTest, OldHandshakeIsRefusedBySetUp)
{
    pdfhost::HostConfig oldHandshake;
    oldHandshake.handshakeVersion = 0x10000;
    testsupport::InProcessHost host(&PlugInMain, oldHandshake);
    EXPECT_FALSE(host.IsLoaded());
    EXPECT_NE(host.Reason().find("set-up refused (handshake version 0x10000)"), std::string::npos) << host.Reason();
}

TEST(PlugInEntryTest, SetUpDataOfAnotherVersionIsRefused)
{
    pdfhost::HostConfig config;
    config.setupVersion = 0x10000;
    testsupport::InProcessHost host(&PlugInMain, config);
    EXPECT_FALSE(host.IsLoaded());
    EXPECT_EQ(host::ImportedTable(TableId::Cos), nullptr);
}

// With AcroSupport older than 0x60000 every table comes through the fallback
// list; a wanted 0x40000 is met by the first entry the host gives.
TEST(PlugInEntryTest, FallbackWalkRecordsTheFirstVersionGiven)
{
    struct Case {
        uint32_t offered;
        uint32_t recorded;  // 0: the import fails
    };
    const Case cases[] = {
        {0x60000, 0x50001}, {0x50000, 0x50000}, {0x40005, 0x40005}, {0x40002, 0x40000}, {0x30000, 0},
    };
    for (const Case& c : cases) {
        pdfhost::HostConfig config = OldSupportHost();
        config.Offer("PDSysFont", c.offered);
        testsupport::InProcessHost host(&PlugInMain, config);
        // AcroView is wanted at 0x60000, which no fallback entry reaches.
        EXPECT_FALSE(host.IsLoaded());
        EXPECT_EQ(host::ImportedTableVersion(TableId::AcroSupport), 0x50000u);
        if (c.recorded == 0) {
            EXPECT_NE(host.Reason().find("PDSysFont"), std::string::npos) << host.Reason();
            continue;
        }
        EXPECT_EQ(host::ImportedTableVersion(TableId::PDSysFont), c.recorded) << std::hex << c.offered;
        EXPECT_NE(host::ImportedTable(TableId::PagePDEContent), nullptr);
        EXPECT_EQ(host::ImportedTable(TableId::AcroView), nullptr);
    }
}

TEST(PlugInEntryTest, WalkAsksFromTheTopAndStopsBelowTheWantedVersion)
{
    pdfhost::HostConfig config = OldSupportHost();
    config.Offer("PDSysFont", 0x30000);
    testsupport::InProcessHost host(&PlugInMain, config);
    std::vector<uint32_t> asked;
    for (const pdfhost::TableRequest& request : host.Host().TableRequests())
        if (request.name == "PDSysFont")
            asked.push_back(request.version);
    EXPECT_EQ(asked, (std::vector<uint32_t>{0x50001, 0x50000, 0x40005, 0x40000}));
}

TEST(PlugInEntryTest, MissingOrOldAcroViewFailsTheLoad)
{
    for (bool withhold : {true, false}) {
        pdfhost::HostConfig config;
        if (withhold)
            config.Withhold("AcroView");
        else
            config.Offer("AcroView", 0x50001);
        testsupport::InProcessHost host(&PlugInMain, config);
        EXPECT_FALSE(host.IsLoaded());
        EXPECT_NE(host.Reason().find("table not given: AcroView 0x60000"), std::string::npos) << host.Reason();
        EXPECT_EQ(host::ImportedTable(TableId::AcroView), nullptr);
        EXPECT_EQ(host::ImportedTable(TableId::PDSWrite), nullptr);
    }
}

// A table whose real version the host does not know.
TEST(PlugInEntryTest, UnknownRealVersionFallsBackTo50001)
{
    pdfhost::HostConfig config;
    config.Offer("AcroView", 0x60000, false).Offer("Cos", 0x60000, false);
    testsupport::InProcessHost host(&PlugInMain, config);
    ASSERT_TRUE(host.IsLoaded()) << host.Reason();
    // Wanted 0x60000: the walk ends at once and the direct table is kept.
    EXPECT_EQ(host::ImportedTableVersion(TableId::AcroView), 0x50001u);
    // Wanted 0x50000: the walk gives it at its first entry.
    EXPECT_EQ(host::ImportedTableVersion(TableId::Cos), 0x50001u);
}

// The error a call through the Forms table raises (0 when none).
host::ASErrorCode ErrorOfDocHasForm()
{
    host::ASErrorCode caught = 0;
    HOST_DURING
        host::Forms::DocHasForm(host::PDDoc{});
    HOST_HANDLER
        caught = hostErrorCode;
    HOST_END_HANDLER
    return caught;
}

TEST(PlugInEntryTest, MissingFormsLeavesANullTableThatRaisesWhenCalled)
{
    pdfhost::HostConfig config;
    config.Withhold("Forms");
    testsupport::InProcessHost host(&PlugInMain, config);
    ASSERT_TRUE(host.IsLoaded()) << host.Reason();
    EXPECT_EQ(host::ImportedTable(TableId::Forms), nullptr);
    const host::ASErrorCode caught = ErrorOfDocHasForm();
    char text[256];
    EXPECT_STREQ(host::AcroSupport::ErrorText(caught, text, sizeof text), "The host table Forms is not available.");
}

// A table shorter than the plug-in's calls (an older host's): the call past
// its end raises, naming the table and the selector.
TEST(PlugInEntryTest, SelectorPastAShortTableRaisesWhenCalled)
{
    testsupport::InProcessHost host(&PlugInMain);
    ASSERT_TRUE(host.IsLoaded()) << host.Reason();
    const host::HFT full = host::ImportedTable(TableId::Forms);
    const uint32_t version = host::ImportedTableVersion(TableId::Forms);
    host::HostTable empty{};
    host::RecordTable(TableId::Forms, &empty, version);
    const host::ASErrorCode caught = ErrorOfDocHasForm();
    host::RecordTable(TableId::Forms, full, version);
    char text[256];
    const std::string message = host::AcroSupport::ErrorText(caught, text, sizeof text);
    EXPECT_EQ(message.rfind("The host does not provide Forms selector ", 0), 0u) << message;
}

// A host error raised in the host library and caught in the plug-in's frame:
// registering the start-up notification fails, the import step catches it
// and reports false (an uncaught error would read "host error: ...").
TEST(PlugInEntryTest, RegistrationErrorIsCaughtByThePlugInAcrossTheModuleBoundary)
{
    pdfhost::HostConfig config;
    config.Disable("AcroView", 41);
    {
        testsupport::InProcessHost linkedIn(&PlugInMain, config);
        EXPECT_FALSE(linkedIn.IsLoaded());
        EXPECT_EQ(linkedIn.Reason(), "import, replace and register procedure failed");
    }
    pdfhost::Host running(config);
    pdfhost::PlugInLoader loader(running);
    std::string module = testsupport::OutputDir() + "/Morvantis.api";
    EXPECT_FALSE(loader.LoadFile(module));
    EXPECT_EQ(loader.Reason(), module + ": import, replace and register procedure failed");
}

}  // namespace
