// The message reader on real message files: compared field by field with an
// independent converter, and fed damaged copies of them.
#include "MSGFile.h"
#include "RunAccount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "KivrelMD5.h"
#include "TestSupport.h"
#include "win32/CodePage.h"

namespace {

using testsupport::ReadFile;
using testsupport::TempDir;

// The reader keeps its texts in UTF-16, while the converter's summary and the written files are
// compared as UTF-8 bytes, so the reader's texts pass through here first.
std::string Utf8(const CStringW& text)
{
    return win32::Utf16ToUtf8(text.GetStdString());
}

// Works byte by byte and is used on addresses, whose letter case the comparison ignores. Taking
// the characters as unsigned char keeps bytes above 0x7F from reaching std::tolower as negative
// numbers, which it does not accept.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return text;
}

// Line ends as LF, trailing white space of every line and of the text gone.
std::string NormalizeText(const std::string& text)
{
    std::string out;
    std::string line;
    auto endLine = [&]() {
        // For a line of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the
        // whole line is erased. For "ab  " it gives 1 and the erase starts at 2.
        line.erase(line.find_last_not_of(" \t") + 1);
        out += line + "\n";
        line.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The CR of a CR LF pair is dropped and the LF after it ends the line, so the pair counts
        // as one line end. A CR standing alone ends a line by itself.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        if (text[i] == '\n' || text[i] == '\r')
            endLine();
        else
            line += text[i];
    }
    // The text after the last line end has not been flushed yet. This adds one more "\n", which
    // the next step removes again with the other trailing ones: "a \r\nb\r\n\r\n" comes out as
    // "a\nb".
    endLine();
    out.erase(out.find_last_not_of("\n") + 1);
    return out;
}

// Gives the digest as hex text to set against the one in the summary. When hashing fails it gives
// a text that can equal no digest, so the failure shows as a mismatch in the calling test.
std::string Md5(const std::string& bytes)
{
    CKivrelMD5 md5;
    BYTE digest[kMD5DigestLength];
    if (!md5.BeginHash() || !md5.HashData(bytes.data(), bytes.size()) || !md5.FinishHash(digest))
        return "no digest";
    CString hex;
    FormatDigestHex(digest, hex, false);
    return hex.GetString();
}

// What the converter's .eml holds, as the summary script prints it.
struct EmlAddress {
    std::string name;
    std::string address;
};
// Filled from one "file" line of the summary. An empty name means the converter wrote the part
// without one, and the comparer then treats the attachment by separate rules.
struct EmlFile {
    std::size_t size = 0;
    std::string md5;
    std::string name;
};
struct EmlMessage {
    std::string subject;
    // The date as the converter shows it; dateUtc holds the same moment in the form "2015-06-12
    // 19:44:48". Which of the two is compared depends on where the reader took its own date from.
    std::string date;
    std::string dateUtc;
    std::vector<EmlAddress> from, to, cc;
    // Keyed by content type, such as "text/plain", "text/html" or "application/rtf". A second body
    // line of the same type would replace the first.
    std::map<std::string, std::string> bodies;
    // Attached files and messages in their order: an index into children
    // for a message, -1 for a file (taken from files in order).
    std::vector<int> items;
    std::vector<EmlFile> files;
    // A message owns the messages attached to it, so releasing the outer one releases the whole
    // tree.
    std::vector<std::unique_ptr<EmlMessage>> children;
};

// Turns \n, \r and \t back into the characters they stand for; a backslash before another
// character yields that character, so a doubled backslash becomes one. A backslash at the very end
// of the text is kept as it is.
std::string Unescape(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        // Stepping past the escaped character here keeps it from being looked at again: in a
        // doubled backslash followed by n, the second backslash is used up and the n stays a plain
        // letter.
        char next = text[++i];
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
    }
    return out;
}

// Reads one message up to its "end" line and calls itself for a message attached to it. The calls
// share one stream, so each leaves it just after its own end and the caller continues there. The
// line "message 0" of the outer message must have been read before the first call. Input that
// stops without an "end" yields what was read so far.
std::unique_ptr<EmlMessage> ParseSummary(std::istringstream& lines)
{
    auto message = std::make_unique<EmlMessage>();
    std::string line;
    while (std::getline(lines, line)) {
        std::size_t space = line.find(' ');
        // For a line without a space, find gives npos and substr then takes the whole line as the
        // key; the value is set empty apart from that.
        std::string key = line.substr(0, space);
        std::string value = space == std::string::npos ? std::string() : line.substr(space + 1);
        if (key == "end")
            return message;
        if (key == "message" && value != "0") {
            // The index is taken before the child is added, so it is the place the child will get:
            // with two children present, items receives 2 and the new child becomes children[2].
            message->items.push_back(static_cast<int>(message->children.size()));
            message->children.push_back(ParseSummary(lines));
        } else if (key == "subject") {
            message->subject = Unescape(value);
        } else if (key == "date") {
            message->date = Unescape(value);
        } else if (key == "date-utc") {
            message->dateUtc = value;
        } else if (key == "from" || key == "to" || key == "cc") {
            // The line is split at the tab before its halves are unescaped, so an escaped tab
            // inside a name does not count as the separator.
            std::size_t tab = value.find('\t');
            EmlAddress address{Unescape(value.substr(0, tab)), Unescape(value.substr(tab + 1))};
            (key == "from" ? message->from : key == "to" ? message->to : message->cc).push_back(address);
        } else if (key == "body") {
            std::size_t kind = value.find(' ');
            message->bodies[value.substr(0, kind)] = Unescape(value.substr(kind + 1));
        } else if (key == "file") {
            std::istringstream fields(value);
            EmlFile file;
            fields >> file.size >> file.md5;
            // The name is read with getline because it may hold spaces. That leaves the space
            // after the digest in front of it, which the next step cuts off; a missing name stays
            // empty and must not reach substr(1), which would throw.
            std::getline(fields, file.name);
            file.name = Unescape(file.name.empty() ? file.name : file.name.substr(1));
            // The -1 keeps the place of the file among attached messages. Its data goes into
            // files, so items and files have to grow together here.
            message->items.push_back(-1);
            message->files.push_back(file);
        }
    }
    return message;
}

// How one fixture is expected to differ from the converter, and why.
struct Expectation {
    // An entry built from the name alone expects full agreement. The chained calls below each note
    // one difference and return the entry itself, so a table row can be written as one expression.
    explicit Expectation(const char* name) : file(name) {}

    // The converter cannot read the file (for the reason given): what the
    // fixture's manifest verified is checked instead.
    Expectation& ConverterFails(const char* why, const char* subjectText, int recipientCount)
    {
        converterFails = why;
        subject = subjectText;
        recipients = recipientCount;
        return *this;
    }
    // Messages (by attachment path, "" for the outer one) that hold no sent
    // time: unsent drafts and files written by libraries. The converter
    // shows a creation, file or current time for them.
    Expectation& Undated(std::vector<std::string> paths)
    {
        undated = std::move(paths);
        return *this;
    }
    // Messages whose headers have no Date line: the reader takes the time of
    // the last Received line, the converter the file's own time.
    Expectation& ReceivedDate(std::vector<std::string> paths)
    {
        received = std::move(paths);
        return *this;
    }
    // The converter shows the sender's X.500 directory address, which the
    // reader passes over.
    Expectation& DirectorySender()
    {
        directorySender = true;
        return *this;
    }
    // The converter builds Cc from the display-CC names, looking each up
    // among all recipients (blind copies included).
    Expectation& ConverterCcByName()
    {
        converterCcByName = true;
        return *this;
    }
    // The message's sender name is an address text the converter parses.
    Expectation& SenderMalformed()
    {
        senderMalformed = true;
        return *this;
    }

    // The name within the fixtures folder, with its extension: the list test compares it with the
    // folder's content, and the test's own name is made from it.
    const char* file;
    // Null means the field by field comparison runs. When it is set, subject and recipients below
    // are checked in its place; otherwise those two are not looked at.
    const char* converterFails = nullptr;
    const char* subject = nullptr;
    int recipients = -1;
    // Attachment paths as the comparer builds them: "" is the outer message, "/2" its third
    // attachment, "/0/0" the first attachment of its first attachment.
    std::vector<std::string> undated;
    std::vector<std::string> received;
    bool directorySender = false;
    bool converterCcByName = false;
    bool senderMalformed = false;
};

// One row for each message file in the fixtures folder, in the byte order of the names. The list
// test sorts the folder's names and compares the two lists as they stand, so a row in the wrong
// place fails as a missing one does.
const Expectation kExpectations[] = {
    Expectation("MSGReader__EmailWithInnerMailAndAttachments.msg").Undated({"", "/2"}),
    Expectation("MSGReader__RtfSampleEmailWithAttachment.msg"),
    Expectation("aspose__MSG_file_with_RTF_Formatting.msg").Undated({""}),
    Expectation("aspose__appointment-draft.msg").SenderMalformed(),
    Expectation("aspose__outputAttachments.msg").Undated({""}),
    Expectation("mapi__sample.msg"),
    Expectation("msgparserrs__test_email.msg").Undated({""}).ConverterCcByName(),
    Expectation("msgreader__msgInMsgInMsg.msg").Undated({"", "/0"}).ReceivedDate({"/0/0"}),
    Expectation("msgreader__nonUnicodeCP932.msg")
        .ConverterFails("its charset name CP50220 is unknown to it",
                        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E Non Unicode "
                        "\xE3\x82\xBF\xE3\x82\xA4\xE3\x83\x88\xE3\x83\xAB",
                        1),
    Expectation("outlookmsgperl__gpg_signed.msg"),
    Expectation("poi__58214_with_attachment.msg"),
    Expectation("poi__ASCII_CP1251_LCID1049.msg").Undated({""}),
    Expectation("poi__HTMLBodyBinary_CP1251.msg").Undated({""}),
    Expectation("poi__attachment_msg_inlineImg.msg").DirectorySender(),
    Expectation("poi__attachment_msg_pdf.msg").DirectorySender(),
    Expectation("poi__blank.msg").Undated({""}),
    Expectation("poi__clusterfuzz-5336473854148608.msg")
        .ConverterFails("its compound-file reader refuses the damaged directory",
                        "This is a test message please ignore", 6),
};

// Walks the reader's message and the converter's in step and takes the written files from one list
// on the way. That list is in writing order: the body file of a message, then its attachments,
// with an attached message's own files at the place of that attachment. Each check must therefore
// take its outputs in this order. The expectation and the list are held by reference and must
// outlive the comparer.
class MessageFixtureComparer {
public:
    MessageFixtureComparer(const Expectation& expectation, const CArray<CStringW>& outputs)
        : m_expect(expectation), m_outputs(outputs)
    {
    }

    // where: the attachment path of the message, "" for the outer one.
    void Compare(const CMSGFile& ours, const EmlMessage& theirs, const std::string& where)
    {
        // Every failure below then names the fixture and the attachment path. Traces of outer
        // messages remain active during the recursion.
        SCOPED_TRACE(std::string(m_expect.file) + where);
        EXPECT_EQ(Utf8(ours.m_strSubject), theirs.subject);
        CompareSender(ours, theirs);
        CompareRecipients(ours, kRecipientTypeTo, theirs.to, "To");
        if (!m_expect.converterCcByName)
            CompareRecipients(ours, kRecipientTypeCC, theirs.cc, "CC");
        CompareDate(ours, theirs, where);
        // Takes the message's body file from the list, so it has to run before the attachments
        // take theirs.
        CompareBody(ours, theirs);

        // Counts files only, while item counts files and messages together. With items {-1, 0, -1}
        // the third attachment has item 2 but uses files[1].
        std::size_t file = 0;
        std::size_t item = 0;
        for (INT_PTR i = 0; i < ours.m_Attachments.GetSize(); ++i, ++item) {
            const CMSGFileAttachment& attachment = ours.m_Attachments[i];
            // A failed assertion leaves this call only. For an attached message, the comparison of
            // the outer one then continues with its next attachment.
            ASSERT_LT(item, theirs.items.size()) << "the converter has fewer attachments";
            int kind = theirs.items[item];
            if (attachment.GetEmbeddedMessage() != nullptr) {
                ASSERT_GE(kind, 0) << "attachment " << i << " is a message here only";
                // The path grows by the attachment's index, so the third attachment of the outer
                // message is compared as "/2". The recursion goes on in the same list of outputs.
                Compare(*attachment.GetEmbeddedMessage(), *theirs.children[static_cast<std::size_t>(kind)],
                        where + "/" + std::to_string(i));
                continue;
            }
            ASSERT_EQ(kind, -1) << "attachment " << i << " is a message there only";
            // Advanced before the checks below, because the converter lists an entry also for an
            // attachment whose data was not written.
            const EmlFile& theirsFile = theirs.files[file++];
            CStringW name = attachment.m_strLongName.IsEmpty() ? attachment.m_strShortName : attachment.m_strLongName;
            if (!attachment.m_bHasDataStream || !attachment.m_strDataProblem.IsEmpty()) {
                // Not written (and named as such): the converter has it
                // without a name.
                EXPECT_EQ(theirsFile.name, "");
                continue;
            }
            // Reached only for attachments that were written. Taking an output for one that was
            // not would shift every later file by one place.
            std::string written = NextOutput();
            if (theirsFile.name.empty()) {
                // A nameless attachment is written as "Unknown", its data
                // stream as it is (the converter makes a MIME part of it).
                EXPECT_EQ(std::filesystem::path(written).filename().string().rfind("Unknown", 0), 0u) << written;
                EXPECT_EQ(ReadFile(written).size(), static_cast<std::size_t>(attachment.m_Data.GetSize()));
                continue;
            }
            EXPECT_EQ(Utf8(name), theirsFile.name);
            EXPECT_EQ(std::filesystem::path(written).filename().string(), theirsFile.name);
            std::string bytes = ReadFile(written);
            EXPECT_EQ(bytes.size(), theirsFile.size) << theirsFile.name;
            EXPECT_EQ(Md5(bytes), theirsFile.md5) << theirsFile.name;
        }
        EXPECT_EQ(item, theirs.items.size()) << "the converter has more attachments";
    }

    // Meant for after the outer Compare: an output left over is a written file that no body or
    // attachment accounted for.
    bool AllOutputsSeen() const { return m_next == static_cast<std::size_t>(m_outputs.GetSize()); }

private:
    const Expectation& m_expect;
    const CArray<CStringW>& m_outputs;
    // A member and not a local of Compare, so that the nested calls continue the count where the
    // outer one stands.
    std::size_t m_next = 0;

    std::string NextOutput()
    {
        if (m_next >= static_cast<std::size_t>(m_outputs.GetSize())) {
            // Recorded as a failure without stopping, since this function returns a value; the
            // caller goes on with an empty path.
            ADD_FAILURE() << "fewer files written than expected";
            return std::string();
        }
        return Utf8(m_outputs[static_cast<INT_PTR>(m_next++)]);
    }

    void CompareSender(const CMSGFile& ours, const EmlMessage& theirs)
    {
        // With neither a name nor an address on the reader's side, the converter must show no From
        // line either. One of the two is enough to require a sender there.
        if (ours.m_strSenderName.IsEmpty() && ours.m_strSenderAddress.IsEmpty()) {
            EXPECT_TRUE(theirs.from.empty()) << "the converter has a sender";
            return;
        }
        ASSERT_FALSE(theirs.from.empty()) << "the converter has no sender";
        // For such a fixture only the presence of a sender on both sides is compared, not its name
        // or address.
        if (m_expect.senderMalformed)
            return;
        std::string name = Utf8(ours.m_strSenderName);
        const EmlAddress& sender = theirs.from[0];
        if (m_expect.directorySender) {
            // The address's comment joins the name there.
            EXPECT_EQ(sender.name.compare(0, name.size(), name), 0) << name << " / " << sender.name;
            EXPECT_EQ(Utf8(ours.m_strSenderAddress), "");
            return;
        }
        // A sender named by the address alone shows without a name there.
        if (name != sender.address) {
            EXPECT_EQ(name, sender.name);
        }
        EXPECT_EQ(Lower(Utf8(ours.m_strSenderAddress)), Lower(sender.address));
    }

    // Picks the reader's recipients of one type, in their stored order, and compares them pair by
    // pair with one address line of the converter; the same people in another order fail.
    void CompareRecipients(const CMSGFile& ours, LONG type, const std::vector<EmlAddress>& theirs,
                           const char* line)
    {
        SCOPED_TRACE(line);
        std::vector<EmlAddress> mine;
        for (INT_PTR i = 0; i < ours.m_Recipients.GetSize(); ++i) {
            const CMSGFileRecipient& recipient = ours.m_Recipients[i];
            if (recipient.m_nRecipientType == type)
                mine.push_back({Utf8(recipient.m_strDisplayName), Utf8(recipient.m_strAddress)});
        }
        // Must stop here on unequal counts, because the loop below uses one index for both lists.
        ASSERT_EQ(mine.size(), theirs.size());
        for (std::size_t i = 0; i < mine.size(); ++i) {
            EXPECT_EQ(Lower(mine[i].address), Lower(theirs[i].address));
            // The converter leaves out a name that only repeats the address.
            if (!theirs[i].name.empty() || mine[i].name != mine[i].address) {
                EXPECT_EQ(mine[i].name, theirs[i].name);
            }
        }
    }

    // The fixture's stated exceptions come first, then the form of the reader's date decides: a
    // leading digit means text copied from the headers, a leading weekday means a time the reader
    // formatted itself.
    void CompareDate(const CMSGFile& ours, const EmlMessage& theirs, const std::string& where)
    {
        std::string date = Utf8(ours.m_strSentDate);
        if (std::find(m_expect.undated.begin(), m_expect.undated.end(), where) != m_expect.undated.end()) {
            EXPECT_EQ(date, "");
            return;
        }
        // Also guards the look at date[0] further down, which needs a text that is not empty.
        ASSERT_NE(date, "") << "the converter has " << theirs.date;
        if (std::find(m_expect.received.begin(), m_expect.received.end(), where) != m_expect.received.end()) {
            std::string headers = Utf8(ours.m_strTransportHeaders);
            // Confirms that the exception still fits the fixture: no Date line follows another
            // header line, and the date the reader gives does stand somewhere in the headers.
            EXPECT_EQ(headers.find("\nDate:"), std::string::npos);
            EXPECT_NE(headers.find(date), std::string::npos);
            return;
        }
        if (std::isdigit(static_cast<unsigned char>(date[0]))) {
            // Taken from the transport headers as it stands.
            EXPECT_NE(theirs.date.find(date), std::string::npos) << date << " in " << theirs.date;
            return;
        }
        // "Friday, June 12, 2015 19:44:48" in UTC.
        static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};
        // Starts after the weekday. From "Friday, June 12, 2015 19:44:48" the fields become
        // "June", "12,", "2015" and "19:44:48"; the comma is cut from the day below, and the
        // result is "2015-06-12 19:44:48".
        std::istringstream fields(date.substr(date.find(", ") + 2));
        std::string month, day, year, time;
        fields >> month >> day >> year >> time;
        int number = 0;
        // A month name not in the list leaves number at 12 and prints month 13, which matches no
        // real date, so the comparison fails.
        while (number < 12 && month != months[number])
            ++number;
        char utc[32];
        std::snprintf(utc, sizeof utc, "%s-%02d-%s %s", year.c_str(), number + 1,
                      day.substr(0, day.size() - 1).c_str(), time.c_str());
        EXPECT_EQ(utc, theirs.dateUtc);
    }

    void CompareBody(const CMSGFile& ours, const EmlMessage& theirs)
    {
        std::string body = Utf8(ours.GetBodyText());
        // Taken whether or not the message has a body, since a body file is expected in either
        // case.
        std::string written = ReadFile(NextOutput());
        if (!body.empty()) {
            const char* kind = ours.m_strBody.IsEmpty() ? "text/html" : "text/plain";
            // Must stop when the converter lacks this kind of body, as at() on the next line would
            // throw.
            ASSERT_EQ(theirs.bodies.count(kind), 1u) << kind;
            EXPECT_EQ(NormalizeText(body), NormalizeText(theirs.bodies.at(kind)));
            // The body file holds the body, the header block put into it.
            std::size_t block = written.find("<div><hr />");
            if (block != std::string::npos)
                written.erase(block, written.find("<hr /><br /></div>") + 18 - block);
            EXPECT_NE(NormalizeText(written).find(NormalizeText(body)), std::string::npos);
            return;
        }
        // Without a body on the reader's side the converter may still show one, as long as nothing
        // but line ends and trailing blanks is in it.
        for (const char* kind : {"text/plain", "text/html"}) {
            if (theirs.bodies.count(kind) != 0) {
                EXPECT_EQ(NormalizeText(theirs.bodies.at(kind)), "") << kind;
            }
        }
        if (ours.m_CompressedRTF.IsEmpty()) {
            EXPECT_EQ(theirs.bodies.count("application/rtf"), 0u);
            return;
        }
        // A body of rich text only: no RTF file, the text body holds its
        // text, none of its markup, and every line of the converter's RTF
        // that is text alone but for a line break at its end.
        EXPECT_EQ(theirs.bodies.count("application/rtf"), 1u);
        EXPECT_EQ(written.find("{\\rtf"), std::string::npos) << written;
        EXPECT_EQ(written.find('\\'), std::string::npos) << written;
        // The count is asked again because the expectation above does not stop the test and at()
        // would throw on a missing entry.
        std::istringstream lines(theirs.bodies.count("application/rtf") ? theirs.bodies.at("application/rtf") : "");
        for (std::string line; std::getline(lines, line);) {
            while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
                line.pop_back();
            const std::size_t last = line.rfind('\\');
            // A line such as "Hello\par" becomes "Hello" and can then be searched for. A line with
            // other markup keeps a backslash or brace and is passed over below.
            if (last != std::string::npos && (line.substr(last) == "\\line" || line.substr(last) == "\\par"))
                line.erase(last);
            if (!line.empty() && line.find_first_of("\\{}") == std::string::npos) {
                EXPECT_NE(written.find(line), std::string::npos) << line << "\nin\n" << written;
            }
        }
    }
};

// The shell's "command -v" ends with 0 when it finds the program, so the test can be skipped on
// machines without it.
bool ConverterInstalled()
{
    int status = 0;
    testsupport::RunCommand("command -v msgconvert >/dev/null 2>&1", &status);
    return status == 0;
}

class MSGFileFixturesTest : public ::testing::TestWithParam<Expectation> {};

TEST(MSGFileFixturesListTest, EveryFixtureHasItsExpectation)
{
    std::string folder = testsupport::Fixture("msg");
    if (folder.empty())
        GTEST_SKIP() << "fixtures folder absent";
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".msg")
            files.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared with the table.
    std::sort(files.begin(), files.end());
    std::vector<std::string> expected;
    for (const Expectation& expectation : kExpectations)
        expected.push_back(expectation.file);
    EXPECT_EQ(files, expected);
}

TEST_P(MSGFileFixturesTest, AgreesWithAnIndependentConverter)
{
    const Expectation& expectation = GetParam();
    std::string folder = testsupport::Fixture("msg");
    if (folder.empty())
        GTEST_SKIP() << "fixtures folder absent";
    if (!ConverterInstalled())
        GTEST_SKIP() << "msgconvert (libemail-outlook-message-perl) is not installed";

    std::string path = folder + "/" + expectation.file;
    CMSGFile message;
    CString error;
    ASSERT_TRUE(message.Open(path.c_str(), error)) << error.GetString();
    TempDir dir;
    CArray<CStringW> outputs;
    // Runs before the converter puts its own file into the same folder, so that file cannot
    // influence the names chosen for the outputs.
    ASSERT_TRUE(message.Extract(testsupport::NewRun(), (dir.Path() + "/").c_str(), outputs));

    std::string eml = dir.Path() + "/converted.eml";
    int status = 0;
    testsupport::RunCommand("msgconvert --outfile " + testsupport::ShellQuote(eml) + " " +
                                testsupport::ShellQuote(path) + " 2>/dev/null",
                            &status);
    if (expectation.converterFails != nullptr) {
        // Fails once the converter manages the file, which tells the maintainer that the row can
        // be replaced by a full comparison.
        EXPECT_NE(status, 0) << "the converter now reads it";
        EXPECT_EQ(Utf8(message.m_strSubject), expectation.subject);
        EXPECT_EQ(message.m_Recipients.GetSize(), expectation.recipients);
        return;
    }
    ASSERT_EQ(status, 0) << "msgconvert failed";
    std::istringstream summary(testsupport::RunPythonScript("tests/extraction/eml_summary.py", {eml}));
    std::string first;
    // The first line belongs to the outer message and is read here, because ParseSummary starts
    // with the lines after it.
    std::getline(summary, first);
    ASSERT_EQ(first, "message 0");
    std::unique_ptr<EmlMessage> theirs = ParseSummary(summary);
    MessageFixtureComparer comparer(expectation, outputs);
    comparer.Compare(message, *theirs, "");
    EXPECT_TRUE(comparer.AllOutputsSeen()) << "more files written than the converter has";
}

// Test names may hold letters, digits and underscores only. The four characters of ".msg" are cut
// and the rest is replaced: "poi__clusterfuzz-5336473854148608.msg" gives
// "poi__clusterfuzz_5336473854148608". Two fixtures must not come out alike.
std::string FixtureTestName(const ::testing::TestParamInfo<Expectation>& info)
{
    std::string name = info.param.file;
    name = name.substr(0, name.size() - 4);
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, MSGFileFixturesTest, ::testing::ValuesIn(kExpectations), FixtureTestName);

}  // namespace

namespace {

// One damaged copy of a fixture: cut to a length, or bytes flipped.
struct Mutation {
    std::string what;
    // At npos the copy keeps its full length, as substr(0, npos) takes everything. The mutations
    // made below either cut or flip, not both, so a flip offset is not affected by a cut.
    std::size_t cutTo = std::string::npos;
    std::vector<std::size_t> flips;
    // Whether the damage must show: an open that fails or a problem.
    bool mustShow = true;
};

// Puts the four bytes together from the highest down: 01 02 00 00 gives 0x0201, or 513. The caller
// must make sure that at + 3 lies within the text.
std::uint32_t ReadLittle32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int k = 3; k >= 0; --k)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
    return value;
}

// A fixed set: cuts through every part of the file, the header's fields, the
// structural fields of the first directory entries, and bytes anywhere. A
// cut or a damaged header must show; the format has no checksums, so a flip
// inside a stream's data or a directory link may pass unnoticed, but never
// crashes nor lists a file that is not there.
std::vector<Mutation> Mutations(const std::string& bytes)
{
    std::size_t size = bytes.size();
    std::vector<Mutation> mutations;
    // The text must be longer than 512 bytes, or size - 512 would wrap around; the test asserts
    // more than 4096 before it calls this.
    for (std::size_t length : {std::size_t{0}, std::size_t{7}, std::size_t{512}, std::size_t{1536}, size / 4,
                               size / 2, size * 3 / 4, size - 512})
        mutations.push_back({"cut to " + std::to_string(length), length, {}, true});
    // The last byte may be padding after the end of the last stream.
    mutations.push_back({"cut to " + std::to_string(size - 1), size - 1, {}, false});
    for (std::size_t field : {0x00, 0x1E, 0x2C, 0x30, 0x3C, 0x4C})
        mutations.push_back({"header field " + std::to_string(field), std::string::npos, {field}, true});
    std::size_t shift = static_cast<unsigned char>(bytes[0x1E]);
    // The sector size is 2 to the power of the shift, and the header takes the place before sector
    // 0, hence the + 1. With shift 9 and first directory sector 1 the directory starts at (1 + 1)
    // * 512 = 1024.
    std::size_t directory = (static_cast<std::size_t>(ReadLittle32(bytes, 0x30)) + 1) << shift;
    for (std::size_t entry : {0, 1, 2, 5, 9}) {
        for (std::size_t field : {0x40, 0x42, 0x44, 0x4C, 0x74, 0x78}) {
            // Directory entries are 128 bytes long: with the directory at 1024, field 0x78 of
            // entry 2 is at 1024 + 256 + 120 = 1400. Offsets past the end of a small file are left
            // out.
            std::size_t at = directory + entry * 128 + field;
            if (at < size)
                mutations.push_back({"directory entry " + std::to_string(entry) + " field " + std::to_string(field),
                                     std::string::npos, {at + 1}, false});
        }
    }
    // A fixed start makes the offsets the same on every run, so a failure named "byte N" can be
    // repeated. The multiplication wraps at 32 bits, which is well defined for unsigned numbers.
    std::uint32_t seed = 20240611;
    for (int i = 0; i < 16; ++i) {
        seed = seed * 1664525u + 1013904223u;
        std::size_t at = seed % size;
        mutations.push_back({"byte " + std::to_string(at), std::string::npos, {at}, false});
    }
    return mutations;
}

TEST(MSGFileMutationTest, DamagedCopiesFailWithAMessageAndNoCrash)
{
    if (testsupport::FixturesDir().empty())
        GTEST_SKIP() << "fixtures folder absent";
    TempDir dir;
    for (const char* fixture : {"msg/poi__attachment_msg_pdf.msg", "msg/mapi__sample.msg",
                                "msg/outlookmsgperl__gpg_signed.msg", "msg/msgreader__msgInMsgInMsg.msg"}) {
        std::string original = ReadFile(testsupport::Fixture(fixture));
        ASSERT_GT(original.size(), 4096u) << fixture;
        for (const Mutation& mutation : Mutations(original)) {
            SCOPED_TRACE(std::string(fixture) + ": " + mutation.what);
            std::string damaged = original.substr(0, mutation.cutTo);
            // Inverts all eight bits, so the byte is certain to differ from the original one.
            for (std::size_t at : mutation.flips)
                damaged[at] = static_cast<char>(damaged[at] ^ 0xFF);
            std::string path = dir.File("damaged.msg");
            testsupport::WriteFile(path, damaged);

            CMSGFile message;
            CString error;
            if (!message.Open(path.c_str(), error)) {
                // A refused file counts as damage shown, provided that a reason is given; nothing
                // more is checked for it.
                EXPECT_FALSE(error.IsEmpty());
                continue;
            }
            // A new folder for each damaged copy, so a file left by an earlier one cannot make a
            // wrongly listed name look present.
            TempDir out;
            CArray<CStringW> files;
            // The result is not checked, because a damaged message may be written in part. What
            // counts is that each listed file exists.
            message.Extract(testsupport::NewRun(), (out.Path() + "/").c_str(), files);
            for (INT_PTR i = 0; i < files.GetSize(); ++i)
                EXPECT_TRUE(std::filesystem::is_regular_file(Utf8(files[i]))) << Utf8(files[i]);
            // Asked after Extract and not right after Open, since writing the files can add
            // problems of its own.
            if (mutation.mustShow) {
                EXPECT_FALSE(message.GetProblems().IsEmpty()) << "the damage went unnoticed";
            }
        }
    }
}

}  // namespace
