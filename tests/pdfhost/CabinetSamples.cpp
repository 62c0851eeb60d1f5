/*
 * Builds one cabinet with values that are easy to lose on the way through a file, and checks a
 * cabinet that made the trip. EveryKind and ExpectEveryKind mirror each other key by key, so a
 * change to one needs the same change in the other. Text goes in and comes out through the same
 * script encoding, which lets the checks compare plain UTF-8 bytes.
 */
#include "CabinetSamples.h"

#include "host/Host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace samples {

namespace AX = host::ASExtra;

host::ASText Text(const char* utf8)
{
    return AX::TextFromEncoded(utf8, AX::ScriptEncoding(0));
}

std::string TextOf(host::ASCab cab, const char* key)
{
    host::ASText text = AX::CabGetText(cab, key);
    return text == host::ASText{} ? "<none>" : AX::TextAsEncoded(text, AX::ScriptEncoding(0));
}

// Copies the characters and their terminator: "caf\xE9" has 4 characters, so 6 bytes are allocated
// and 5 are filled.
char* HostString(const std::string& text)
{
    char* memory = static_cast<char*>(host::AcroSupport::MemAlloc(text.size() + 2));
    std::memcpy(memory, text.c_str(), text.size() + 1);
    return memory;
}

host::ASCab EveryKind()
{
    host::ASCab cab = AX::CabNew();
    AX::CabPutBool(cab, "Bool", true);
    AX::CabPutInt(cab, "IntMin", std::numeric_limits<int32_t>::min());
    AX::CabPutInt(cab, "IntMax", std::numeric_limits<int32_t>::max());
    // 0.1 has no exact binary form, and it is later compared for equality, so the file must carry
    // enough digits to restore the same double.
    AX::CabPutDouble(cab, "Double", 0.1);
    AX::CabPutDouble(cab, "DoubleWhole", 1.0);
    AX::CabPutDouble(cab, "DoubleHuge", -1.5e300);
    AX::CabPutDouble(cab, "DoubleInf", std::numeric_limits<double>::infinity());
    AX::CabPutAtom(cab, "Atom", host::Core::AtomFromText("GoToR"));
    AX::CabPutText(cab, "Text", Text("line\r\n\"quoted\" \xC3\xA9"));
    AX::CabPutText(cab, "TextEmpty", AX::TextNew());
    AX::CabPutString(cab, "String", HostString("C:\\Path\\file.pdf"));
    AX::CabPutString(cab, "Bytes", HostString("caf\xE9"));  // Windows-1252, not UTF-8
    AX::CabPutNull(cab, "Null");
    // The address is made up and must not be followed; it only gives the entry a value to store.
    AX::CabPutPointer(cab, "PDDoc", "PDDoc", reinterpret_cast<void*>(0x1234), nullptr);
    AX::CabPutInt(cab, "$dollar", 5);
    host::ASCab sub = AX::CabNew();
    AX::CabPutInt(sub, "NumItems", 1);
    AX::CabPutText(sub, "0", Text("zero"));
    host::ASCab deeper = AX::CabNew();
    AX::CabPutBool(deeper, "Deep", false);
    // Nested cabinets are not destroyed separately: callers destroy the outer one only.
    AX::CabPutCab(sub, "Deeper", deeper);
    AX::CabPutCab(cab, "Sub", sub);
    AX::CabPutCab(cab, "Empty", AX::CabNew());
    return cab;
}

// Every entry of EveryKind but the pointer, read back.
void ExpectEveryKind(host::ASCab cab)
{
    // The defaults passed to the getters differ from the expected values, so a lost entry fails
    // its check instead of passing by its default.
    EXPECT_TRUE(AX::CabGetBool(cab, "Bool", false));
    EXPECT_EQ(AX::CabGetInt(cab, "IntMin", 0), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(AX::CabGetInt(cab, "IntMax", 0), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(AX::CabGetDouble(cab, "Double", 0), 0.1);
    EXPECT_EQ(AX::CabValueType(cab, "DoubleWhole"), host::kCabDouble);
    EXPECT_EQ(AX::CabGetDouble(cab, "DoubleWhole", 0), 1.0);
    EXPECT_EQ(AX::CabGetDouble(cab, "DoubleHuge", 0), -1.5e300);
    EXPECT_EQ(AX::CabGetDouble(cab, "DoubleInf", 0), std::numeric_limits<double>::infinity());
    EXPECT_STREQ(host::Core::TextOfAtom(AX::CabGetAtom(cab, "Atom", host::kNullAtom)), "GoToR");
    EXPECT_EQ(TextOf(cab, "Text"), "line\r\n\"quoted\" \xC3\xA9");
    EXPECT_EQ(TextOf(cab, "TextEmpty"), "");
    EXPECT_STREQ(AX::CabGetString(cab, "String"), "C:\\Path\\file.pdf");
    EXPECT_STREQ(AX::CabGetString(cab, "Bytes"), "caf\xE9");
    EXPECT_EQ(AX::CabValueType(cab, "Null"), host::kCabNull);
    EXPECT_EQ(AX::CabGetInt(cab, "$dollar", 0), 5);
    host::ASCab sub = AX::CabGetCab(cab, "Sub");
    ASSERT_NE(sub, host::ASCab{});
    EXPECT_EQ(AX::CabGetInt(sub, "NumItems", 0), 1);
    EXPECT_EQ(TextOf(sub, "0"), "zero");
    host::ASCab deeper = AX::CabGetCab(sub, "Deeper");
    ASSERT_NE(deeper, host::ASCab{});
    // Deep holds false, which a false default could imitate, so its type is checked instead of its
    // value.
    EXPECT_EQ(AX::CabValueType(deeper, "Deep"), host::kCabBool);
    EXPECT_EQ(AX::CabKeyCount(AX::CabGetCab(cab, "Empty")), 0);
}

}  // namespace samples
