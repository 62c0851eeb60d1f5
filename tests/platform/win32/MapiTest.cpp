/*
 * Checks the MAPI mail module from loading it to sending: which entry points it offers, how it
 * resolves recipients, and what a message becomes in the outbox folder or at a sendmail command.
 * The tests fill the C structures with pointers to local arrays, call the module and read the
 * result back through a mail parser, so they compare headers, body and attachments rather than raw
 * text. The delivery route comes from mail settings that are shared beyond a single call. The
 * fixture therefore sets them before each test and resets them afterwards, and a test that needs
 * another route replaces them.
 */
#include "win32/Mapi.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "win32/Library.h"
#include "win32/WinError.h"

namespace {

using testsupport::FilesIn;
using testsupport::Md5Sum;
using testsupport::ReadMailBack;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// Sends mail to an outbox inside the test's own temporary folder, so what FilesIn lists there
// comes from that test alone.
class MapiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        win32::MailSettings settings;
        settings.outboxFolder = m_dir.File("Outbox");
        settings.fromAddress = "splitter@example.org";
        win32::SetMailSettings(settings);
    }
    void TearDown() override { win32::ResetMailSettings(); }

    TempDir m_dir;
};

TEST_F(MapiTest, ModuleHasItsFiveEntryPoints)
{
    HMODULE mapi = LoadLibraryA("MAPI32.DLL");
    ASSERT_NE(mapi, nullptr);
    // A folder, lower case and a missing extension make no difference: the same module gives the
    // same handle.
    EXPECT_EQ(LoadLibraryA("c:\\windows\\system32\\mapi32"), mapi);
    for (const char* name : {"MAPISendMail", "MAPIResolveName", "MAPIFreeBuffer", "MAPILogon", "MAPILogoff"})
        EXPECT_NE(GetProcAddress(mapi, name), nullptr) << name;
    EXPECT_EQ(GetProcAddress(mapi, "MAPIReadMail"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    char name[64];
    // The length returned is that of "MAPI32.DLL" without the zero at its end.
    EXPECT_EQ(GetModuleFileNameA(mapi, name, sizeof name), 10u);
    EXPECT_STREQ(name, "MAPI32.DLL");
    // Each successful load counts. Two loads need two frees, and a third has nothing left to free.
    EXPECT_TRUE(FreeLibrary(mapi));
    EXPECT_TRUE(FreeLibrary(mapi));
    EXPECT_FALSE(FreeLibrary(mapi));

    // Acts as if the module were not installed. The name is matched without regard to case, as the
    // two calls here spell it differently.
    win32::SetBuiltinModuleAvailable("mapi32.dll", false);
    EXPECT_EQ(LoadLibraryA("MAPI32.DLL"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    // Has to be undone, because other tests load the module too.
    win32::SetBuiltinModuleAvailable("MAPI32.DLL", true);
    EXPECT_EQ(LoadLibraryA("SHELL32.DLL"), nullptr);
}

TEST_F(MapiTest, ResolveNameTakesAddressesOnly)
{
    HMODULE mapi = LoadLibraryA("MAPI32.DLL");
    // The entry points are called through the addresses from GetProcAddress, the way a program
    // that loads the module at run time does it.
    auto resolve = reinterpret_cast<LPMAPIRESOLVENAME>(GetProcAddress(mapi, "MAPIResolveName"));
    auto freeBuffer = reinterpret_cast<LPMAPIFREEBUFFER>(GetProcAddress(mapi, "MAPIFreeBuffer"));
    lpMapiRecipDesc recipient = nullptr;
    char plain[] = "ann@example.org";
    ASSERT_EQ(resolve(0, 0, plain, 0, 0, &recipient), static_cast<ULONG>(SUCCESS_SUCCESS));
    // The address comes back with its type in front, although the input had none.
    EXPECT_STREQ(recipient->lpszAddress, "SMTP:ann@example.org");
    EXPECT_EQ(recipient->ulRecipClass, static_cast<ULONG>(MAPI_TO));
    // The module allocated the descriptor, so it has to be given back through MAPIFreeBuffer.
    EXPECT_EQ(freeBuffer(recipient), static_cast<ULONG>(SUCCESS_SUCCESS));

    char named[] = "Ann Smith <ann@example.org>";
    ASSERT_EQ(resolve(0, 0, named, 0, 0, &recipient), static_cast<ULONG>(SUCCESS_SUCCESS));
    EXPECT_STREQ(recipient->lpszName, "Ann Smith");
    freeBuffer(recipient);

    // In turn: no address, nothing at all, two at signs, and a line break that would otherwise
    // begin a header of its own.
    for (const char* bad : {"Ann", "", "a@b@c", "ann@example.org\r\nBcc: eve@example.org"}) {
        std::string copy(bad);
        EXPECT_EQ(resolve(0, 0, &copy[0], 0, 0, &recipient), static_cast<ULONG>(MAPI_E_UNKNOWN_RECIPIENT)) << bad;
        // At the first of these names the pointer still holds the descriptor freed above, so the
        // failing call itself must have set it to null.
        EXPECT_EQ(recipient, nullptr);
    }
    int local = 0;
    // A pointer that MAPIResolveName did not hand out is refused instead of freed.
    EXPECT_EQ(freeBuffer(&local), static_cast<ULONG>(MAPI_E_FAILURE));
    FreeLibrary(mapi);
}

TEST_F(MapiTest, MessageWithAttachmentsReadsBackInAMailParser)
{
    std::string pdf = m_dir.File("Part 1.pdf");
    const char raw[] = "%PDF-1.4\n\x00\x01\xFF\xFE binary";
    // The length is given because the data holds a zero byte, at which a plain string conversion
    // would stop. The - 1 drops the zero that ends the literal.
    std::string binary(raw, sizeof raw - 1);
    // The 5000 bytes above 127 without a line end can only come back unchanged if the attachment
    // is encoded for mail.
    WriteFile(pdf, binary + std::string(5000, '\x80'));
    std::string notes = m_dir.File("notes.txt");
    WriteFile(notes, "a\nb\n");

    char toName[] = "Ann", toAddress[] = "SMTP:ann@example.org";
    char ccName[] = "bob@example.org";
    char bccName[] = "Zoë", bccAddress[] = "zoe@example.org";
    // Three ways to name a recipient: a name with a prefixed address, an address in the name field
    // with no address given, and a name outside ASCII with a bare address.
    MapiRecipDesc recipients[3] = {{0, MAPI_TO, toName, toAddress, 0, nullptr},
                                   {0, MAPI_CC, ccName, nullptr, 0, nullptr},
                                   {0, MAPI_BCC, bccName, bccAddress, 0, nullptr}};
    char shownName[] = "Résumé.txt";
    // Position -1 means the file has no place in the text. With no name given, the attachment
    // takes the last part of its path; the second entry gives a name to show instead. The
    // structures only point at the strings, which must live until the call returns.
    MapiFileDesc files[2] = {{0, 0, static_cast<ULONG>(-1), &pdf[0], nullptr, nullptr},
                             {0, 0, static_cast<ULONG>(-1), &notes[0], shownName, nullptr}};
    // The line break must not end the header. CR and LF each become a blank, hence the two blanks
    // in the subject expected below and no second Bcc.
    char subject[] = "Split result: Überblick\r\nBcc: eve@example.org";
    char body[] = "Hello,\nthe documents are attached.\n";
    MapiMessage message{};
    message.lpszSubject = subject;
    message.lpszNoteText = body;
    message.nRecipCount = 3;
    message.lpRecips = recipients;
    message.nFileCount = 2;
    message.lpFiles = files;
    ASSERT_EQ(MAPISendMail(0, 0, &message, MAPI_LOGON_UI | MAPI_DIALOG, 0), static_cast<ULONG>(SUCCESS_SUCCESS));

    std::vector<std::string> outbox = FilesIn(m_dir.File("Outbox"));
    ASSERT_EQ(outbox.size(), 1u);
    // The outbox picks the file name itself, so only its ending is checked.
    EXPECT_EQ(outbox[0].substr(outbox[0].size() - 4), ".eml");
    std::string parsed = ReadMailBack(m_dir.File("Outbox/" + outbox[0]));
    // The address prefix is gone, each recipient sits under the header of its class, and the
    // checksums compare the attached bytes with the files on disk. The body's line ends appear
    // escaped, as the parser prints one line per field.
    EXPECT_EQ(parsed, "from=splitter@example.org\n"
                      "to=Ann <ann@example.org>\n"
                      "cc=bob@example.org\n"
                      "bcc=Zoë <zoe@example.org>\n"
                      "subject=Split result: Überblick  Bcc: eve@example.org\n"
                      "multipart=True\n"
                      "body=Hello,\\nthe documents are attached.\\n\n"
                      "attachment=Part 1.pdf|" + Md5Sum(pdf) + "|application/pdf\n"
                      "attachment=Résumé.txt|" + Md5Sum(notes) + "|text/plain\n"
                      "defects=0\n");
}

TEST_F(MapiTest, FailuresDeliverNothing)
{
    char name[] = "ann@example.org";
    MapiRecipDesc recipient{0, MAPI_TO, name, nullptr, 0, nullptr};
    std::string missing = m_dir.File("missing.pdf");
    MapiFileDesc file{0, 0, static_cast<ULONG>(-1), &missing[0], nullptr, nullptr};
    MapiMessage message{};
    message.nRecipCount = 1;
    message.lpRecips = &recipient;
    message.nFileCount = 1;
    message.lpFiles = &file;
    // The recipient is valid here, so only the missing file can be the reason.
    EXPECT_EQ(MAPISendMail(0, 0, &message, 0, 0), static_cast<ULONG>(MAPI_E_ATTACHMENT_NOT_FOUND));

    // Without the attachment the next calls get past that check, and each then changes one thing
    // and puts it back.
    message.nFileCount = 0;
    char unresolved[] = "Ann";
    recipient.lpszName = unresolved;
    // "Ann" stands in the name field with no address beside it, and is not an address itself.
    EXPECT_EQ(MAPISendMail(0, 0, &message, 0, 0), static_cast<ULONG>(MAPI_E_UNKNOWN_RECIPIENT));
    recipient.lpszName = name;
    // 7 is none of the classes MAPI_TO, MAPI_CC and MAPI_BCC.
    recipient.ulRecipClass = 7;
    EXPECT_EQ(MAPISendMail(0, 0, &message, 0, 0), static_cast<ULONG>(MAPI_E_BAD_RECIPTYPE));
    recipient.ulRecipClass = MAPI_TO;
    // No logon has handed out this session. Session 0, used in the other calls, needs none.
    EXPECT_EQ(MAPISendMail(12345, 0, &message, 0, 0), static_cast<ULONG>(MAPI_E_INVALID_SESSION));
    // None of the four failed calls may have left a file behind, not even a partial one.
    EXPECT_TRUE(FilesIn(m_dir.File("Outbox")).empty());

    win32::MailSettings settings;
    // /dev/full is a device and not a folder, so no outbox can be created beneath it.
    settings.outboxFolder = "/dev/full/Outbox";
    win32::SetMailSettings(settings);
    EXPECT_EQ(MAPISendMail(0, 0, &message, 0, 0), static_cast<ULONG>(MAPI_E_FAILURE));

    LHANDLE session = 0;
    ASSERT_EQ(MAPILogon(0, nullptr, nullptr, MAPI_LOGON_UI, 0, &session), static_cast<ULONG>(SUCCESS_SUCCESS));
    EXPECT_EQ(MAPILogoff(session, 0, 0, 0), static_cast<ULONG>(SUCCESS_SUCCESS));
    // The first logoff ends the session, so its number is no longer valid.
    EXPECT_EQ(MAPILogoff(session, 0, 0, 0), static_cast<ULONG>(MAPI_E_INVALID_SESSION));
}

TEST_F(MapiTest, SendmailCommandGetsTheMessageOnStandardInput)
{
    // The blank in the name shows that the command is run as one path and not split into words.
    std::string script = m_dir.File("fake sendmail.sh");
    std::string captured = m_dir.File("captured");
    // The script stands in for sendmail: it writes its arguments, each followed by '|', to one
    // file and its standard input to another, then exits with the status from the environment, or
    // 0 when none is set.
    WriteFile(script, "#!/bin/sh\nprintf '%s|' \"$@\" > \"" + captured + ".args\"\ncat > \"" + captured +
                          ".eml\"\nexit ${FAKE_SENDMAIL_STATUS:-0}\n");
    chmod(script.c_str(), 0755);
    win32::MailSettings settings;
    // The outbox is set as well, so that the test can tell which of the two routes a message took.
    settings.outboxFolder = m_dir.File("Outbox");
    settings.sendmailCommand = script;
    win32::SetMailSettings(settings);

    char name[] = "Ann", address[] = "ann@example.org";
    MapiRecipDesc recipient{0, MAPI_TO, name, address, 0, nullptr};
    char subject[] = "Report";
    char body[] = "See the file.";
    MapiMessage message{};
    message.lpszSubject = subject;
    message.lpszNoteText = body;
    message.nRecipCount = 1;
    message.lpRecips = &recipient;
    ASSERT_EQ(MAPISendMail(0, 0, &message, 0, 0), static_cast<ULONG>(SUCCESS_SUCCESS));
    EXPECT_EQ(ReadFile(captured + ".args"), "-t|-i|");  // no address on the command line
    // The captured input goes through the same parser as an outbox file, so it must be a complete
    // message.
    std::string parsed = ReadMailBack(captured + ".eml");
    EXPECT_NE(parsed.find("to=Ann <ann@example.org>\n"), std::string::npos) << parsed;
    EXPECT_EQ(ReadFile(captured + ".eml").find('\r'), std::string::npos);  // local line ends
    // With a command set, a message that has recipients goes to it alone and leaves no copy in the
    // outbox.
    EXPECT_TRUE(FilesIn(m_dir.File("Outbox")).empty());

    // The script inherits this variable and exits with 75. A status other than 0 must reach the
    // caller as a failure.
    setenv("FAKE_SENDMAIL_STATUS", "75", 1);
    EXPECT_EQ(MAPISendMail(0, 0, &message, 0, 0), static_cast<ULONG>(MAPI_E_FAILURE));
    // Cleared at once, as the environment belongs to the whole process.
    unsetenv("FAKE_SENDMAIL_STATUS");

    // Without any recipient the message is a draft in the outbox.
    message.nRecipCount = 0;
    // The command is still set, but with nobody to send to the message goes to the outbox, which
    // was empty until now.
    EXPECT_EQ(MAPISendMail(0, 0, &message, MAPI_DIALOG, 0), static_cast<ULONG>(SUCCESS_SUCCESS));
    EXPECT_EQ(FilesIn(m_dir.File("Outbox")).size(), 1u);
}

}  // namespace
