/*
 * Tests the sending of mail through the mail library, with an outbox folder in a temporary
 * directory in place of real delivery. The fixture points the mail settings at that folder; a test
 * sends, lists the folder and, where the content matters, parses the message back into lines of
 * text. A refused message must leave the folder empty. Mail settings and the presence of the
 * library are process-wide, so TearDown restores both.
 */
#include "Messenger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "win32/Library.h"

namespace {

using testsupport::FilesIn;
using testsupport::Md5Sum;
using testsupport::ReadMailBack;

class MessengerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        win32::MailSettings settings;
        settings.outboxFolder = Outbox();
        settings.fromAddress = "splitter@example.org";
        win32::SetMailSettings(settings);
    }
    void TearDown() override
    {
        win32::ResetMailSettings();
        // Restored after every test, because one of them switches the library off.
        win32::SetBuiltinModuleAvailable("MAPI32.DLL", true);
    }
    std::string Outbox() const { return m_dir.File("Outbox"); }

    testsupport::TempDir m_dir;
};

}  // namespace

TEST_F(MessengerTest, MessageLandsInTheOutboxWithRecipientsInOrderAndAttachments)
{
    std::string first = m_dir.File("part 1.pdf");
    std::string second = m_dir.File("part2.pdf");
    testsupport::WriteFile(first, "%PDF-1.4 first");
    testsupport::WriteFile(second, "%PDF-1.4 second");
    CFileAttachmentArray attachments;
    // Three cases in one list: a path with blanks around it, which are trimmed; a file that does
    // not exist, which is left out without failing the send; and a shown name that replaces the
    // file's own.
    attachments.Add(CFileAttachment{CString(("  " + first + " ").c_str()), CString()});
    attachments.Add(CFileAttachment{CString(m_dir.File("missing.pdf").c_str()), CString()});
    attachments.Add(CFileAttachment{CString(second.c_str()), CString(" Shown name.pdf ")});

    CMessenger messenger;
    ASSERT_TRUE(messenger.IsAvailable());
    messenger.m_strCC = "dave@example.org";
    messenger.m_strBCC = "eve@example.org";
    ASSERT_TRUE(messenger.SendMessage("ann@example.org;Bob <bob@example.org>,,carl@example.org",
                                      "Split output", "Your document.\nRegards", attachments));
    std::vector<std::string> messages = FilesIn(Outbox());
    ASSERT_EQ(messages.size(), 1u);
    std::string parsed = ReadMailBack(Outbox() + "/" + messages[0]);
    std::string md5First = Md5Sum(first);
    std::string md5Second = Md5Sum(second);
    // The empty entry between the two commas gives no recipient, and the attachments keep their
    // order. The checksums show that the files' bytes arrived unchanged.
    EXPECT_EQ(parsed, "from=splitter@example.org\n"
                      "to=ann@example.org, Bob <bob@example.org>, carl@example.org\n"
                      "cc=dave@example.org\n"
                      "bcc=eve@example.org\n"
                      "subject=Split output\n"
                      "multipart=True\n"
                      "body=Your document.\\nRegards\\n\n"
                      "attachment=part 1.pdf|" + md5First + "|application/pdf\n"
                      "attachment=Shown name.pdf|" + md5Second + "|application/pdf\n"
                      "defects=0\n");
}

TEST_F(MessengerTest, CopyRecipientsAloneAndPlainSend)
{
    CMessenger messenger;
    messenger.m_strCC = "carl@example.org";
    // An empty recipient text is accepted because there is a copy recipient; the message then has
    // no "to" line at all.
    ASSERT_TRUE(messenger.SendMessage("", "Only a copy", "", CFileAttachmentArray()));
    std::vector<std::string> messages = FilesIn(Outbox());
    ASSERT_EQ(messages.size(), 1u);
    std::string parsed = ReadMailBack(Outbox() + "/" + messages[0]);
    EXPECT_NE(parsed.find("cc=carl@example.org\n"), std::string::npos) << parsed;
    EXPECT_EQ(parsed.find("to="), std::string::npos) << parsed;

    std::string file = m_dir.File("out.pdf");
    testsupport::WriteFile(file, "%PDF-1.4");
    CStringArray paths;
    paths.Add(file.c_str());
    CMessenger plain;
    ASSERT_TRUE(plain.Send("ann@example.org", "Files", "Body", paths));
    // The count includes the message sent in the first half of the test.
    EXPECT_EQ(FilesIn(Outbox()).size(), 2u);
}

TEST_F(MessengerTest, UnknownNameIsRefusedByTheMailLibrary)
{
    CMessenger messenger;
    // A bare name without an address cannot be resolved, so the send fails and no message is
    // written.
    EXPECT_FALSE(messenger.SendMessage("Ann", "Subject", "Body", CFileAttachmentArray()));
    EXPECT_TRUE(FilesIn(Outbox()).empty());
}

TEST_F(MessengerTest, WithoutTheMailLibraryNothingIsSent)
{
    // Switched off before the messenger is made, so it never sees the library as present.
    win32::SetBuiltinModuleAvailable("MAPI32.DLL", false);
    CMessenger messenger;
    EXPECT_FALSE(messenger.IsAvailable());
    CStringArray paths;
    EXPECT_FALSE(messenger.Send("ann@example.org", "Subject", "Body", paths));
    EXPECT_TRUE(FilesIn(Outbox()).empty());
}

TEST_F(MessengerTest, SplitRecipients)
{
    const struct {
        const char* text;
        std::vector<std::string> names;
    } cases[] = {
        {"Ann;Bob,,Carl", {"Ann", "Bob", "Carl"}},
        {"a; b", {"a", " b"}},
        {";,;", {}},
        {"", {}},
        {"x,", {"x"}},
    };
    for (const auto& c : cases) {
        CStringArray names;
        // An entry already in the array shows that names are appended to it; the comparison
        // therefore starts at index 1.
        names.Add("kept");
        EXPECT_TRUE(CMessenger::SplitRecipients(c.text, names));
        std::vector<std::string> got;
        for (INT_PTR i = 1; i < names.GetSize(); ++i)
            got.push_back(names[i].GetString());
        EXPECT_EQ(got, c.names) << c.text;
        CStringArray empty;
        // The result tells whether the array holds anything afterwards, not whether names were
        // added. ";,;" gives true above, thanks to "kept", but false with an empty array.
        EXPECT_EQ(CMessenger::SplitRecipients(c.text, empty), !c.names.empty()) << c.text;
    }
}
