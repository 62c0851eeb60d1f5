/*
 * Checks the lookup of an entry point in a shared library that sits beside a given address. A
 * found entry must be the same on a second request. A missing entry and a missing library both
 * give null, and the error text names the one that was not found.
 */
#include "win32/CompanionModule.h"

#include <gtest/gtest.h>

#include "win32/StructuredStorage.h"

namespace {

// An address inside libwin32: its companion modules sit beside it.
const void* Anchor()
{
    return reinterpret_cast<const void*>(&StgOpenStorage);
}

TEST(CompanionModuleTest, FindsAnEntryBesideTheLibraryAndNamesWhatIsMissing)
{
    std::string error;
    void* entry = win32::CompanionEntry(Anchor(), "libwin32_storage.so", "Win32CompoundFileLibrary", error);
    EXPECT_NE(entry, nullptr) << error;
    // Asked again, the same entry.
    EXPECT_EQ(win32::CompanionEntry(Anchor(), "libwin32_storage.so", "Win32CompoundFileLibrary", error), entry);

    // Emptied so that the text searched below comes from the next call.
    error.clear();
    EXPECT_EQ(win32::CompanionEntry(Anchor(), "libwin32_storage.so", "NoSuchEntry", error), nullptr);
    EXPECT_NE(error.find("NoSuchEntry"), std::string::npos) << error;

    error.clear();
    EXPECT_EQ(win32::CompanionEntry(Anchor(), "libno-such-companion.so", "Entry", error), nullptr);
    EXPECT_NE(error.find("libno-such-companion.so"), std::string::npos) << error;
}

}  // namespace
