#include "CabinetSamples.h"
#include "InProcessHost.h"
#include "PlugInEntry.h"
#include "TestSupport.h"

#include "host/Host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace AX = host::ASExtra;
namespace AS = host::AcroSupport;

int g_destroyed = 0;
void CountDestroy(void*)
{
    ++g_destroyed;
}

class ASExtraCabinetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.IsLoaded()) << m_host.Reason();
        g_destroyed = 0;
    }

    host::ASText Text(const char* text) { return samples::Text(text); }
    std::string TextOf(host::ASCab cab, const char* key) { return samples::TextOf(cab, key); }

    std::vector<std::string> Keys(host::ASCab cab)
    {
        std::vector<std::string> keys;
        AX::CabEnum(cab, [](host::ASCab, const char* key, void* client) {
            static_cast<std::vector<std::string>*>(client)->push_back(key);
            return true;
        }, &keys);
        return keys;
    }

    testsupport::InProcessHost m_host{&PlugInMain};
};

TEST_F(ASExtraCabinetsTest, EveryTypedEntryReadsBackAndOtherTypesGiveTheDefault)
{
    host::ASCab cab = samples::EveryKind();
    samples::ExpectEveryKind(cab);
    EXPECT_EQ(AX::CabGetPointer(cab, "PDDoc", "PDDoc"), reinterpret_cast<void*>(0x1234));
    EXPECT_EQ(AX::CabGetPointer(cab, "PDDoc", "AVDoc"), nullptr);

    EXPECT_EQ(AX::CabGetInt(cab, "Double", 7), 7);
    EXPECT_EQ(AX::CabGetDouble(cab, "IntMax", 0), 2147483647.0);
    EXPECT_FALSE(AX::CabGetBool(cab, "Missing", false));
    EXPECT_EQ(AX::CabGetText(cab, "String"), host::ASText{});
    EXPECT_EQ(AX::CabGetString(cab, "Text"), nullptr);
    EXPECT_EQ(AX::CabGetCab(cab, "Null"), host::ASCab{});
    EXPECT_EQ(AX::CabGetAtom(cab, "Int", 3), 3);
    EXPECT_EQ(AX::CabValueType(cab, "Missing"), host::kCabNone);
    EXPECT_EQ(AX::CabKeyCount(cab), 17);
    EXPECT_TRUE(AX::CabKnown(cab, "Null"));
    AX::CabDestroy(cab);
}

TEST_F(ASExtraCabinetsTest, KeysEnumerateInOrderAndTheWalkStopsOnRequest)
{
    host::ASCab cab = AX::CabNew();
    for (const char* key : {"b", "a", "B", "10", "2"})
        AX::CabPutInt(cab, key, 1);
    EXPECT_EQ(Keys(cab), (std::vector<std::string>{"10", "2", "B", "a", "b"}));
    int visited = 0;
    AX::CabEnum(cab, [](host::ASCab, const char*, void* client) { return ++*static_cast<int*>(client) < 2; },
                &visited);
    EXPECT_EQ(visited, 2);
    AX::CabRemove(cab, "B");
    AX::CabRemove(cab, "absent");
    EXPECT_EQ(AX::CabKeyCount(cab), 4);
    AX::CabMakeEmpty(cab);
    EXPECT_EQ(AX::CabKeyCount(cab), 0);
    AX::CabDestroy(cab);
}

TEST_F(ASExtraCabinetsTest, SubCabinetsBelongToTheirParent)
{
    host::ASCab parent = AX::CabNew();
    host::ASCab first = AX::CabNew();
    AX::CabPutInt(first, "n", 1);
    AX::CabPutCab(parent, "Settings", first);
    EXPECT_EQ(AX::CabGetCab(parent, "Settings"), first);
    EXPECT_THROW(AX::CabDestroy(first), host::HostError);

    host::ASCab second = AX::CabNew();
    AX::CabPutCab(parent, "Settings", second);  // replaces and destroys the first
    EXPECT_EQ(AX::CabGetCab(parent, "Settings"), second);
    EXPECT_THROW(AX::CabKeyCount(first), host::HostError);

    host::ASCab child = AX::CabNew();
    AX::CabPutCab(second, "Child", child);
    EXPECT_THROW(AX::CabPutCab(child, "Loop", parent), host::HostError);
    EXPECT_THROW(AX::CabPutCab(parent, "Again", child), host::HostError);
    AX::CabDestroy(parent);
    EXPECT_THROW(AX::CabKeyCount(child), host::HostError);
}

TEST_F(ASExtraCabinetsTest, TypedPointerIsDestroyedWhenItsLastCopyGoes)
{
    host::ASCab cab = AX::CabNew();
    AX::CabPutPointer(cab, "AVCursor", "AVCursor", &g_destroyed, &CountDestroy);
    host::ASCab copy = AX::CabDuplicate(cab);
    AX::CabDestroy(cab);
    EXPECT_EQ(g_destroyed, 0);
    EXPECT_EQ(AX::CabGetPointer(copy, "AVCursor", "AVCursor"), &g_destroyed);
    AX::CabRemove(copy, "AVCursor");
    EXPECT_EQ(g_destroyed, 1);
    AX::CabDestroy(copy);
}

TEST_F(ASExtraCabinetsTest, DuplicateIsDeepAndMergeKeepsOrReplacesByMode)
{
    host::ASCab original = samples::EveryKind();
    host::ASCab copy = AX::CabDuplicate(original);
    samples::ExpectEveryKind(copy);
    AX::TextMakeEmpty(AX::CabGetText(copy, "Text"));
    AX::CabPutInt(AX::CabGetCab(copy, "Sub"), "NumItems", 9);
    EXPECT_EQ(TextOf(original, "Text"), "line\r\n\"quoted\" \xC3\xA9");
    EXPECT_EQ(AX::CabGetInt(AX::CabGetCab(original, "Sub"), "NumItems", 0), 1);

    host::ASCab defaults = AX::CabNew();
    AX::CabPutInt(defaults, "Mode", 1);
    AX::CabPutText(defaults, "Name", Text("default"));
    host::ASCab user = AX::CabNew();
    AX::CabPutInt(user, "Mode", 3);
    AX::CabMergeKeys(user, defaults, 6);
    EXPECT_EQ(AX::CabGetInt(user, "Mode", 0), 3);
    EXPECT_EQ(TextOf(user, "Name"), "default");
    AX::CabMergeKeys(user, defaults, 4);
    EXPECT_EQ(AX::CabGetInt(user, "Mode", 0), 1);
    EXPECT_NE(AX::CabGetText(user, "Name"), AX::CabGetText(defaults, "Name"));
    for (host::ASCab cab : {original, copy, defaults, user})
        AX::CabDestroy(cab);
}

TEST_F(ASExtraCabinetsTest, RemoveEmptyCleansNestedCabinetsOnlyWhenRecursive)
{
    auto build = [this] {
        host::ASCab cab = AX::CabNew();
        AX::CabPutInt(cab, "Kept", 0);
        AX::CabPutBool(cab, "KeptFalse", false);
        AX::CabPutText(cab, "EmptyText", AX::TextNew());
        AX::CabPutString(cab, "EmptyString", samples::HostString(""));
        AX::CabPutNull(cab, "Null");
        AX::CabPutCab(cab, "EmptyCab", AX::CabNew());
        host::ASCab sub = AX::CabNew();
        AX::CabPutText(sub, "Blank", AX::TextNew());
        AX::CabPutCab(cab, "BecomesEmpty", sub);
        host::ASCab full = AX::CabNew();
        AX::CabPutText(full, "Blank", AX::TextNew());
        AX::CabPutText(full, "Word", Text("w"));
        AX::CabPutCab(cab, "Full", full);
        return cab;
    };
    host::ASCab flat = build();
    AX::CabRemoveEmpty(flat, false);
    EXPECT_EQ(Keys(flat), (std::vector<std::string>{"BecomesEmpty", "Full", "Kept", "KeptFalse"}));
    EXPECT_EQ(AX::CabKeyCount(AX::CabGetCab(flat, "Full")), 2);

    host::ASCab deep = build();
    AX::CabRemoveEmpty(deep, true);
    EXPECT_EQ(Keys(deep), (std::vector<std::string>{"Full", "Kept", "KeptFalse"}));
    EXPECT_EQ(Keys(AX::CabGetCab(deep, "Full")), std::vector<std::string>{"Word"});
    AX::CabDestroy(flat);
    AX::CabDestroy(deep);
}

TEST_F(ASExtraCabinetsTest, EveryTypeButPointersSurvivesAFileRoundTrip)
{
    testsupport::TempDir dir;
    std::string file = dir.File("every.cab");
    host::ASPath path = AS::PathFromText(host::ASFileSys{}, host::Core::AtomFromText("Cstring"), file.c_str(),
                                         host::ASPath{});
    host::ASCab cab = samples::EveryKind();
    host::ASFile out{};
    ASSERT_EQ(AS::OpenFile(host::ASFileSys{}, path, host::kFileWrite | host::kFileCreate, &out), host::kNoError);
    host::ASStream write = AS::OpenWriteStream(out, 0);
    AX::CabWrite(cab, write);
    AS::CloseStream(write);
    ASSERT_EQ(AS::CloseFile(out), host::kNoError);

    host::ASFile in{};
    ASSERT_EQ(AS::OpenFile(host::ASFileSys{}, path, host::kFileRead, &in), host::kNoError);
    host::ASStream read = AS::OpenReadStream(in);
    host::ASCab back = AX::CabRead(read);
    AS::CloseStream(read);
    AS::CloseFile(in);
    samples::ExpectEveryKind(back);
    EXPECT_EQ(AX::CabValueType(back, "PDDoc"), host::kCabNone);
    EXPECT_EQ(AX::CabKeyCount(back), AX::CabKeyCount(cab) - 1);
    AX::CabDestroy(cab);
    AX::CabDestroy(back);
}

TEST_F(ASExtraCabinetsTest, ReadingSomethingThatIsNoCabinetRaises)
{
    testsupport::TempDir dir;
    const std::string texts[] = {
        "",
        "{\"a\": 1",                          // truncated
        "[1, 2]",                             // not an object
        "{\"a\": [1]}",                       // arrays are no cabinet values
        "{\"a\": 4294967296}",                // beyond 32 bits
        "{\"a\": {\"$string\": 5}}",          // marker with the wrong value
        "{\"a\": \"\xFF\"}",                  // not UTF-8
        std::string(1000, '{'),               // deep nesting
        "<?xml version=\"1.0\"?><Workflow/>",
    };
    for (const std::string& text : texts) {
        std::string file = dir.File("bad.cab");
        testsupport::WriteFile(file, text);
        host::ASPath path = AS::PathFromText(host::ASFileSys{}, host::Core::AtomFromText("Cstring"),
                                             file.c_str(), host::ASPath{});
        host::ASFile in{};
        ASSERT_EQ(AS::OpenFile(host::ASFileSys{}, path, host::kFileRead, &in), host::kNoError);
        host::ASStream read = AS::OpenReadStream(in);
        host::ASErrorCode caught = 0;
        HOST_DURING
            AX::CabRead(read);
        HOST_HANDLER
            caught = hostErrorCode;
        HOST_END_HANDLER
        EXPECT_EQ(caught, host::kErrNoCabinet) << text.substr(0, 40);
        AS::CloseFile(in);
    }
}

}  // namespace
