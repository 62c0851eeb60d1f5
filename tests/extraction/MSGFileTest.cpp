/*
 * Builds small message files from lists of properties, lets the reader open and extract them, and
 * compares the fields, file names, file contents and reported problems with exact values. Many
 * tests go through the fixture's OpenAndExtract, which stores the message, opens it and writes its
 * files into one output folder. That folder lasts for a whole test, so files of earlier calls stay
 * there and cause the numbers in later names. Tests that need an empty folder for each case, a
 * failing open or a changed file call Open and Extract themselves. The date and address functions
 * are also called directly.
 */
#include "MSGFile.h"
#include "RunAccount.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "CompressedRTF.h"
#include "MessageFileBuilder.h"
#include "TestSupport.h"
#include "win32/CodePage.h"

namespace {

using namespace msgtest;
using testsupport::ReadFile;
using testsupport::TempDir;

// The UTF-8 byte order mark. The expected text bodies begin with it, the expected HTML bodies do
// not.
const std::string kMark = "\xEF\xBB\xBF";

std::string Utf8(const CStringW& text)
{
    return win32::Utf16ToUtf8(text.GetStdString());
}

// The names of the files written, in order, without their folder.
std::vector<std::string> Names(const CArray<CStringW>& files)
{
    std::vector<std::string> names;
    for (INT_PTR i = 0; i < files.GetSize(); ++i)
        names.push_back(std::filesystem::path(Utf8(files[i])).filename().string());
    return names;
}

// Joins the problems, one to a line, so that a test can search for a part of one or require that
// there are none.
std::string Problems(const CMSGFile& message)
{
    std::string text;
    for (INT_PTR i = 0; i < message.GetProblems().GetSize(); ++i)
        text += std::string(message.GetProblems()[i].GetString()) + "\n";
    return text;
}

// A stored RTF body of the text.
std::string StoredRTF(const std::string& text)
{
    // The header takes 16 bytes, filled with zeros first; the last four of them stay zero.
    std::string stream(16, '\0');
    auto put = [&](int at, DWORD value) {
        for (int k = 0; k < 4; ++k)
            stream[at + k] = static_cast<char>(value >> (8 * k));
    };
    // The first number counts everything after itself, that is the other 12 header bytes and the
    // text. For the 10 characters of "{\rtf1 hi}" the header holds 22 and 10, and the stream is 26
    // bytes long.
    put(0, static_cast<DWORD>(text.size() + 12));
    put(4, static_cast<DWORD>(text.size()));
    put(8, kCompressedRTFTypeMELA);
    return stream + text;
}

class MSGFileTest : public ::testing::Test {
protected:
    // Writes the message, opens it and extracts it into a fresh folder.
    std::vector<std::string> OpenAndExtract(const Elements& elements, CMSGFile& message,
                                            bool writeRTF = false)
    {
        // Each call overwrites the same message file, but the output folder is not emptied. A
        // second call in one test therefore meets the files of the first.
        std::string path = m_dir.File("message.msg");
        WriteMessage(path, elements);
        CString error;
        // Only an EXPECT is possible in a function that returns a value, so a failed open is
        // recorded and the call continues.
        EXPECT_TRUE(message.Open(path.c_str(), error)) << error.GetString();
        // Set between Open and Extract, because Extract is where the RTF file is written or left
        // out.
        message.m_bWriteRTFBody = writeRTF;
        CArray<CStringW> files;
        EXPECT_TRUE(message.Extract(testsupport::NewRun(), Folder().c_str(), files)) << Problems(message);
        return Names(files);
    }

    // Ends with a slash, as the tests pass the folder to Extract in that form and add file names
    // to it directly.
    std::string Folder() const { return m_dir.Path() + "/out/"; }
    std::string Output(const std::string& name) const { return ReadFile(Folder() + name); }

    // The folder has to exist before extraction: into a missing one Extract writes nothing and
    // returns false, as a test below shows.
    void SetUp() override { std::filesystem::create_directory(Folder()); }

    TempDir m_dir;
};

TEST_F(MSGFileTest, ReadsAMessageAndWritesBodyAttachmentsAndEmbeddedMessages)
{
    // The first argument of FixedProperties goes with the place of the properties: 24 for an
    // embedded message, 32 for the outer one and 8 for an attachment.
    Elements inner{FixedProperties(24, {}), Unicode(0x0037, "Inner"), Unicode(0x1000, "inner body"),
                   FileAttachment(0, "inner.pdf", "%PDF-inner")};
    // The last argument of Recipient is the kind: 1 goes to the To line, 2 to the CC line, and 3
    // is a blind copy, which must appear in neither. The attachments cover a long name, a short
    // name only, no name, no data, a message, and data of length zero.
    Elements message{
        FixedProperties(32, {}),
        Unicode(0x0037, "Quarterly report"),
        Unicode(0x1000, "Hello\r\nWorld"),
        Unicode(0x0C1A, "Carol"),
        Unicode(0x0C1F, "carol@example.com"),
        Binary(0x0047, "c=US;a= ;p=Org;l=HOST-100101123456Z-42"),
        Unicode(0x0E04, "Ann"),
        Recipient(0, "Ann", "ann@example.com", 1),
        Recipient(1, "", "second@example.com", 1),
        Recipient(2, "Bob", "", 2),
        Recipient(3, "Hidden", "bcc@example.com", 3),
        FileAttachment(0, "data.bin", std::string("\x00\x01\x02\xFF", 4)),
        Attachment(1, {Unicode(0x3704, "SHORT.TXT"), Binary(0x3701, "short")}),
        Attachment(2, {Binary(0x3701, "no name")}),
        Attachment(3, {Unicode(0x3707, "empty.txt")}),
        MessageAttachment(4, inner),
        Attachment(5, {Unicode(0x3707, "zero.txt"), Binary(0x3701, "")}),
    };
    CMSGFile file;
    std::vector<std::string> names = OpenAndExtract(message, file);

    // Comes from the digits 100101123456Z in the submission identifier: year 10, month 01, day 01,
    // then 12:34:56.
    EXPECT_EQ(Utf8(file.m_strSentDate), "Friday, January 01, 2010 12:34:56");
    // The two spaces before the second address are the one after the semicolon and the one that
    // follows the empty name. A missing address leaves empty brackets, as in "Bob []" below.
    EXPECT_EQ(Utf8(file.GetToText()), "Ann [ann@example.com];  [second@example.com]");
    EXPECT_EQ(Utf8(file.GetRecipientList(kRecipientTypeCC)), "Bob []");
    // A nameless attachment is written as "Unknown", an empty one as an
    // empty file; one without data is named as not written.
    EXPECT_EQ(names, (std::vector<std::string>{"Quarterly report.txt", "data.bin", "SHORT.TXT", "Unknown", "Inner.txt",
                                               "inner.pdf", "zero.txt"}));
    EXPECT_EQ(Output("Unknown"), "no name");
    EXPECT_EQ(Output("zero.txt"), "");
    // Missing data and empty data are different things: "empty.txt" has no data stream and is
    // reported, while "zero.txt" has one of length zero and is written.
    ASSERT_EQ(file.GetWriteFailures().GetSize(), 1);
    EXPECT_EQ(std::string(file.GetWriteFailures()[0]), "empty.txt: the message holds no data for the attachment.");
    EXPECT_EQ(Output("Quarterly report.txt"),
              kMark +
                  "From: Carol [carol@example.com]\r\nTo: Ann [ann@example.com];  [second@example.com]\r\n"
                  "CC: Bob []\r\nSubject: Quarterly report\r\nSent: Friday, January 01, 2010 12:34:56\r\n\r\n"
                  "Hello\r\nWorld");
    EXPECT_EQ(Output("data.bin"), std::string("\x00\x01\x02\xFF", 4));
    EXPECT_EQ(Output("inner.pdf"), "%PDF-inner");
    // Without To recipients the To line is the display-To text.
    EXPECT_NE(Output("Inner.txt").find("To: \r\n"), std::string::npos);

    // Copies are deep: the embedded message is copied, not shared.
    CMSGFile copy(file);
    // Index 4 is the embedded message. The attachment without data keeps its place in the list
    // although no file came of it, so these indexes differ from those in names.
    copy.m_Attachments[4].GetEmbeddedMessage()->m_strSubject = u"Changed";
    EXPECT_EQ(Utf8(file.m_Attachments[4].GetEmbeddedMessage()->m_strSubject), "Inner");
}

TEST_F(MSGFileTest, BodyKindDecidesExtensionEncodingAndHeaderBlock)
{
    struct Case {
        const char* what;
        Elements elements;
        std::string name;
        std::string content;
    };
    const std::string page = "<html><head></head><body class=\"x\">Hi</body></html>";
    // The angle brackets of the name are escaped so that they cannot act as markup. A missing
    // address reads "[Unknown]" here, while the text header shows empty brackets.
    const std::string block = "<div><hr /><strong>From:</strong> A &lt;a&gt; [Unknown]<br /><strong>To:</strong> "
                              "<br /><strong>CC:</strong> <br /><strong>Subject:</strong> S<br />"
                              "<strong>Sent:</strong> <hr /><br /></div>";
    // A body with "</body>" is written as .htm, and the header block goes right after the opening
    // body tag; without that tag there is no place for it and the page stays unchanged. Without
    // "</body>" the same markup is plain text with header lines. In the last case the bytes E0 E2
    // are the letters а and в in code page 1251 and are written as UTF-8.
    const Case cases[] = {
        {"HTML body", {Unicode(0x0037, "S"), Unicode(0x0C1A, "A <a>"), Unicode(0x1000, page)}, "S.htm",
         "<html><head></head><body class=\"x\">" + block + "Hi</body></html>"},
        {"no </body>: text", {Unicode(0x0037, "S"), Unicode(0x1000, "<html><body>Hi</html>")}, "S.txt",
         kMark + "From:  []\r\nTo: \r\nCC: \r\nSubject: S\r\nSent: \r\n\r\n<html><body>Hi</html>"},
        {"no <body: unchanged", {Unicode(0x0037, "S"), Unicode(0x1000, "<html>Hi</body></html>")}, "S.htm",
         "<html>Hi</body></html>"},
        {"no subject", {Unicode(0x1000, "x")}, "Unknown.txt",
         kMark + "From:  []\r\nTo: \r\nCC: \r\nSubject: \r\nSent: \r\n\r\nx"},
        // The HTML body stands in for a missing text body, read in the
        // message's Internet code page.
        {"HTML body only",
         {FixedProperties(32, {{0x0003, 0x3FDE, 1251}}), Unicode(0x0037, "S"), Unicode(0x0C1A, "A <a>"),
          Binary(0x1013, "<html><body>\xE0\xE2</body></html>")},
         "S.htm", "<html><body>" + block + "\xD0\xB0\xD0\xB2</body></html>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Several cases give the same file name, so each has its own folder; in the shared one the
        // later names would get numbers.
        TempDir dir;
        std::string path = dir.File("m.msg");
        WriteMessage(path, c.elements);
        CMSGFile message;
        CString error;
        ASSERT_TRUE(message.Open(path.c_str(), error)) << error.GetString();
        CArray<CStringW> files;
        ASSERT_TRUE(message.Extract(testsupport::NewRun(), (dir.Path() + "/").c_str(), files));
        EXPECT_EQ(Names(files), std::vector<std::string>{c.name});
        EXPECT_EQ(ReadFile(dir.File(c.name)), c.content);
    }
}

TEST_F(MSGFileTest, NamesAreSafeUniqueAndNeverReplaceAFile)
{
    // Stands in the folder before the first extraction, which therefore has to choose
    // "Report1.txt"; the content is checked afterwards to show that it was not overwritten.
    testsupport::WriteFile(Folder() + "Report.txt", "kept");
    Elements message{Unicode(0x0037, "Report"), Unicode(0x1000, "body"),
                     FileAttachment(0, "../../escape.txt", "1"),
                     FileAttachment(1, "..", "2"),
                     FileAttachment(2, "C:\\docs\\a:b*c?.pdf", "3"),
                     FileAttachment(3, "trailing. . ", "4"),
                     FileAttachment(4, "escape.txt", "5")};
    CMSGFile first;
    // Of a path only the last part is kept, so "../../escape.txt" becomes "escape.txt". A name of
    // dots alone becomes "Unknown", the characters : * ? become underscores, and trailing dots and
    // spaces go. The second "escape.txt" gets a number because the first is already written.
    EXPECT_EQ(OpenAndExtract(message, first),
              (std::vector<std::string>{"Report1.txt", "escape.txt", "Unknown", "a_b_c_.pdf", "trailing",
                                        "escape1.txt"}));
    CMSGFile second;
    // The first run left "Report1.txt" behind, so the next free number is 2.
    EXPECT_EQ(OpenAndExtract(message, second)[0], "Report2.txt");
    EXPECT_EQ(Output("Report.txt"), "kept");
    EXPECT_EQ(Output("escape.txt"), "1");
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() + "/escape.txt"));

    std::string longSubject(300, 'x');
    CMSGFile longName;
    // The subject's 300 characters are cut to 230, and the extension is added after the cut.
    EXPECT_EQ(OpenAndExtract({Unicode(0x0037, longSubject)}, longName)[0], std::string(230, 'x') + ".txt");

    // A 10,000-character attachment name is cut in its title and keeps its
    // extension.
    CMSGFile longAttachment;
    // Index 1 is the attachment, as the body file comes first. Its title is cut to 234 characters,
    // which with the 5 of ".docx" makes 239.
    EXPECT_EQ(OpenAndExtract({Unicode(0x0037, "S"), FileAttachment(0, std::string(10000, 'a') + ".docx", "6")},
                             longAttachment)[1],
              std::string(234, 'a') + ".docx");
}

TEST_F(MSGFileTest, DatesAndAddresses)
{
    struct DateCase {
        const char* bytes;
        const char* date;
    };
    // The date is twelve digits, two each for year, month, day, hour, minute and second, followed
    // by Z. Years 10 and 30 are taken as 2010 and 2030, while 71 and 49 are refused, as are month
    // 13 and a shorter run of digits. Bytes that are not ASCII before the date do no harm.
    const DateCase submissions[] = {
        {"l=X-100101123456Z-1", "Friday, January 01, 2010 12:34:56"},
        {"l=X-710101123456Z-1", ""},              // 1971
        {"l=X-101301123456Z-1", ""},              // month 13
        {"\x81\x82 301231235959Z", "Tuesday, December 31, 2030 23:59:59"},
        {"l=X-491231235959Z-1", ""},              // 2049
        {"l=X-0101011234Z", ""},
    };
    for (const DateCase& c : submissions) {
        CByteArray bytes;
        for (const char* p = c.bytes; *p != 0; ++p)
            bytes.Add(static_cast<BYTE>(*p));
        CStringW date;
        // The function must return true exactly when a date is expected, and after a refusal the
        // text must be empty.
        EXPECT_EQ(ParseSubmissionDate(bytes, date), *c.date != 0) << c.bytes;
        EXPECT_EQ(Utf8(date), c.date) << c.bytes;
    }

    CStringW date;
    // The Received line comes first and holds a date too, but the Date line has to win. The
    // weekday is dropped and the rest kept as written, zone included, so the result starts with a
    // digit.
    EXPECT_TRUE(FindHeaderDate(u"Received: by host; Mon, 4 Jan 2010 09:00:00 -0500\r\n"
                               u"Date: Tue, 5 Jan 2010 10:20:30 +0100\r\nSubject: x",
                               date));
    EXPECT_EQ(Utf8(date), "5 Jan 2010 10:20:30 +0100");
    // A date in another form than that of mail headers is refused and not passed on as text.
    EXPECT_FALSE(FindHeaderDate(u"Date: 2010-01-05", date));

    // Transport headers give the date when there is no submission
    // identifier; the client's submission time when there are neither.
    CMSGFile fromHeaders;
    OpenAndExtract({Unicode(0x007D, "Date: Tue, 5 Jan 2010 10:20:30 +0100\r\n")}, fromHeaders);
    EXPECT_EQ(Utf8(fromHeaders.m_strSentDate), "5 Jan 2010 10:20:30 +0100");
    CMSGFile fromSubmitTime;
    // The number counts steps of 100 nanoseconds since the start of 1601, so it stands for
    // 12,907,160,496 seconds. Less the 11,644,473,600 seconds up to 1970, that is 10:21:36 on
    // January 5, 2010.
    OpenAndExtract({FixedProperties(32, {{0x0040, 0x0039, 129071604960000000ull}}), Unicode(0x1000, "x")},
                   fromSubmitTime);
    EXPECT_EQ(Utf8(fromSubmitTime.m_strSentDate), "Tuesday, January 05, 2010 10:21:36");

    struct AddressCase {
        const char16_t* text;
        bool valid;
    };
    // There must be text on both sides of the @, and neither spaces nor angle brackets. A second @
    // is accepted, so this is a rough test of form and not a full check of the address syntax.
    const AddressCase addresses[] = {
        {u"ann@example.com", true}, {u"annexample.com", false}, {u"ann@", false},
        {u"@example.com", false},   {u"ann @example.com", false}, {u"<ann@example.com>", false},
        {u"/O=ORG/CN=ANN", false},  {u"a@b@c", true},
    };
    for (const AddressCase& c : addresses)
        EXPECT_EQ(IsValidEmailAddress(c.text), c.valid) << CStringW(c.text);

    // An X.500 directory address is passed over; a later SMTP address is taken.
    CMSGFile sender;
    OpenAndExtract({Unicode(0x0C1F, "/O=ORG/CN=ANN"), Unicode(0x1000, "x")}, sender);
    EXPECT_EQ(Utf8(sender.m_strSenderAddress), "");
    // The same object is opened a second time here, so the result also depends on Open working on
    // an object that already held a message.
    OpenAndExtract({Unicode(0x0C1F, "/O=ORG/CN=ANN"), Unicode(0x5D01, "ann@example.com")}, sender);
    EXPECT_EQ(Utf8(sender.m_strSenderAddress), "ann@example.com");
}

TEST_F(MSGFileTest, EightBitTextsReadInTheMessagesCodePage)
{
    struct Case {
        const char* what;
        std::vector<Fixed> fixed;
        std::string subject;
        std::string expected;
    };
    // Each fixed property is given as type, identifier and value. In the first case both code
    // pages are present and 0x3FFD wins: read as 28591 the same bytes would be "àâ". In the
    // second, page 20866 would give other Cyrillic letters, so the expected text shows that the
    // related Windows page 1251 is used.
    const Case cases[] = {
        {"message code page", {{0x0003, 0x3FFD, 1251}, {0x0003, 0x3FDE, 28591}}, "\xE0\xE2", "ав"},
        {"Internet code page's Windows page", {{0x0003, 0x3FDE, 20866}}, "\xE0\xE2", "ав"},
        {"Japanese Internet encoding: Shift-JIS", {{0x0003, 0x3FDE, 50220}}, "\x93\xFA\x96{", "日本"},
        {"none: the system code page", {}, "caf\xC3\xA9", "café"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMSGFile message;
        // String8 stores the subject as single bytes, so the code page matters; a subject stored
        // with Unicode would not test it.
        OpenAndExtract({FixedProperties(32, c.fixed), String8(0x0037, c.subject)}, message);
        EXPECT_EQ(Utf8(message.m_strSubject), c.expected);
    }
}

// No RTF file is written unless asked: a message whose only body is rich
// text has its text in the text body, which the run can convert.
TEST_F(MSGFileTest, RTFBodyIsWrittenOnlyWhenAskedAndTheOnlyBodyGivesItsText)
{
    Elements withText{Unicode(0x0037, "Report"), Unicode(0x1000, "text"),
                      Binary(0x1009, StoredRTF("{\\rtf1 hi}")), FileAttachment(0, "a.txt", "a")};
    CMSGFile asked;
    // The RTF file takes the subject as its title, like the text body, and comes between the body
    // and the attachments.
    EXPECT_EQ(OpenAndExtract(withText, asked, true), (std::vector<std::string>{"Report.txt", "Report.rtf", "a.txt"}));
    EXPECT_EQ(Output("Report.rtf"), "{\\rtf1 hi}");

    CMSGFile notAsked;
    // The numbers come from the first extraction, whose files are still in the folder. No RTF file
    // appears in the list although the message holds an RTF body.
    EXPECT_EQ(OpenAndExtract(withText, notAsked), (std::vector<std::string>{"Report1.txt", "a1.txt"}));

    CMSGFile rtfOnly;
    EXPECT_EQ(OpenAndExtract({Unicode(0x0037, "Memo"), Binary(0x1009, StoredRTF("{\\rtf1 memo\\par two}"))}, rtfOnly),
              (std::vector<std::string>{"Memo.txt"}));
    // The \par between the words becomes a CR LF, and the markup is gone. The header lines stand
    // in front as for an ordinary text body.
    EXPECT_EQ(Output("Memo.txt"), kMark + "From:  []\r\nTo: \r\nCC: \r\nSubject: Memo\r\nSent: \r\n\r\nmemo\r\ntwo");
    EXPECT_EQ(Problems(rtfOnly), "");

    // Damaged and the only body: the text body holds the header block, and
    // the problem is told.
    std::string damagedOnly = StoredRTF("{\\rtf1 y}");
    // Changes the low byte of the first length from 21 to 127, more than the 25 bytes of the
    // stream can satisfy.
    damagedOnly[0] = 0x7F;
    CMSGFile brokenOnly;
    EXPECT_EQ(OpenAndExtract({Unicode(0x0037, "Gone"), Binary(0x1009, damagedOnly)}, brokenOnly),
              (std::vector<std::string>{"Gone.txt"}));
    // The problem carries the name of the text file, since that is where the text of the rich body
    // would have gone. With the RTF file asked for, further below, it carries the name of the RTF
    // file.
    EXPECT_NE(Problems(brokenOnly).find("Gone.txt: The compressed RTF body is damaged"), std::string::npos)
        << Problems(brokenOnly);

    // A damaged RTF body is reported and left out; the rest is written.
    std::string damaged = StoredRTF("{\\rtf1 x}");
    damaged[0] = 0x7F;
    CMSGFile broken;
    EXPECT_EQ(OpenAndExtract({Unicode(0x0037, "Broken"), Binary(0x1009, damaged), FileAttachment(0, "b.txt", "b")},
                             broken, true),
              (std::vector<std::string>{"Broken.txt", "b.txt"}));
    EXPECT_NE(Problems(broken).find("Broken.rtf: The compressed RTF body is damaged"), std::string::npos);
}

TEST_F(MSGFileTest, WhatCannotBeReadOrWrittenIsReported)
{
    testsupport::WriteFile(m_dir.File("text.msg"), "plain text, no compound file");
    ASSERT_TRUE(testsupport::WriteCompoundFile(m_dir.File("other.doc"),
                                               {testsupport::CompoundElement::Stream("WordDocument", "x")}));
    struct Case {
        std::string path;
        const char* error;
    };
    // A file that is no compound file and one that does not exist give the same error. The third
    // is a proper compound file without a message in it, which has its own error.
    const Case cases[] = {
        {m_dir.File("text.msg"), "This is not a valid storage file."},
        {m_dir.File("missing.msg"), "This is not a valid storage file."},
        {m_dir.File("other.doc"), "The file holds no message."},
    };
    for (const Case& c : cases) {
        CMSGFile message;
        CString error;
        EXPECT_FALSE(message.Open(c.path.c_str(), error));
        EXPECT_STREQ(error.GetString(), c.error);
    }

    // A folder that does not exist: nothing is written or listed.
    WriteMessage(m_dir.File("m.msg"), {Unicode(0x0037, "S"), FileAttachment(0, "a.txt", "a")});
    CMSGFile message;
    CString error;
    ASSERT_TRUE(message.Open(m_dir.File("m.msg").c_str(), error));
    CArray<CStringW> files;
    // Even the body file cannot be written, so Extract returns false, the list stays empty and the
    // problem names the path that was tried.
    EXPECT_FALSE(message.Extract(testsupport::NewRun(), (m_dir.Path() + "/missing/").c_str(), files));
    EXPECT_EQ(files.GetSize(), 0);
    EXPECT_NE(Problems(message).find("missing/S.txt: "), std::string::npos);

    // Objects and references outside the message are named, not written.
    CMSGFile others;
    // The first attachment holds its data as a storage and not as a stream, and the second gives
    // only a path to a file elsewhere. Neither leads to an output, so the body is the only file
    // listed.
    EXPECT_EQ(OpenAndExtract({Unicode(0x0037, "Others"),
                              Attachment(0, {FixedProperties(8, {{0x0003, 0x3705, 6}}), Unicode(0x3707, "chart"),
                                             testsupport::CompoundElement::Storage(
                                                 "__substg1.0_3701000D", {Unicode(0x0037, "not a message")})}),
                              Attachment(1, {Unicode(0x3707, "plan.doc"), Unicode(0x370D, "\\\\server\\plan.doc")})},
                             others),
              std::vector<std::string>{"Others.txt"});
    EXPECT_NE(Problems(others).find("chart: an embedded OLE object is not written."), std::string::npos);
    EXPECT_NE(Problems(others).find("plan.doc: the attachment refers to the file \\\\server\\plan.doc"),
              std::string::npos);

    // A data stream whose directory entry declares more bytes than the file
    // holds is named as not written, with the attachment's name and why;
    // the attachment's other elements are still read. A size of 2^48
    // declares 0 bytes in a file of 512-byte sectors (the high half of a
    // size is not read there): an empty file.
    struct SizeCase {
        unsigned long long declared;
        const char* problem;  // null: written empty
    };
    // The texts stop at an open bracket because the size of the whole file follows there; the
    // comparison adds it once the file has been built.
    const SizeCase sizes[] = {
        {0xFFFFFFFFull, "the stream declares 4294967295 bytes, more than the whole file holds ("},
        {1000000ull, "the stream declares 1000000 bytes, more than the whole file holds ("},
        {1ull << 48, nullptr},
    };
    for (const SizeCase& c : sizes) {
        const std::string path = m_dir.File("huge.msg");
        WriteMessage(path, {Unicode(0x0037, "Huge"),
                            Attachment(0, {Unicode(0x3704, "HUGE.BIN"), Unicode(0x3707, "huge.bin"),
                                           Unicode(0x370E, "application/octet-stream"),
                                           Binary(0x3701, std::string(100, 'h'))})});
        std::string bytes = ReadFile(path);
        // The directory entry's name is UTF-16; its size sits at offset 120.
        std::string name;
        // Directory names are stored with two bytes to a character, low byte first, so each ASCII
        // character is followed by a zero byte.
        for (char ch : std::string("__substg1.0_37010102"))
            name += std::string(1, ch) + '\0';
        const size_t entry = bytes.find(name);
        // The name stands at the very start of its directory entry, so the place found is also the
        // start of the entry, from which the size offset is counted.
        ASSERT_NE(entry, std::string::npos);
        // Writes the size as eight bytes, lowest first: 1000000 is 0xF4240 and becomes 40 42 0F
        // and five zeros. For 2^48 the lower four bytes are all zero, which is why that case reads
        // as an empty stream.
        for (int i = 0; i < 8; ++i)
            bytes[entry + 120 + i] = static_cast<char>((c.declared >> (8 * i)) & 0xFF);
        testsupport::WriteFile(path, bytes);
        // All cases share the output folder. A "huge.bin" left there would upset the check that
        // none was written, or push the new file to a numbered name.
        std::filesystem::remove(Folder() + "huge.bin");
        CMSGFile huge;
        CString openError;
        ASSERT_TRUE(huge.Open(path.c_str(), openError)) << openError.GetString();
        CArray<CStringW> written;
        // The result is not checked, because the cases differ in whether an attachment fails; the
        // recorded failures are compared instead.
        huge.Extract(testsupport::NewRun(), Folder().c_str(), written);
        if (c.problem != nullptr) {
            EXPECT_FALSE(std::filesystem::exists(Folder() + "huge.bin"));
            // Must stop on another count, since the next check reads the first failure.
            ASSERT_EQ(huge.GetWriteFailures().GetSize(), 1) << Problems(huge);
            EXPECT_EQ(std::string(huge.GetWriteFailures()[0].GetString()),
                      "huge.bin: its data cannot be read: __substg1.0_37010102: " + std::string(c.problem) +
                          std::to_string(bytes.size()) + " bytes)");
        } else {
            EXPECT_TRUE(std::filesystem::exists(Folder() + "huge.bin"));
            EXPECT_EQ(ReadFile(Folder() + "huge.bin"), "");
            EXPECT_EQ(huge.GetWriteFailures().GetSize(), 0) << Problems(huge);
        }
    }
}

TEST_F(MSGFileTest, EmbeddedMessagesAreReadToAFixedDepth)
{
    // Built from the inside out: the loop wraps level 30 in level 29 and so on down to level 1,
    // and the outer message below is level 0.
    Elements nested{FixedProperties(24, {}), Unicode(0x0037, "Level 30")};
    for (int level = 29; level >= 1; --level)
        nested = {FixedProperties(24, {}), Unicode(0x0037, "Level " + std::to_string(level)),
                  MessageAttachment(0, nested)};
    CMSGFile message;
    std::vector<std::string> names = OpenAndExtract({Unicode(0x0037, "Level 0"), MessageAttachment(0, nested)},
                                                    message);
    // The outer message is level 0 and does not count toward the depth, hence the + 1. With a
    // limit of 16 the files run from "Level 0.txt" to "Level 16.txt", 17 in all, and what lies
    // deeper is reported and not written.
    ASSERT_EQ(names.size(), static_cast<std::size_t>(kMaxEmbeddedMessageDepth + 1));
    EXPECT_EQ(names.back(), "Level " + std::to_string(kMaxEmbeddedMessageDepth) + ".txt");
    EXPECT_NE(Problems(message).find("nested deeper than 16 levels"), std::string::npos);
}

}  // namespace
