/*
 * Checks how rectangles, string maps, string arrays and texts are kept in host cabinets, and how a
 * cabinet is saved to and loaded from a file. Values with several parts sit in a sub-cabinet under
 * their name. Tests write through the helpers and inspect the raw entries with host calls, or
 * plant damaged entries and read them through the helpers. Reads often start from stale output, to
 * tell a cleared result from an untouched one.
 */
#include "HostText.h"
#include "InProcessHost.h"
#include "PlugInEntry.h"
#include "SettingsCabinet.h"
#include "TestSupport.h"

#include "host/Host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace {

namespace AX = host::ASExtra;

// Gives each test a loaded in-process host and an empty cabinet. The host must be up before
// CabNew, and TearDown destroys the cabinet while the host still lives, since members are
// destroyed only afterwards.
class SettingsCabinetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.IsLoaded()) << m_host.Reason();
        m_cab = AX::CabNew();
    }
    void TearDown() override
    {
        // The handle is still null when the assertion in SetUp stopped it before CabNew; TearDown
        // runs even then.
        if (!host::IsNull(m_cab))
            AX::CabDestroy(m_cab);
    }

    testsupport::InProcessHost m_host{&PlugInMain};
    testsupport::TempDir m_dir;
    host::ASCab m_cab{};
};

TEST_F(SettingsCabinetTest, RectangleIsStoredInPointsAndRoundsHalfAwayFromZero)
{
    // Coordinates are 16.16 fixed point: -98304 / 65536 is -1.5 points, and 720 << 16 is 720
    // points.
    host::ASFixedRect rect{-98304, 720 << 16, 612 << 16, 0};
    ASSERT_TRUE(WriteRectToCab("Area", m_cab, rect));
    host::ASCab sub = AX::CabGetCab(m_cab, "Area");
    EXPECT_EQ(AX::CabGetDouble(sub, "Left", 0), -1.5);
    EXPECT_EQ(AX::CabGetDouble(sub, "Top", 0), 720.0);

    struct Case {
        double stored;
        host::ASFixed read;
    };
    // Scaled by 65536, 0.000007 is about 0.459 and rounds to 0, while 0.0000077 is about 0.505 and
    // rounds to 1, or to -1 when negative. Values beyond 32 bits stop at the limits instead of
    // wrapping.
    const Case cases[] = {
        {-1.5, -98304}, {0.000007, 0}, {0.0000077, 1}, {-0.0000077, -1}, {1e12, INT32_MAX}, {-1e12, INT32_MIN},
    };
    for (const Case& c : cases) {
        AX::CabPutDouble(sub, "Left", c.stored);
        host::ASFixedRect back{};
        ASSERT_TRUE(ReadRectFromCab("Area", m_cab, back));
        EXPECT_EQ(back.left, c.read) << c.stored;
        EXPECT_EQ(back.top, 720 << 16);
    }

    // A missing side and a side stored as text both read as 0, and the read still succeeds; the
    // text 12 is not converted.
    AX::CabRemove(sub, "Bottom");
    AX::CabPutText(sub, "Right", HostTextToASText("12"));
    host::ASFixedRect back{1, 1, 1, 1};
    ASSERT_TRUE(ReadRectFromCab("Area", m_cab, back));
    EXPECT_EQ(back.bottom, 0);
    EXPECT_EQ(back.right, 0);

    // A failed read leaves the rectangle alone, whether the name is absent or holds something
    // other than a cabinet.
    host::ASFixedRect untouched{5, 6, 7, 8};
    AX::CabPutInt(m_cab, "NotACabinet", 3);
    EXPECT_FALSE(ReadRectFromCab("NotACabinet", m_cab, untouched));
    EXPECT_FALSE(ReadRectFromCab("Missing", m_cab, untouched));
    EXPECT_EQ(untouched.left, 5);
    EXPECT_EQ(untouched.bottom, 8);
}

TEST_F(SettingsCabinetTest, StringMapWritesPairsAndReadsThemBack)
{
    CMapStringToString map;
    map.SetAt("docprops:Title", "Annual report");
    map.SetAt("SearchText", "Invoice \xC3\xA9");
    ASSERT_TRUE(WriteStringMapToCab("Props", m_cab, map));
    host::ASCab sub = AX::CabGetCab(m_cab, "Props");
    // NumItems counts entries, not pairs: two pairs take four numbered entries, and NumItems
    // itself makes the fifth key.
    EXPECT_EQ(AX::CabGetInt(sub, "NumItems", 0), 4);
    EXPECT_EQ(AX::CabKeyCount(sub), 5);

    CMapStringToString back;
    back.SetAt("stale", "x");
    ASSERT_TRUE(ReadStringMapFromCab("Props", m_cab, back));
    EXPECT_EQ(back.GetCount(), 2);
    CString value;
    EXPECT_TRUE(back.Lookup("SearchText", value));
    EXPECT_STREQ(value, "Invoice \xC3\xA9");

    // An empty map still gets its sub-cabinet, so reading it succeeds, whereas a missing name
    // fails. The output map is cleared in both cases.
    CMapStringToString empty;
    ASSERT_TRUE(WriteStringMapToCab("Empty", m_cab, empty));
    EXPECT_EQ(AX::CabGetInt(AX::CabGetCab(m_cab, "Empty"), "NumItems", -1), 0);
    EXPECT_EQ(AX::CabKeyCount(AX::CabGetCab(m_cab, "Empty")), 1);
    EXPECT_TRUE(ReadStringMapFromCab("Empty", m_cab, back));
    EXPECT_EQ(back.GetCount(), 0);

    back.SetAt("stale", "x");
    EXPECT_FALSE(ReadStringMapFromCab("Missing", m_cab, back));
    EXPECT_EQ(back.GetCount(), 0);
}

TEST_F(SettingsCabinetTest, DamagedStringMapsAndArraysReadAsTheRulesSay)
{
    host::ASCab odd = AX::CabNew();
    // Keys and values alternate, so an odd count leaves k2 without a value; it is kept with an
    // empty one.
    AX::CabPutInt(odd, "NumItems", 3);
    AX::CabPutText(odd, "0", HostTextToASText("k1"));
    AX::CabPutText(odd, "1", HostTextToASText("v1"));
    AX::CabPutText(odd, "2", HostTextToASText("k2"));
    // The handle still reaches the stored cabinet after this call; the later change of NumItems
    // through it relies on that.
    AX::CabPutCab(m_cab, "Odd", odd);
    CMapStringToString map;
    ASSERT_TRUE(ReadStringMapFromCab("Odd", m_cab, map));
    EXPECT_EQ(map.GetCount(), 2);
    CString value = "unset";
    EXPECT_TRUE(map.Lookup("k2", value));
    EXPECT_STREQ(value, "");

    host::ASCab gap = AX::CabNew();
    AX::CabPutInt(gap, "NumItems", 3);
    AX::CabPutText(gap, "0", HostTextToASText("first"));
    AX::CabPutText(gap, "2", HostTextToASText("third"));
    AX::CabPutCab(m_cab, "Gap", gap);
    CStringArray array;
    array.Add("stale");
    ASSERT_TRUE(ReadStringArrayFromCab("Gap", m_cab, array));
    // The absent entry 1 is skipped and the array closes up, moving third from 2 to 1.
    ASSERT_EQ(array.GetSize(), 2);
    EXPECT_STREQ(array[0], "first");
    EXPECT_STREQ(array[1], "third");

    // A count far beyond the entries reads the same entries, at once.
    AX::CabPutInt(gap, "NumItems", INT32_MAX);
    AX::CabPutInt(odd, "NumItems", INT32_MAX);
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(ReadStringArrayFromCab("Gap", m_cab, array));
    ASSERT_TRUE(ReadStringMapFromCab("Odd", m_cab, map));
    // Stepping through the claimed count would take about two billion lookups, so the time limit
    // fails a reader that loops up to NumItems.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(array.GetSize(), 2);
    EXPECT_EQ(map.GetCount(), 3);  // k1, k2, and the empty key of the absent pairs
    EXPECT_TRUE(map.Lookup("", value));
}

TEST_F(SettingsCabinetTest, StringArrayRoundTrip)
{
    CStringArray array;
    array.Add("one");
    // An empty string that is stored counts as an element, unlike an absent entry, which is
    // skipped.
    array.Add("");
    array.Add("three");
    ASSERT_TRUE(WriteStringArrayToCab("List", m_cab, array));
    EXPECT_EQ(AX::CabGetInt(AX::CabGetCab(m_cab, "List"), "NumItems", 0), 3);
    CStringArray back;
    ASSERT_TRUE(ReadStringArrayFromCab("List", m_cab, back));
    ASSERT_EQ(back.GetSize(), 3);
    EXPECT_STREQ(back[2], "three");
}

TEST_F(SettingsCabinetTest, TextsAndHostStrings)
{
    EXPECT_FALSE(PutCabText("Null", m_cab, nullptr));
    EXPECT_FALSE(PutCabText(nullptr, m_cab, "x"));
    EXPECT_FALSE(AX::CabKnown(m_cab, "Null"));
    // An empty text is a stored value, so reading it gives the empty string and not the default.
    EXPECT_TRUE(PutCabText("Empty", m_cab, ""));
    EXPECT_EQ(AX::CabValueType(m_cab, "Empty"), host::kCabText);
    EXPECT_STREQ(GetCabString("Empty", m_cab, "default"), "");
    EXPECT_STREQ(GetCabString("Missing", m_cab, "default"), "default");
    EXPECT_TRUE(PutCabText("Name", m_cab, "Dossier \xC3\xA9t\xC3\xA9"));
    EXPECT_STREQ(GetCabString("Name", m_cab, ""), "Dossier \xC3\xA9t\xC3\xA9");

    EXPECT_TRUE(PutCabString(m_cab, "BaseFileName", "report"));
    EXPECT_STREQ(AX::CabGetString(m_cab, "BaseFileName"), "report");
    // PutCabString stores a host string, which is another type than a text, so the text reader
    // answers with its default.
    EXPECT_STREQ(GetCabString("BaseFileName", m_cab, "not a text"), "not a text");
}

TEST_F(SettingsCabinetTest, SaveAndLoadRoundTripWithoutStaleBytes)
{
    std::string file = m_dir.File("Settings.cab");
    // The old file is longer than the new one, so a save that overwrote it without shortening it
    // would leave TAIL at the end.
    testsupport::WriteFile(file, std::string(10000, ' ') + "TAIL");
    CStringArray array;
    array.Add("a");
    WriteStringArrayToCab("List", m_cab, array);
    WriteRectToCab("Area", m_cab, host::ASFixedRect{0, 100 << 16, 50 << 16, 0});
    PutCabText("Title", m_cab, "T");
    ASSERT_TRUE(SaveCabToFile(file.c_str(), m_cab));
    EXPECT_EQ(testsupport::ReadFile(file).find("TAIL"), std::string::npos);

    host::ASCab back = LoadCabFromFile(file.c_str());
    ASSERT_FALSE(host::IsNull(back));
    host::ASFixedRect rect{};
    EXPECT_TRUE(ReadRectFromCab("Area", back, rect));
    EXPECT_EQ(rect.top, 100 << 16);
    EXPECT_STREQ(GetCabString("Title", back, ""), "T");
    // The loaded cabinet is separate from m_cab, and TearDown does not release it.
    AX::CabDestroy(back);
}

TEST_F(SettingsCabinetTest, MissingOrDamagedFilesLoadAsNull)
{
    EXPECT_TRUE(host::IsNull(LoadCabFromFile(m_dir.File("missing.cab").c_str())));
    EXPECT_TRUE(host::IsNull(LoadCabFromFile(m_dir.Path().c_str())));

    ASSERT_TRUE(SaveCabToFile(m_dir.File("whole.cab").c_str(), m_cab));
    std::string whole;
    AX::CabPutInt(m_cab, "Number", 12345);
    PutCabText("Text", m_cab, "some text");
    ASSERT_TRUE(SaveCabToFile(m_dir.File("whole.cab").c_str(), m_cab));
    whole = testsupport::ReadFile(m_dir.File("whole.cab"));
    for (size_t cut : {size_t(0), size_t(1), whole.size() / 2, whole.size() - 3}) {
        std::string file = m_dir.File("cut.cab");
        testsupport::WriteFile(file, whole.substr(0, cut));
        EXPECT_TRUE(host::IsNull(LoadCabFromFile(file.c_str()))) << cut;
    }
    // The length is given because the data begins with a zero byte, where a plain C string would
    // end.
    testsupport::WriteFile(m_dir.File("binary.cab"), std::string("\x00\xFF\x01{", 4));
    EXPECT_TRUE(host::IsNull(LoadCabFromFile(m_dir.File("binary.cab").c_str())));
    // The failed loads must leave no host frame open behind them.
    EXPECT_EQ(m_host.Host().FrameDepth(), 0u);
}

TEST_F(SettingsCabinetTest, FailedSaveLeavesTheOldFileWhole)
{
    std::string file = m_dir.File("kept.cab");
    testsupport::WriteFile(file, "{\n  \"old\": 1\n}\n");
    EXPECT_FALSE(SaveCabToFile(file.c_str(), host::ASCab{0x09FFFFFF}));  // no such cabinet
    EXPECT_EQ(testsupport::ReadFile(file), "{\n  \"old\": 1\n}\n");
    EXPECT_FALSE(SaveCabToFile(m_dir.File("no/folder/x.cab").c_str(), m_cab));
    // On Linux each write to this device fails for lack of space, so the save has to report write
    // errors, not just a failed open.
    EXPECT_FALSE(SaveCabToFile("/dev/full", m_cab));
    // The one entry is kept.cab: the failed saves left no temporary file and did not create the
    // folder no.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.Path()), std::filesystem::directory_iterator()),
              1);
}

}  // namespace
