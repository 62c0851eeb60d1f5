/*
 * Checks how security settings become the encryption of a saved PDF. Most tests fill a
 * CSecuritySettings, apply it to the open document, save, and let qpdf say which passwords open
 * the result and what they permit. The trimming test instead replaces the host call that receives
 * the security data, so that it can look at the record itself. Settings take effect on the file
 * only through a save, so each check of a file comes after one.
 */
#include "StandardSecurity.h"

#include "AcrobatDoc.h"
#include "HostTableOverride.h"
#include "PdfKitTestBase.h"
#include "SecuritySettings.h"

#include "win32/UiAnswer.h"

namespace {

class StandardSecurityTest : public PdfKitTestBase {
protected:
    void SetUp() override
    {
        // The base class goes first because MakePdf and m_dir come from it. If the ASSERT below
        // fails, the test framework skips the test body.
        PdfKitTestBase::SetUp();
        m_in = MakePdf("in.pdf", 2);
        ASSERT_TRUE(m_doc.Open(m_in.c_str()));
    }

    std::string Saved()
    {
        // The name is fixed, so a second call in the same test replaces the first file.
        std::string out = m_dir.File("out.pdf");
        EXPECT_TRUE(m_doc.Save(out.c_str()));
        return out;
    }

    static std::string Encryption(const std::string& path, const std::string& password)
    {
        // Error output is merged in, so a refusal by qpdf shows up in the returned text as well.
        return testsupport::RunCommand("qpdf --show-encryption --password=" + testsupport::ShellQuote(password) +
                                       " " + testsupport::ShellQuote(path) + " 2>&1");
    }

    static bool Opens(const std::string& path, const std::string& password)
    {
        int status = -1;
        testsupport::RunCommand("qpdf --check --password=" + testsupport::ShellQuote(password) + " " +
                                    testsupport::ShellQuote(path) + " >/dev/null 2>&1",
                                &status);
        // qpdf exits with 3 when it could read the file but had warnings, and with 2 on errors
        // such as a wrong password.
        return status == 0 || status == 3;
    }

    // Print (low resolution) allowed, everything else refused.
    static CSecuritySettings PrintOnly()
    {
        // Protection stays off and both passwords unset here, so each test has to switch on what
        // it needs.
        CSecuritySettings settings;
        settings.m_bCanCopy = false;
        settings.m_bCanEdit = false;
        settings.m_bCanEditNotes = false;
        settings.m_bCanFillForms = false;
        settings.m_bCanAssemble = false;
        settings.m_bCanCreateTemplates = false;
        settings.m_bHiResPrinting = false;
        settings.m_bCanExtractPages = false;
        return settings;
    }

    std::string m_in;
    CAcrobatDoc m_doc;
};

TEST_F(StandardSecurityTest, PasswordsAndPermissionsReachTheSavedFile)
{
    CSecuritySettings settings = PrintOnly();
    settings.m_bPasswordProtect = true;
    settings.m_strPassword = "open sesame";
    settings.m_strPermPassword = "owner";
    ASSERT_TRUE(ApplyStandardSecurity(m_doc, settings));
    std::string out = Saved();

    std::string shown = Encryption(out, "open sesame");
    EXPECT_NE(shown.find("R = 4"), std::string::npos) << shown;
    EXPECT_NE(shown.find("file encryption method: AESv2"), std::string::npos) << shown;
    EXPECT_NE(shown.find("print low resolution: allowed"), std::string::npos) << shown;
    EXPECT_NE(shown.find("print high resolution: not allowed"), std::string::npos) << shown;
    EXPECT_NE(shown.find("extract for any purpose: not allowed"), std::string::npos) << shown;
    EXPECT_NE(shown.find("modify anything: not allowed"), std::string::npos) << shown;

    EXPECT_TRUE(Opens(out, "open sesame"));
    EXPECT_TRUE(Opens(out, "owner"));
    EXPECT_FALSE(Opens(out, "wrong"));
    EXPECT_EQ(testsupport::PdfPageNumbers(out, "open sesame"), (std::vector<int>{1, 2}));

    // The host asks for the password and opens the file with it.
    win32::UiDriver::Instance().Push(win32::UiAnswer::Password().Value("open sesame"));
    // The answer has to be queued before Open, because the password is asked for during that call.
    CAcrobatDoc reopened;
    EXPECT_TRUE(reopened.Open(out.c_str()));
    EXPECT_EQ(reopened.GetNumPages(), 2);
}

TEST_F(StandardSecurityTest, PermissionsPasswordAlone)
{
    CSecuritySettings settings = PrintOnly();
    settings.m_bPasswordProtect = true;
    settings.m_strPermPassword = "owner";
    ASSERT_TRUE(ApplyStandardSecurity(m_doc, settings));
    std::string out = Saved();
    // With just a permissions password, anyone can open the file with an empty password, but the
    // restrictions still hold.
    EXPECT_TRUE(Opens(out, ""));
    std::string shown = Encryption(out, "");
    EXPECT_NE(shown.find("modify anything: not allowed"), std::string::npos) << shown;
    EXPECT_NE(Encryption(out, "owner").find("Supplied password is owner password"), std::string::npos);
}

TEST_F(StandardSecurityTest, NothingIsAppliedWithoutAPassword)
{
    CSecuritySettings restrictive = PrintOnly();
    restrictive.m_strPassword = "unused";
    EXPECT_FALSE(ApplyStandardSecurity(m_doc, restrictive));  // protection is off

    CSecuritySettings blank = PrintOnly();
    blank.m_bPasswordProtect = true;
    // A password of blanks counts as none, so protection that was asked for cannot be given and
    // the call fails.
    blank.m_strPassword = "   ";
    EXPECT_FALSE(ApplyStandardSecurity(m_doc, blank));

    CSecuritySettings open;
    EXPECT_TRUE(ApplyStandardSecurity(m_doc, open));  // nothing asked for

    std::string out = Saved();
    // The two refused calls must leave nothing behind on the document, and the successful one had
    // nothing to apply, so the file is saved in the clear.
    EXPECT_NE(Encryption(out, "").find("File is not encrypted"), std::string::npos);
}

// Holds the last security record handed to the replaced host call. It is global because the
// replacement is a plain function pointer, made from a lambda that can capture nothing.
host::StdSecurityData g_record;

TEST_F(StandardSecurityTest, PasswordsAreTrimmedAndCut)
{
    CSecuritySettings settings;
    settings.m_bPasswordProtect = true;
    // 300 characters in all. The distinct first and last letters show which end is kept.
    const std::string body = "p" + std::string(298, 'x') + "q";
    settings.m_strPassword = ("  \t" + body + " \n").c_str();
    {
        // The block ends this override's life before another one for the same table is made
        // further down.
        foundationtest::HostTableOverride pdModel(host::TableId::PDModel);
        pdModel.Set(host::PDModel::DocSetNewSecurityData, +[](host::PDDoc, void* data) {
            g_record = *static_cast<const host::StdSecurityData*>(data);
        });
        ASSERT_TRUE(ApplyStandardSecurity(m_doc, settings));
    }
    // Surrounding white space goes first, then the text is cut to 255 bytes: the "p" and 254 times
    // "x", without the closing "q".
    EXPECT_EQ(std::string(g_record.openPassword), body.substr(0, 255));
    EXPECT_EQ(g_record.hasOpenPassword, 1);
    EXPECT_EQ(g_record.openPasswordChanged, 1);
    EXPECT_EQ(g_record.hasPermsPassword, 0);
    EXPECT_EQ(g_record.keyLength, 16u);
    EXPECT_EQ(g_record.permissions, static_cast<uint32_t>(kAllPermissions));

    // A multi-byte character is never cut in half.
    settings.m_strPassword = (std::string(254, 'a') + "\xC3\xA9").c_str();
    foundationtest::HostTableOverride pdModel(host::TableId::PDModel);
    pdModel.Set(host::PDModel::DocSetNewSecurityData, +[](host::PDDoc, void* data) {
        g_record = *static_cast<const host::StdSecurityData*>(data);
    });
    ASSERT_TRUE(ApplyStandardSecurity(m_doc, settings));
    EXPECT_EQ(std::string(g_record.openPassword), std::string(254, 'a'));
}

TEST_F(StandardSecurityTest, FileMappingGivesTheOpenPassword)
{
    CSecuritySettings settings;
    settings.m_bPasswordProtect = true;
    settings.m_strPassword = "default";
    settings.m_bUseFileMapping = true;
    // The map has no entry for in.pdf, the document being secured, so the general password
    // applies.
    settings.m_mapFileMapping.SetAt("other.pdf", "other");
    ASSERT_TRUE(ApplyStandardSecurity(m_doc, settings));
    std::string out = Saved();
    EXPECT_TRUE(Opens(out, "default"));

    // The key is the bare file name, although the document is opened by its full path.
    settings.m_mapFileMapping.SetAt("in.pdf", "mapped");
    // A fresh document is opened from the source file, which is still unencrypted because the save
    // above went to out.pdf.
    CAcrobatDoc doc;
    ASSERT_TRUE(doc.Open(m_in.c_str()));
    ASSERT_TRUE(ApplyStandardSecurity(doc, settings));
    std::string mapped = m_dir.File("mapped.pdf");
    ASSERT_TRUE(doc.Save(mapped.c_str()));
    EXPECT_TRUE(Opens(mapped, "mapped"));
    // The mapped password replaces the general one; it is not accepted in addition.
    EXPECT_FALSE(Opens(mapped, "default"));
}

}  // namespace
