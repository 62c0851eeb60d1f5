/*
 * Reads compound files through the structured storage interfaces, from ordinary trees to damaged
 * ones. The fixture writes a fresh file for each test, which opens it, walks it with the List and
 * ReadAll helpers and releases what it obtained; some tests first patch bytes in the file to make
 * its directory lie. The last part builds long or cyclic directories of its own. Release order
 * matters throughout, because an open storage keeps the file locked against other openers.
 */
#include "win32/StructuredStorage.h"

#include <gtest/gtest.h>

#include <map>

#include "CompoundFileWriter.h"
#include "TestSupport.h"
#include "win32/CodePage.h"
#include "win32/FileApi.h"
#include "win32/WinError.h"

namespace {

using testsupport::CompoundElement;
using testsupport::TempDir;

std::u16string Wide(const std::string& text)
{
    return win32::Utf8ToUtf16(text);
}

// Every element of the storage by name, with its kind and size.
std::map<std::string, std::pair<DWORD, ULONGLONG>> List(IStorage* storage)
{
    std::map<std::string, std::pair<DWORD, ULONGLONG>> elements;
    IEnumSTATSTG* enumerator = nullptr;
    EXPECT_EQ(storage->EnumElements(0, nullptr, 0, &enumerator), S_OK);
    STATSTG stat{};
    ULONG fetched = 0;
    // Elements are fetched one at a time. The call that finds no more returns something other than
    // S_OK and sets the count to 0, which is checked after the loop.
    while (enumerator->Next(1, &stat, &fetched) == S_OK) {
        elements[win32::Utf16ToUtf8(stat.pwcsName)] = {stat.type, stat.cbSize.QuadPart};
        // The enumerator allocates each name and the caller has to free it.
        CoTaskMemFree(stat.pwcsName);
    }
    EXPECT_EQ(fetched, 0u);
    enumerator->Release();
    return elements;
}

// Reads a whole stream in pieces of up to 1000 bytes until a read succeeds with 0 bytes or fails.
// The 70000-byte stream takes at least 70 reads, then an empty one to end the loop. A failed open
// records a test failure and yields an empty string.
std::string ReadAll(IStorage* storage, const std::string& name)
{
    IStream* stream = nullptr;
    EXPECT_EQ(storage->OpenStream(Wide(name).c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream), S_OK);
    if (stream == nullptr)
        return std::string();
    std::string bytes;
    char buffer[1000];
    ULONG read = 0;
    while (stream->Read(buffer, sizeof buffer, &read) == S_OK && read > 0)
        bytes.append(buffer, read);
    stream->Release();
    return bytes;
}

class StructuredStorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A stream large enough to leave the small-block area.
        m_big = std::string(70000, 'x');
        // Every seventh byte gets its position modulo 251, so the contents repeat only every 7 *
        // 251 = 1757 bytes. No two 512-byte sectors of the stream are then alike in their place,
        // and one read out of order would show in the comparison.
        for (std::size_t i = 0; i < m_big.size(); i += 7)
            m_big[i] = static_cast<char>(i % 251);
        ASSERT_TRUE(testsupport::WriteCompoundFile(
            m_path, {CompoundElement::Stream("small", "hello"), CompoundElement::Stream("big", m_big),
                     CompoundElement::Stream("empty", ""),
                     CompoundElement::Storage("folder", {CompoundElement::Stream("inner", "in folder"),
                                                         CompoundElement::Storage("deeper", {})})}));
    }

    TempDir m_dir;
    // Built from m_dir, which therefore has to be declared before it.
    std::string m_path = m_dir.File("file.cfb");
    std::string m_big;
};

TEST_F(StructuredStorageTest, OpensEnumeratesAndReadsStreamsAndStorages)
{
    EXPECT_EQ(StgIsStorageFile(Wide(m_path).c_str()), S_OK);
    IStorage* root = nullptr;
    ASSERT_EQ(StgOpenStorage(Wide(m_path).c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root),
              S_OK);

    STATSTG stat{};
    ASSERT_EQ(root->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    // The root reports the path it was opened by as its name; the name is again the caller's to
    // free.
    EXPECT_EQ(win32::Utf16ToUtf8(stat.pwcsName), m_path);
    EXPECT_EQ(stat.type, static_cast<DWORD>(STGTY_STORAGE));
    CoTaskMemFree(stat.pwcsName);

    auto elements = List(root);
    // Only the top level is listed: "inner" and "deeper" belong to the folder and appear when that
    // is opened.
    ASSERT_EQ(elements.size(), 4u);
    EXPECT_EQ(elements["small"], std::make_pair(DWORD{STGTY_STREAM}, ULONGLONG{5}));
    EXPECT_EQ(elements["big"], std::make_pair(DWORD{STGTY_STREAM}, ULONGLONG{70000}));
    EXPECT_EQ(elements["empty"], std::make_pair(DWORD{STGTY_STREAM}, ULONGLONG{0}));
    EXPECT_EQ(elements["folder"].first, static_cast<DWORD>(STGTY_STORAGE));

    EXPECT_EQ(ReadAll(root, "small"), "hello");
    EXPECT_EQ(ReadAll(root, "big"), m_big);
    EXPECT_EQ(ReadAll(root, "empty"), "");

    IStorage* folder = nullptr;
    ASSERT_EQ(root->OpenStorage(u"folder", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &folder), S_OK);
    // The sub-storage keeps the file open after the root goes.
    root->Release();
    EXPECT_EQ(List(folder).size(), 2u);
    EXPECT_EQ(ReadAll(folder, "inner"), "in folder");
    folder->Release();
}

TEST_F(StructuredStorageTest, WrongKindsNamesAndModesFail)
{
    IStorage* root = nullptr;
    ASSERT_EQ(StgOpenStorage(Wide(m_path).c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root),
              S_OK);
    IStream* stream = nullptr;
    IStorage* storage = nullptr;
    // A name that exists with the other kind is reported as not found, just like a missing one.
    EXPECT_EQ(root->OpenStream(u"folder", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream), STG_E_FILENOTFOUND);
    EXPECT_EQ(root->OpenStorage(u"small", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &storage),
              STG_E_FILENOTFOUND);
    EXPECT_EQ(root->OpenStream(u"missing", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream), STG_E_FILENOTFOUND);
    // Elements inside a storage must be opened with STGM_SHARE_EXCLUSIVE, and not for writing;
    // leaving out the first or asking for the second gives STG_E_INVALIDFLAG.
    EXPECT_EQ(root->OpenStream(u"small", nullptr, STGM_READ, 0, &stream), STG_E_INVALIDFLAG);
    EXPECT_EQ(root->OpenStream(u"small", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &stream),
              STG_E_INVALIDFLAG);
    // Element names hold at most 31 characters and this one has 40, so it is refused as a name
    // rather than looked up.
    EXPECT_EQ(root->OpenStream(u"a name longer than thirty-one characters", nullptr,
                               STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream),
              STG_E_INVALIDNAME);
    // None of the refused calls may leave a pointer behind, as nobody would release it.
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(storage, nullptr);
    root->Release();
}

TEST_F(StructuredStorageTest, FilesThatAreNoCompoundFiles)
{
    testsupport::WriteFile(m_dir.File("text.msg"), "just some text, longer than a signature");
    // Only the first two bytes of the eight-byte signature.
    testsupport::WriteFile(m_dir.File("short.msg"), "\xD0\xCF");
    // S_FALSE is a success code, so a caller must compare with S_OK; SUCCEEDED would accept a text
    // file too.
    EXPECT_EQ(StgIsStorageFile(Wide(m_dir.File("text.msg")).c_str()), S_FALSE);
    EXPECT_EQ(StgIsStorageFile(Wide(m_dir.File("short.msg")).c_str()), S_FALSE);
    EXPECT_EQ(StgIsStorageFile(Wide(m_dir.File("missing.msg")).c_str()), STG_E_FILENOTFOUND);

    IStorage* root = nullptr;
    EXPECT_EQ(StgOpenStorage(Wide(m_dir.File("text.msg")).c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                             nullptr, 0, &root),
              STG_E_INVALIDHEADER);
    EXPECT_EQ(StgOpenStorage(Wide(m_dir.File("missing.msg")).c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                             nullptr, 0, &root),
              STG_E_FILENOTFOUND);
    // The signature and nothing after it.
    std::string header = testsupport::ReadFile(m_path).substr(0, 8);
    testsupport::WriteFile(m_dir.File("cut.msg"), header);
    EXPECT_EQ(StgOpenStorage(Wide(m_dir.File("cut.msg")).c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                             nullptr, 0, &root),
              STG_E_DOCFILECORRUPT);
    EXPECT_EQ(root, nullptr);
    EXPECT_STREQ(win32::ErrorText(static_cast<DWORD>(STG_E_DOCFILECORRUPT)), "The compound file is damaged.");
    EXPECT_STREQ(win32::ErrorText(static_cast<DWORD>(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED))), "Access is denied.");
}

TEST_F(StructuredStorageTest, StreamsDeclaringMoreThanTheFileHoldsAreListedAndRefusedTheirSiblingsRead)
{
    // "small" at the top and "folder/inner" declare 2^32-1 bytes, "empty"
    // 1,000,000: more than the file holds.
    std::string bytes = testsupport::ReadFile(m_path);
    // Overwrites the size in a stream's directory entry. The entry is found by its name in UTF-16
    // with the terminating null, and the size sits 120 bytes from its start, low byte first:
    // 1,000,000 is 0x000F4240 and is written as 40 42 0F 00. The names must be plain ASCII, since
    // each character is widened by adding a zero byte.
    auto declare = [&](const std::string& name, uint32_t size) {
        std::string wide;
        for (char ch : name)
            wide += std::string(1, ch) + '\0';
        const size_t entry = bytes.find(wide + std::string(2, '\0'));
        // A failed ASSERT here leaves only the lambda, not the test.
        ASSERT_NE(entry, std::string::npos) << name;
        for (int i = 0; i < 4; ++i)
            bytes[entry + 120 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    };
    declare("small", 0xFFFFFFFFu);
    declare("inner", 0xFFFFFFFFu);
    declare("empty", 1000000u);
    testsupport::WriteFile(m_path, bytes);

    IStorage* root = nullptr;
    ASSERT_EQ(StgOpenStorage(Wide(m_path).c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root),
              S_OK);
    auto elements = List(root);
    ASSERT_EQ(elements.size(), 4u);
    // The listing repeats the size the directory declares, without holding it against the file's
    // length.
    EXPECT_EQ(elements["small"], std::make_pair(DWORD(STGTY_STREAM), ULONGLONG(0xFFFFFFFFu)));
    EXPECT_EQ(elements["empty"], std::make_pair(DWORD(STGTY_STREAM), ULONGLONG(1000000u)));
    EXPECT_EQ(elements["big"], std::make_pair(DWORD(STGTY_STREAM), ULONGLONG(m_big.size())));
    IStream* stream = nullptr;
    // The refusal comes when the stream is opened, before any read, and the sound stream beside it
    // still reads in full.
    EXPECT_EQ(root->OpenStream(u"small", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream), STG_E_DOCFILECORRUPT);
    EXPECT_EQ(root->OpenStream(u"empty", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream), STG_E_DOCFILECORRUPT);
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(ReadAll(root, "big"), m_big);

    IStorage* folder = nullptr;
    ASSERT_EQ(root->OpenStorage(u"folder", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &folder), S_OK);
    auto inside = List(folder);
    EXPECT_EQ(inside.size(), 2u);
    EXPECT_EQ(inside["inner"], std::make_pair(DWORD(STGTY_STREAM), ULONGLONG(0xFFFFFFFFu)));
    EXPECT_EQ(folder->OpenStream(u"inner", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream),
              STG_E_DOCFILECORRUPT);
    folder->Release();
    root->Release();
}

// The open asks the check of its thread between the reads of the
// directory, and stops when it answers true, the file closed; the check is
// not asked after the open, and goes with its object.
TEST_F(StructuredStorageTest, AnOpenStopsAtItsCheck)
{
    IStorage* root = nullptr;
    int asked = 0;
    {
        // The first question is answered false and the second true, so the open stops after
        // exactly two.
        win32::CStorageOpenCheck check([&] { return ++asked >= 2; });
        EXPECT_EQ(StgOpenStorage(Wide(m_path).c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root),
                  E_ABORT);
        EXPECT_EQ(root, nullptr);
        EXPECT_EQ(asked, 2);

        // Starting at -1000, the check answers false 1001 times before it would stop anything,
        // enough for this open to finish while still counting the questions.
        asked = -1000;
        ASSERT_EQ(StgOpenStorage(Wide(m_path).c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root),
                  S_OK);
        EXPECT_GT(asked, -1000);
        const int afterOpen = asked;
        EXPECT_EQ(ReadAll(root, "big"), m_big);
        EXPECT_EQ(asked, afterOpen);
        root->Release();
    }
    // A check still in force would answer true at its first question, so a successful open with
    // the count unchanged shows that it left with its object.
    asked = 1000;
    ASSERT_EQ(StgOpenStorage(Wide(m_path).c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root), S_OK);
    EXPECT_EQ(asked, 1000);
    root->Release();
}

TEST_F(StructuredStorageTest, ExclusiveOpenHoldsTheFile)
{
    IStorage* root = nullptr;
    ASSERT_EQ(StgOpenStorage(Wide(m_path).c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root),
              S_OK);
    IStorage* second = nullptr;
    // The exclusive open shuts out both a second storage and a plain CreateFileA, though each asks
    // only to read.
    EXPECT_EQ(StgOpenStorage(Wide(m_path).c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &second),
              STG_E_SHAREVIOLATION);
    HANDLE file = CreateFileA(m_path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(file, INVALID_HANDLE_VALUE);
    root->Release();

    // Released: shared readers may open it together.
    ASSERT_EQ(StgOpenStorage(Wide(m_path).c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &root),
              S_OK);
    ASSERT_EQ(StgOpenStorage(Wide(m_path).c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &second),
              S_OK);
    second->Release();
    root->Release();
}

}  // namespace

namespace {

// Directories whose links would drive a recursive reader too deep are
// refused before the reader walks them; a long but ordinary chain opens.
TEST(StructuredStorageShapeTest, DegenerateDirectoriesAreRefused)
{
    TempDir dir;
    struct Case {
        const char* name;
        int count;
        bool nested;
        HRESULT expected;
    };
    // The same count of 600 passes as siblings and as nested storages. Far longer chains are
    // refused as corrupt, and for nesting 5000 is already too many.
    const Case cases[] = {
        {"siblings-600.msg", 600, false, S_OK},
        {"nested-600.msg", 600, true, S_OK},
        {"siblings-36000.msg", 36000, false, STG_E_DOCFILECORRUPT},
        {"nested-5000.msg", 5000, true, STG_E_DOCFILECORRUPT},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(testsupport::WriteChainedCompoundFile(dir.File(c.name), c.count, c.nested));
        IStorage* root = nullptr;
        EXPECT_EQ(StgOpenStorage(Wide(dir.File(c.name)).c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                 &root),
                  c.expected)
            << c.name;
        if (root != nullptr)
            root->Release();
    }

    // A sibling link back to the first storage: the links are no tree.
    const std::string cyclic = dir.File("cyclic.msg");
    ASSERT_TRUE(testsupport::WriteChainedCompoundFile(cyclic, 10, false));
    std::string bytes = testsupport::ReadFile(cyclic);
    // Header and one allocation sector, then entry 10's right sibling.
    const size_t at = 512 + 512 + 10 * 128 + 0x48;
    // The link is a four-byte index, low byte first; 1 leads back to the first storage and closes
    // the loop.
    bytes[at] = 1;
    bytes[at + 1] = bytes[at + 2] = bytes[at + 3] = 0;
    testsupport::WriteFile(cyclic, bytes);
    IStorage* root = nullptr;
    EXPECT_EQ(StgOpenStorage(Wide(cyclic).c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root),
              STG_E_DOCFILECORRUPT);
    // The expectation above does not end the test, so a storage that opened after all is still
    // released.
    if (root != nullptr)
        root->Release();
}

}  // namespace
