/*
 * Checks that CCabinetKeys finds the keys of a cabinet that no reader has listed. A list is built
 * by chained Add calls, and FindUnread compares a cabinet with it and returns the paths left over,
 * while IsListed tests a single path without a cabinet. The fixture loads the in-process host
 * first, because the cabinets are made through host calls.
 */
#include "CabinetKeys.h"

#include "InProcessHost.h"
#include "PlugInEntry.h"

#include "host/Host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

namespace AX = host::ASExtra;

class CabinetKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.IsLoaded()) << m_host.Reason();
        m_cab = AX::CabNew();
    }
    void TearDown() override
    {
        // TearDown runs even when SetUp stopped at its assertion, and then there is no cabinet to
        // destroy.
        if (!host::IsNull(m_cab))
            AX::CabDestroy(m_cab);
    }

    // A new sub-cabinet of the parent under the key.
    static host::ASCab Sub(host::ASCab parent, const char* key)
    {
        AX::CabPutCab(parent, key, AX::CabNew());
        return AX::CabGetCab(parent, key);
    }

    // Returns the unread paths in the order FindUnread gives them, so tests expecting several sort
    // them first.
    std::vector<std::string> Unread(const CCabinetKeys& keys, host::ASCab alsoKnown = host::ASCab())
    {
        CStringArray unread;
        keys.FindUnread(m_cab, unread, alsoKnown);
        std::vector<std::string> out;
        for (INT_PTR i = 0; i < unread.GetSize(); ++i)
            out.push_back(unread[i].GetString());
        return out;
    }

    testsupport::InProcessHost m_host{&PlugInMain};
    host::ASCab m_cab{};
};

}  // namespace

TEST_F(CabinetKeysTest, NamesEveryKeyNotListedAtItsPath)
{
    CCabinetKeys entry;
    entry.Add("InputDocument").Add("Barcode", CCabinetKeys().Add("Type"));
    CCabinetKeys keys;
    // "Doc#" stands for a numbered key such as "Doc12", and the list added under the empty key
    // applies at this same level, which makes "Shared" a top-level key.
    keys.Add("Mode").Add("Doc#", entry).Add("Opaque").Add("", CCabinetKeys().Add("Shared"));

    AX::CabPutInt(m_cab, "Mode", 1);
    AX::CabPutInt(m_cab, "Shared", 1);
    AX::CabPutInt(m_cab, "Mod", 1);           // misspelt
    AX::CabPutInt(m_cab, "Doc", 1);           // '#' takes one digit or more
    AX::CabPutInt(m_cab, "Doc1x", 1);         // and nothing after them
    AX::CabPutInt(m_cab, "a/b", 1);           // never a key a reader takes
    host::ASCab doc = Sub(m_cab, "Doc12");
    AX::CabPutInt(doc, "InputDocument", 1);
    AX::CabPutInt(doc, "InputDocumnet", 1);
    AX::CabPutInt(Sub(doc, "Barcode"), "Typ", 1);
    AX::CabPutInt(Sub(m_cab, "Opaque"), "Anything", 1);  // taken whole
    AX::CabPutInt(Sub(m_cab, "Extra"), "Inner", 1);       // named, not looked into

    std::vector<std::string> unread = Unread(keys);
    std::sort(unread.begin(), unread.end());
    // Byte order puts "Doc12/" before "Doc1x" and capitals before "a/b".
    EXPECT_EQ(unread, (std::vector<std::string>{"Doc", "Doc12/Barcode/Typ", "Doc12/InputDocumnet", "Doc1x", "Extra",
                                                "Mod", "a/b"}));
    // "Doc0" isn't in the cabinet; the path is tested against the list alone.
    EXPECT_TRUE(keys.IsListed("Doc0/Barcode/Type"));
    EXPECT_FALSE(keys.IsListed("Doc0/Barcode/Typ"));

    // Keys another cabinet holds at the same path count as read, below too.
    host::ASCab known = AX::CabNew();
    // The values differ from those in m_cab on purpose of the test: a key counts as known by its
    // path, whatever it holds.
    AX::CabPutInt(known, "Mod", 0);
    AX::CabPutInt(Sub(known, "Extra"), "Inner", 0);
    AX::CabPutInt(Sub(Sub(known, "Doc12"), "Barcode"), "Typ", 0);
    unread = Unread(keys, known);
    std::sort(unread.begin(), unread.end());
    EXPECT_EQ(unread, (std::vector<std::string>{"Doc", "Doc12/InputDocumnet", "Doc1x", "a/b"}));
    // "Extra" is now known and so is looked into, which brings up the new key by its full path.
    AX::CabPutInt(AX::CabGetCab(m_cab, "Extra"), "Other", 1);
    unread = Unread(keys, known);
    EXPECT_NE(std::find(unread.begin(), unread.end(), "Extra/Other"), unread.end());
    AX::CabDestroy(known);

    // With nothing listed every key of the cabinet is named once; no
    // cabinet has nothing unread.
    EXPECT_EQ(Unread(CCabinetKeys()).size(), 9u);
    CStringArray none;
    keys.FindUnread(host::ASCab(), none);
    EXPECT_EQ(none.GetSize(), 0);
}

TEST_F(CabinetKeysTest, AListAddedElsewhereKeepsWhatItHeldThen)
{
    CCabinetKeys record;
    record.Add("Type");
    CCabinetKeys keys;
    keys.Add("Barcode", record).Add("", record);
    CCabinetKeys copy = keys;
    // Added after record was handed over and after keys was copied, so neither change may show in
    // the other lists.
    record.Add("Text");
    keys.Add("Mode");

    EXPECT_TRUE(keys.IsListed("Barcode/Type"));
    EXPECT_TRUE(keys.IsListed("Type"));
    EXPECT_FALSE(keys.IsListed("Barcode/Text"));
    EXPECT_FALSE(keys.IsListed("Text"));
    EXPECT_TRUE(record.IsListed("Text"));
    EXPECT_TRUE(keys.IsListed("Mode"));
    EXPECT_FALSE(copy.IsListed("Mode"));
    EXPECT_TRUE(copy.IsListed("Barcode/Type"));
    // A path listed in parts is checked below its first key, which is itself
    // not listed.
    CCabinetKeys parts;
    parts.Add("Settings/Output/Linearize");
    EXPECT_TRUE(parts.IsListed("Settings/Output/Linearize"));
    EXPECT_FALSE(parts.IsListed("Settings"));
    AX::CabPutInt(Sub(Sub(m_cab, "Settings"), "Output"), "Linearize", 1);
    // The search stops at the unlisted first key and names it, although the full path below it is
    // listed.
    EXPECT_EQ(Unread(parts), std::vector<std::string>{"Settings"});
}
