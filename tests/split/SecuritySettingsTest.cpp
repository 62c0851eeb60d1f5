/*
 * Checks how security settings become a permission word, when they call for protection at all, and
 * what happens to them on saving, loading and copying. New settings grant everything, which gives
 * a word of -1 and needs no security; a missing permission, or a password while protection is on,
 * changes that. CopyFrom treats leading blanks of passwords as a load from a cabinet does, so a
 * copy can differ from its source.
 */
#include "SecuritySettings.h"
#include "SplitTestSupport.h"

#include <gtest/gtest.h>

namespace {

namespace AX = host::ASExtra;

// Covers the nine single permissions and leaves m_bAllowAll alone, which overrides them when it is
// set.
void SetAllPermissions(CSecuritySettings& s, bool granted)
{
    s.m_bCanCopy = s.m_bCanEdit = s.m_bCanEditNotes = s.m_bCanPrint = s.m_bCanFillForms = granted;
    s.m_bCanAssemble = s.m_bCanCreateTemplates = s.m_bHiResPrinting = s.m_bCanExtractPages = granted;
}

TEST(SecuritySettingsTest, PermissionWordAddsTheBitOfEachGrantedPermission)
{
    struct Case {
        // A pointer to member lets the loop grant one permission at a time on a copy of settings
        // that grant none.
        bool CSecuritySettings::*flag;
        unsigned bit;
    };
    const Case cases[] = {
        {&CSecuritySettings::m_bCanPrint, 0x4},        {&CSecuritySettings::m_bCanEdit, 0x8},
        {&CSecuritySettings::m_bCanCopy, 0x10},        {&CSecuritySettings::m_bCanEditNotes, 0x20},
        {&CSecuritySettings::m_bCanExtractPages, 0x80}, {&CSecuritySettings::m_bCanFillForms, 0x100},
        {&CSecuritySettings::m_bCanAssemble, 0x400},   {&CSecuritySettings::m_bHiResPrinting, 0x800},
        {&CSecuritySettings::m_bCanCreateTemplates, 0x20000},
    };
    CSecuritySettings none;
    SetAllPermissions(none, false);
    // The word with nothing granted is all ones less the nine bits above: they add up to 0x20DBC,
    // and 0xFFFFFFFF - 0x20DBC = 0xFFFDF243. The cast is needed because the function returns a
    // signed number.
    EXPECT_EQ(static_cast<unsigned>(none.GetPermissionFlags()), 0xFFFDF243u);
    for (const Case& c : cases) {
        CSecuritySettings one = none;
        one.*c.flag = true;
        EXPECT_EQ(static_cast<unsigned>(one.GetPermissionFlags()), 0xFFFDF243u | c.bit) << std::hex << c.bit;
        // One granted permission still leaves eight withheld, so security is required.
        EXPECT_TRUE(one.IsSecurityRequired());
    }

    CSecuritySettings printCopy = none;
    printCopy.m_bCanPrint = printCopy.m_bCanCopy = true;
    // The two bits are clear in the base word, so adding equals or-ing: 0xFFFDF257.
    EXPECT_EQ(static_cast<unsigned>(printCopy.GetPermissionFlags()), 0xFFFDF243u + 0x4 + 0x10);

    CSecuritySettings all;  // every permission granted by the constructor
    EXPECT_EQ(all.GetPermissionFlags(), -1);
    EXPECT_FALSE(all.IsSecurityRequired());
    // All nine permissions are still off here; this switch alone turns the word into -1.
    none.m_bAllowAll = true;
    EXPECT_EQ(none.GetPermissionFlags(), -1);
}

TEST(SecuritySettingsTest, PasswordsRequireSecurityOnlyWhenProtectionIsOn)
{
    // New settings grant every permission, so in the checks that follow only the passwords can
    // make security required.
    CSecuritySettings s;
    s.m_bPasswordProtect = true;
    EXPECT_FALSE(s.IsSecurityRequired());  // nothing to protect with
    s.m_strPermPassword = "owner";
    EXPECT_TRUE(s.IsSecurityRequired());
    // The password is kept; with protection off it no longer counts.
    s.m_bPasswordProtect = false;
    EXPECT_FALSE(s.IsSecurityRequired());
    s.m_bPasswordProtect = true;
    s.m_strPermPassword.Empty();
    // A password to be taken from the data source counts like a typed one, although the text is
    // empty at this point.
    s.m_bUseDataSourceForPermissionsPassword = true;
    EXPECT_TRUE(s.IsSecurityRequired());

    CSecuritySettings restricted = splittest::FilledSecuritySettings();
    // Cleared first so that the check below sees AllowAll set it.
    restricted.m_bAllowAll = false;
    restricted.AllowAll();
    EXPECT_TRUE(restricted.m_bAllowAll);
    EXPECT_FALSE(restricted.m_bPasswordProtect);
    EXPECT_EQ(restricted.m_strPassword, "");
    EXPECT_EQ(restricted.m_strPermPassword, "");
    EXPECT_TRUE(restricted.m_bCanPrint && restricted.m_bHiResPrinting && restricted.m_bCanExtractPages);
    EXPECT_TRUE(restricted.m_bUseFileMapping);  // mapping and search stay
    EXPECT_EQ(restricted.m_strSearchRegex, "PIN: (\\d+)");
    EXPECT_FALSE(restricted.IsSecurityRequired());
}

class SecuritySettingsCabinetTest : public splittest::HostTest {};

TEST_F(SecuritySettingsCabinetTest, RoundTripKeepsEveryField)
{
    CSecuritySettings filled = splittest::FilledSecuritySettings();
    ASSERT_TRUE(filled.SaveToCab(m_cab));
    CSecuritySettings back;
    ASSERT_TRUE(back.LoadFromCab(m_cab));
    EXPECT_TRUE(splittest::Same(back, filled));
}

TEST_F(SecuritySettingsCabinetTest, AnEmptyCabinetReadsAsNoSecurity)
{
    CSecuritySettings read;
    // Values unlike the defaults show which absent keys are overwritten and which are left: the
    // permission must return to granted, the rectangle must stay.
    read.m_rectExtractionArea = host::ASFixedRect{1, 2, 3, 4};
    read.m_bCanExtractPages = false;
    ASSERT_TRUE(read.LoadFromCab(m_cab));
    // Extraction is granted like every other permission.
    EXPECT_TRUE(read.m_bCanExtractPages);
    EXPECT_EQ(read.GetPermissionFlags(), -1);
    EXPECT_FALSE(read.IsSecurityRequired());
    EXPECT_TRUE(read.m_bCanPrint);
    EXPECT_EQ(read.m_nLastPageToSearch, -1);
    EXPECT_TRUE(splittest::Same(read.m_rectExtractionArea, host::ASFixedRect{1, 2, 3, 4}));  // kept when absent
}

TEST_F(SecuritySettingsCabinetTest, LeadingBlanksOfPasswordsAreDroppedOnReading)
{
    CSecuritySettings s;
    // Blanks both in front and behind show that only the leading ones go; the tab in the next
    // password counts as a blank too.
    s.m_strPassword = "  open  ";
    s.m_strPermPassword = "\towner ";
    ASSERT_TRUE(s.SaveToCab(m_cab));
    CSecuritySettings back;
    ASSERT_TRUE(back.LoadFromCab(m_cab));
    EXPECT_EQ(back.m_strPassword, "open  ");
    EXPECT_EQ(back.m_strPermPassword, "owner ");

    CSecuritySettings copy;
    ASSERT_TRUE(copy.CopyFrom(s));
    EXPECT_EQ(copy.m_strPassword, "open  ");
    // The source is trimmed by hand to compare the rest: Same then proves that the passwords were
    // the one difference between copy and source.
    s.m_strPassword = "open  ";
    s.m_strPermPassword = "owner ";
    EXPECT_TRUE(splittest::Same(copy, s));
}

TEST_F(SecuritySettingsCabinetTest, MappedPasswordsAreLookedUpInLowerCase)
{
    CSecuritySettings s;
    // The entry is keyed in lower case, the form the lookup gives to the name it is asked for.
    s.m_mapFileMapping.SetAt("report.pdf", "r-secret");
    CString password;
    ASSERT_TRUE(s.LookupMappedPassword("Report.PDF", password));
    EXPECT_EQ(password, "r-secret");
    EXPECT_FALSE(s.LookupMappedPassword("other.pdf", password));

    // A stale mapping is replaced by the stored one.
    ASSERT_TRUE(s.SaveToCab(m_cab));
    CSecuritySettings back;
    // Put in before loading, so that merging the stored mapping into the old one would leave this
    // entry to be found.
    back.m_mapFileMapping.SetAt("stale.pdf", "x");
    ASSERT_TRUE(back.LoadFromCab(m_cab));
    EXPECT_FALSE(back.LookupMappedPassword("stale.pdf", password));
    EXPECT_TRUE(back.LookupMappedPassword("REPORT.pdf", password));
}

}  // namespace
