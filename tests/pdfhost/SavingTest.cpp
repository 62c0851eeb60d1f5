#include "PdfDocTestBase.h"
#include "PdfFactory.h"
#include "PdfStructure.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

namespace C = host::Cos;
namespace PD = host::PDModel;

// A copy of the PDF with a line end after it: the same document in other
// bytes.
void CopyWithNewLine(const std::string& from, const std::string& to)
{
    testsupport::WriteFile(to, testsupport::ReadFile(from) + "\n");
}

class SavingTest : public PdfDocTestBase {
protected:
    void SetUp() override
    {
        PdfDocTestBase::SetUp();
        if (testsupport::FixturesDir().empty())
            GTEST_SKIP() << "fixtures folder absent";
    }

    // A document of a few pages with some text, made through the host.
    host::PDDoc MakeDocument(int pages)
    {
        host::PDDoc source = Open(testsupport::Fixture("rotated/qpdf__rotated.pdf"));
        host::PDDoc doc = PD::DocCreate();
        PD::DocInsertPages(doc, -2, source, 0, pages, 0, nullptr, nullptr, nullptr, nullptr);
        PD::DocClose(source);
        return doc;
    }

    static void ApplySecurity(host::PDDoc doc, const char* user, const char* owner, uint32_t permissions,
                              uint32_t keyLength, uint32_t cipher = host::kStdCipherDefault)
    {
        PD::DocSetNewSecurityHandler(doc, Atom("Standard"));
        auto* data = static_cast<host::StdSecurityData*>(PD::DocNewSecurityData(doc));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->size, 540u);
        data->hasOpenPassword = data->openPasswordChanged = user != nullptr;
        if (user != nullptr)
            std::strcpy(data->openPassword, user);
        data->hasPermsPassword = data->permsPasswordChanged = owner != nullptr;
        if (owner != nullptr)
            std::strcpy(data->permsPassword, owner);
        data->permissions = permissions;
        data->keyLength = keyLength;
        data->cipher = cipher;
        PD::DocSetNewSecurityData(doc, data);
        PD::DocSetFlags(doc, 2);
    }
};

TEST_F(SavingTest, EncryptedSavesReportTheirCipherAndPermissionsAndOpenWithThePassword)
{
    struct Case {
        const char* name;
        uint32_t keyLength;
        uint32_t cipher;
        const char* revision;
        const char* method;  // qpdf names none for the RC4 revisions
    };
    const Case cases[] = {
        {"aes256", 32, host::kStdCipherDefault, "R = 6", "AESv3"},
        {"rc4-40", 5, host::kStdCipherDefault, "R = 2", ""},
        {"rc4-128", 16, host::kStdCipherRC4, "R = 3", ""},
        {"aes128", 16, host::kStdCipherDefault, "R = 4", "AESv2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::PDDoc doc = MakeDocument(3);
        // The split's permission word with printing and copying allowed.
        ApplySecurity(doc, "open me", "owner", 0xFFFDF243u | 0x4 | 0x10, c.keyLength, c.cipher);
        std::string out = m_dir.File(std::string(c.name) + ".pdf");
        Save(doc, out);
        std::string report = Oracle("qpdf --show-encryption --password='open me'", out);
        EXPECT_NE(report.find(c.revision), std::string::npos) << report;
        if (*c.method != '\0') {
            EXPECT_NE(report.find("stream encryption method: " + std::string(c.method)), std::string::npos) << report;
        }
        EXPECT_NE(report.find("print low resolution: allowed"), std::string::npos) << report;
        EXPECT_NE(report.find("extract for any purpose: allowed"), std::string::npos) << report;
        EXPECT_NE(report.find("modify other: not allowed"), std::string::npos) << report;
        EXPECT_NE(report.find("modify annotations: not allowed"), std::string::npos) << report;
        EXPECT_NE(Oracle("qpdf --show-encryption --password=owner", out).find("Supplied password is owner password"),
                  std::string::npos);

        // Once saved, the document in memory is written without encryption.
        std::string plain = m_dir.File(std::string(c.name) + "-plain.pdf");
        Save(doc, plain);
        EXPECT_NE(Oracle("qpdf --show-encryption", plain).find("File is not encrypted"), std::string::npos);
        PD::DocClose(doc);

        // The host opens it with the password; as a user, the permissions
        // answer the requests.
        AnswerPasswords({"open me"});
        doc = Open(out);
        EXPECT_EQ(Prompts(), 1);
        EXPECT_EQ(PD::DocPageCount(doc), 3);
        EXPECT_EQ(PD::DocPermRequest(doc, host::kPermObjDoc, 5, nullptr), 0);
        EXPECT_NE(PD::DocPermRequest(doc, host::kPermObjDoc, 4, nullptr), 0);
        EXPECT_NE(PD::DocPermRequest(doc, host::kPermObjForm, 4, nullptr), 0);
        PD::DocClose(doc);
        // The run answers this file with the password that opened it; a
        // file of other bytes is asked for its own.
        const std::string copy = m_dir.File(std::string(c.name) + "-copy.pdf");
        CopyWithNewLine(out, copy);
        AnswerPasswords({"owner"});
        doc = Open(copy);
        EXPECT_EQ(Prompts(), 1);
        EXPECT_EQ(PD::DocPermRequest(doc, host::kPermObjDoc, 4, nullptr), 0);
        PD::DocClose(doc);
    }
}

TEST_F(SavingTest, WithoutAPermissionsPasswordNobodyOwnsTheFile)
{
    host::PDDoc doc = MakeDocument(1);
    ApplySecurity(doc, "user", nullptr, 0xFFFDF243u, 16);
    std::string out = m_dir.File("user-only.pdf");
    Save(doc, out);
    PD::DocClose(doc);
    std::string report = Oracle("qpdf --show-encryption --password=user", out);
    EXPECT_NE(report.find("Supplied password is user password"), std::string::npos) << report;
    EXPECT_NE(report.find("modify other: not allowed"), std::string::npos) << report;
    EXPECT_EQ(Oracle("qpdf --show-encryption --password=", out).find("Supplied password is owner password"),
              std::string::npos);
}

TEST_F(SavingTest, OpenedEncryptedFilesKeepTheirEncryptionAndAnswerRequestsByPermission)
{
    MORVANTIS_REQUIRE_FIXTURE(path, "encrypted/pdfium__encrypted-aes128.pdf");
    AnswerPasswords({"1234"});
    host::PDDoc doc = Open(path);
    // Opened as user: /P allows printing only.
    EXPECT_NE(PD::DocPermRequest(doc, host::kPermObjDoc, 4, nullptr), 0);
    EXPECT_NE(PD::DocPermRequest(doc, host::kPermObjPage, 21, nullptr), 0);
    std::string out = m_dir.File("kept.pdf");
    Save(doc, out, host::kSaveFull | host::kSaveCollectGarbage | host::kSaveLinearized);
    PD::DocClose(doc);
    EXPECT_NE(Oracle("qpdf --show-encryption --password=1234", out).find("AESv2"), std::string::npos);
    EXPECT_NE(Oracle("qpdf --check-linearization --password=1234", out).find("no linearization errors"),
              std::string::npos);

    // Another file, since the run answers the same file (and its copies)
    // with the password that opened it.
    const std::string copy = m_dir.File("owner-copy.pdf");
    CopyWithNewLine(path, copy);
    AnswerPasswords({"5678"});
    doc = Open(copy);
    EXPECT_EQ(PD::DocPermRequest(doc, host::kPermObjDoc, 4, nullptr), 0);
    EXPECT_EQ(PD::DocPermRequest(doc, host::kPermObjPage, 21, nullptr), 0);
    PD::DocClose(doc);

    doc = PD::DocCreate();
    EXPECT_EQ(PD::DocPermRequest(doc, host::kPermObjDoc, 19, nullptr), 0);
    EXPECT_THROW(PD::DocSetNewSecurityHandler(doc, Atom("Public")), host::HostError);
    EXPECT_EQ(PD::DocNewSecurityData(doc), nullptr);
    PD::DocClose(doc);
}

TEST_F(SavingTest, LinearizedSavePassesTheLinearizationCheck)
{
    host::PDDoc doc = MakeDocument(8);
    ApplySecurity(doc, "", "owner", 0xFFFFFFFFu, 32);
    std::string out = m_dir.File("linear.pdf");
    Save(doc, out, host::kSaveFull | host::kSaveCollectGarbage | host::kSaveLinearized);
    EXPECT_EQ(PD::DocFlags(doc) & 0x400u, 0x400u);
    PD::DocClose(doc);
    std::string check = Oracle("qpdf --check-linearization", out);
    EXPECT_NE(check.find("no linearization errors"), std::string::npos) << check;
    EXPECT_NE(Oracle("qpdf --show-encryption", out).find("R = 6"), std::string::npos);
    EXPECT_EQ(QpdfPageCount(out), 8);
}

// A linearised save of an unencrypted document: shared font and images,
// links, a note, an outline, a form field, information entries and the
// cycles of the page tree and the outline reach the file as they were.
class LinearizedSaveTest : public PdfDocTestBase {
protected:
    // The first element of the file's /ID.
    static std::string FirstIdentifier(const std::string& path)
    {
        std::string trailer = Oracle("qpdf --show-object=trailer", path);
        size_t at = trailer.find("/ID [ <");
        return at == std::string::npos ? std::string() : trailer.substr(at + 7, 32);
    }
};

TEST_F(LinearizedSaveTest, KeepsPagesTextLinksOutlineInformationAndIdentifier)
{
    testsupport::PdfFactory factory(4);
    factory.ShareResources(2)
        .AddLink(0, 2)
        .AddUriLink(1, "https://example.com/a")
        .AddAnnotation(2, "/Subtype /Text /Rect [0 0 10 10] /Contents (note)")
        .AddBookmark("One", 0)
        .AddBookmark("Two", 1, 1)
        .AddTextField("name", 3, "value")
        .SetMediaBox(3, 595.5, 841.89)
        .SetInfo("Title", "Direct")
        .SetVersion("1.4");
    const std::string in = m_dir.File("in.pdf");
    factory.Write(in);
    host::PDDoc doc = Open(in);
    const std::string out = m_dir.File("linear.pdf");
    const std::string again = m_dir.File("again.pdf");
    Save(doc, out, host::kSaveFull | host::kSaveCollectGarbage | host::kSaveLinearized);
    Save(doc, again, host::kSaveFull | host::kSaveLinearized);
    PD::DocClose(doc);

    for (const std::string& path : {out, again}) {
        SCOPED_TRACE(path);
        EXPECT_NE(Oracle("qpdf --check-linearization", path).find("no linearization errors"), std::string::npos);
        std::string check = Oracle("qpdf --check", path);
        EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;
        EXPECT_EQ(testsupport::PageNumbersText(path), "1 2 3 4");
        EXPECT_EQ(testsupport::LinkLines(path),
                  (std::vector<std::string>{"p1: page 3", "p2: uri https://example.com/a"}));
        EXPECT_EQ(testsupport::OutlineLines(path), (std::vector<std::string>{"One -> 1", "  Two -> 2"}));
        std::string info = Oracle("pdfinfo -f 4 -l 4", path);
        EXPECT_NE(info.find("Title:           Direct\n"), std::string::npos) << info;
        EXPECT_NE(info.find("PDF version:     1.4\n"), std::string::npos) << info;
        EXPECT_NE(info.find("595.5 x 841.89 pts"), std::string::npos) << info;
        std::string json = Oracle("qpdf --json=2 --json-key=acroform --json-key=qpdf", path);
        EXPECT_NE(json.find("\"u:value\""), std::string::npos) << json;
        EXPECT_NE(json.find("\"/Contents\": \"u:note\""), std::string::npos) << json;
        // Streams the document held uncompressed are compressed.
        EXPECT_EQ(testsupport::ReadFile(path).find(" Tj ET"), std::string::npos);
    }
    // The document's permanent identifier stays the first of the file's.
    EXPECT_EQ(FirstIdentifier(out).size(), 32u);
    EXPECT_EQ(FirstIdentifier(out), FirstIdentifier(again));
}

// Arrays of numbers, nested, empty, mixed with other values or objects of
// their own, reach the file with every value; documents of other versions
// saved one after the other keep theirs.
TEST_F(LinearizedSaveTest, KeepsEveryNumberOfEveryArrayAndEachDocumentsVersion)
{
    struct Case {
        const char* version;
        const char* pdfinfo;
    };
    const Case cases[] = {{"1.4", "PDF version:     1.4\n"}, {"1.7", "PDF version:     1.7\n"}, {"1.7", "PDF version:     1.7\n"}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.version);
        testsupport::PdfFactory factory(1);
        factory.AddPageEntries(0, "/Numbers [1 -2 3.5 [4 [0.25 -6]] [] 2147483647] /Mixed [1 /Two (three) [4 /Five]]")
            .SetVersion(test.version);
        const std::string in = m_dir.File(std::string("numbers-") + test.version + ".pdf");
        factory.Write(in);
        host::PDDoc doc = Open(in);
        // An array of numbers that is an object of its own.
        host::CosDoc cos = PD::DocCosDoc(doc);
        host::CosObj own = C::NewArray(cos, true, 2);
        C::ArrayPut(own, 0, C::NewInteger(cos, false, 7));
        C::ArrayPut(own, 1, C::NewArray(cos, false, 0));
        host::PDPage page = PD::DocAcquirePage(doc, 0);
        C::DictPut(PD::PageCosObj(page), Atom("Own"), own);
        PD::PageRelease(page);
        const std::string out = m_dir.File("numbers-out.pdf");
        Save(doc, out, host::kSaveFull | host::kSaveCollectGarbage | host::kSaveLinearized);
        PD::DocClose(doc);

        EXPECT_NE(Oracle("qpdf --check-linearization", out).find("no linearization errors"), std::string::npos);
        EXPECT_NE(Oracle("pdfinfo", out).find(test.pdfinfo), std::string::npos);
        std::string json = Oracle("qpdf --json=2 --json-key=qpdf", out);
        json.erase(std::remove_if(json.begin(), json.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
                   json.end());
        EXPECT_NE(json.find("\"/Numbers\":[1,-2,3.5,[4,[0.25,-6]],[],2147483647]"), std::string::npos) << json;
        EXPECT_NE(json.find("\"/Mixed\":[1,\"/Two\",\"u:three\",[4,\"/Five\"]]"), std::string::npos) << json;
        EXPECT_NE(json.find("\"value\":[7,[]]"), std::string::npos) << json;
    }
}

TEST_F(SavingTest, InformationEntriesReadBackInPdfinfo)
{
    host::PDDoc doc = MakeDocument(1);
    const std::string title = "Résumé – 2024";
    PD::DocSetInfo(doc, "Title", title.data(), static_cast<int32_t>(title.size()));
    PD::DocSetInfo(doc, "Author", "Ada", 3);
    PD::DocSetInfo(doc, "Keywords", "Keywords and more", 8);
    char buffer[256];
    EXPECT_EQ(PD::DocGetInfo(doc, "Title", buffer, sizeof buffer), static_cast<int32_t>(title.size()));
    EXPECT_EQ(title, buffer);
    // Cut on a character boundary: "Résumé" is 8 bytes; a 4-byte buffer
    // holds "R" and the two bytes of "é".
    char small[4];
    PD::DocGetInfo(doc, "Title", small, sizeof small);
    EXPECT_STREQ(small, "Ré");
    EXPECT_EQ(PD::DocGetInfo(doc, "Subject", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    std::string out = m_dir.File("info.pdf");
    Save(doc, out, host::kSaveFull | host::kSaveCollectGarbage, 1, 4);
    PD::DocClose(doc);
    std::string info = Oracle("pdfinfo", out);
    EXPECT_NE(info.find("Title:           " + title), std::string::npos) << info;
    EXPECT_NE(info.find("Author:          Ada"), std::string::npos) << info;
    EXPECT_NE(info.find("Keywords:        Keywords\n"), std::string::npos) << info;
    EXPECT_NE(info.find("PDF version:     1.4"), std::string::npos) << info;

    // Read back through the host as well.
    doc = Open(out);
    EXPECT_GT(PD::DocGetInfo(doc, "Author", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "Ada");
    int16_t major = 0, minor = 0;
    PD::DocPDFVersion(doc, &major, &minor);
    EXPECT_EQ(major * 10 + minor, 14);
    uint8_t id[256];
    EXPECT_GT(PD::DocPermanentID(doc, 0, id, sizeof id), 0);
    PD::DocClose(doc);
}

// Information set on opened documents reaches the saved file: a document
// without a dictionary (the first change starts a section of changes with a
// trailer of its own), damaged files the engine repairs when it opens them,
// with and without a dictionary, and one it repairs only when it reads the
// object its cross-reference misplaces (the repair makes the trailer again
// from the file).
TEST_F(SavingTest, InformationSetOnOpenedDocumentsReachesTheSavedFile)
{
    const std::string bare = m_dir.File("bare.pdf");
    testsupport::RunCommand("qpdf --empty --pages " +
                            testsupport::ShellQuote(testsupport::Fixture("rotated/qpdf__rotated.pdf")) + " 1 -- " +
                            testsupport::ShellQuote(bare));
    for (const std::string& path :
         {bare, testsupport::Fixture("damaged/qpdf__bad-xref-entry.pdf"),
          testsupport::Fixture("damaged/pypdf__selenium-pypdf-issue-177.pdf"),
          testsupport::Fixture("damaged/qpdf__append-page-content-damaged.pdf")}) {
        SCOPED_TRACE(path);
        const std::string sum = testsupport::Md5Sum(path);
        host::PDDoc doc = Open(path);
        const int32_t pages = PD::DocPageCount(doc);
        const std::string title = "Geprüft";
        PD::DocSetInfo(doc, "Title", title.data(), static_cast<int32_t>(title.size()));
        PD::DocSetInfo(doc, "ModDate", "D:20240131120000Z", 17);
        PD::DocSetInfo(doc, "Checker", "host", 4);
        const std::string out = m_dir.File("titled.pdf");
        Save(doc, out, host::kSaveFull);
        PD::DocClose(doc);
        const std::string info = Oracle("pdfinfo -isodates", out);
        EXPECT_NE(info.find("Title:           " + title + "\n"), std::string::npos) << info;
        EXPECT_NE(info.find("ModDate:         2024-01-31T12:00:00Z"), std::string::npos) << info;
        EXPECT_TRUE(testsupport::Contains(testsupport::QpdfJson(out), "\"/Checker\": \"u:host\""));
        EXPECT_EQ(QpdfPageCount(out), pages);
        EXPECT_EQ(testsupport::Md5Sum(path), sum);
    }
}

// A damaged file changed before the engine found it damaged: the repair
// the engine makes while writing drops what is held in memory, so the save
// fails rather than write a file without the information set on it, and
// the target is not made.
TEST_F(SavingTest, SaveThatWouldDropTheInformationOfADamagedFileFails)
{
    MORVANTIS_REQUIRE_FIXTURE(damaged, "damaged/qpdf__bad-xref-entry.pdf");
    host::PDDoc doc = Open(damaged);
    PD::DocSetPageMode(doc, 2);
    PD::DocSetInfo(doc, "Title", "Lost", 4);
    const std::string out = m_dir.File("dropped.pdf");
    try {
        Save(doc, out, host::kSaveFull);
        ADD_FAILURE() << "saved without its information";
    } catch (const host::HostError& error) {
        EXPECT_EQ(error.Code(), host::kErrPDFSave);
        EXPECT_NE(std::string(error.what()).find("dropped the document information"), std::string::npos)
            << error.what();
    }
    PD::DocClose(doc);
    EXPECT_FALSE(testsupport::FileExists(out));
}

TEST_F(SavingTest, AFailedSaveLeavesTheExistingFileIntact)
{
    host::PDDoc doc = MakeDocument(20);
    std::string out = m_dir.File("existing.pdf");
    testsupport::WriteFile(out, "%PDF-1.4 previous content\n");

    // A file size limit makes the write fail part way.
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = old;
    limit.rlim_cur = 2000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    try {
        Save(doc, out);
        ADD_FAILURE() << "saved past the file size limit";
    } catch (const host::HostError& error) {
        EXPECT_EQ(error.Code(), host::kErrDiskFull);
        EXPECT_NE(std::string(error.what()).find("existing.pdf"), std::string::npos) << error.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(testsupport::ReadFile(out), "%PDF-1.4 previous content\n");
    EXPECT_EQ(testsupport::RunCommand("ls -A " + testsupport::ShellQuote(m_dir.Path())), "existing.pdf\n");

    // A full device, and a folder that does not exist.
    EXPECT_THROW(Save(doc, "/dev/full"), host::HostError);
    EXPECT_THROW(Save(doc, m_dir.File("no/such/folder.pdf")), host::HostError);

    // The document's own file: saved over while open, then copied.
    Save(doc, out);
    EXPECT_EQ(QpdfPageCount(out), 20);
    PD::DocDeletePages(doc, 0, 9, nullptr, nullptr);
    Save(doc, out);
    EXPECT_EQ(QpdfPageCount(out), 10);
    host::ASPath copyPath =
        host::AcroSupport::PathFromText(host::ASFileSys{}, Atom("Cstring"), m_dir.File("copy.pdf").c_str(),
                                        host::ASPath{});
    host::PDDocWriteParams params;
    params.size = sizeof params;
    params.path = copyPath;
    params.option = 1;
    PD::DocWriteToPath(doc, &params);
    host::AcroSupport::ReleasePath(host::ASFileSys{}, copyPath);
    EXPECT_EQ(QpdfPageCount(m_dir.File("copy.pdf")), 10);
    // The document still belongs to its own file.
    host::ASPath own = host::AcroSupport::PathOfFile(PD::DocFile(doc));
    char* text = host::AcroSupport::PathDisplayText(host::ASFileSys{}, own);
    EXPECT_EQ(std::string(text), out);
    host::AcroSupport::MemFree(text);
    host::AcroSupport::ReleasePath(host::ASFileSys{}, own);
    PD::DocClose(doc);
}

TEST_F(SavingTest, SavedDocumentsAreReadableAsTheUmaskAllowsAndReplacedOnesKeepTheirMode)
{
    host::PDDoc doc = MakeDocument(2);
    const mode_t previous = ::umask(027);
    const std::string fresh = m_dir.File("fresh.pdf");
    Save(doc, fresh);
    const std::string existing = m_dir.File("existing.pdf");
    testsupport::WriteFile(existing, "old");
    ASSERT_EQ(::chmod(existing.c_str(), 0604), 0);
    Save(doc, existing);
    ::umask(previous);
    PD::DocClose(doc);

    struct stat st {};
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);  // 0666 less the umask, not private to the owner
    ASSERT_EQ(::stat(existing.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0604u);
    EXPECT_EQ(QpdfPageCount(existing), 2);
}

// Every fixture of a folder saves with its pages, and keeps its encryption.
class FixtureSaveTest : public SavingTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FixtureSaveTest, EveryFileSavesWithItsPagesAndEncryption)
{
    const std::map<std::string, std::string> passwords = {
        {"pypdf__r2-user-password.pdf", "asdfzxcv"}, {"pypdf__r3-user-password.pdf", "asdfzxcv"},
        {"pypdf__r4-user-password.pdf", "asdfzxcv"}, {"pypdf__r4-aes-user-password.pdf", "asdfzxcv"},
        {"pypdf__r5-user-password.pdf", "asdfzxcv"}, {"pypdf__r6-user-password.pdf", "asdfzxcv"},
        {"qpdf__20-pages-rc4-user.pdf", "user"},     {"pdfium__encrypted-aes128.pdf", "1234"},
        {"qpdf__enc-R6-encrypted-attachments-only.pdf", "attachment"},
    };
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(testsupport::Fixture(GetParam())))
        if (entry.path().extension() == ".pdf")
            files.push_back(entry.path().string());
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        std::string name = file.substr(file.rfind('/') + 1);
        auto found = passwords.find(name);
        std::string password = found == passwords.end() ? std::string() : found->second;
        AnswerPasswords({password});
        host::PDDoc doc = Open(file);
        int32_t pages = PD::DocPageCount(doc);
        std::string out = m_dir.File("out-" + name);
        Save(doc, out);
        PD::DocClose(doc);
        // One look at the output: its pages and whether it is encrypted.
        std::string facts = testsupport::RunCommand(
            "qpdf --json=2 --json-key=pages --json-key=encrypt --password=" + testsupport::ShellQuote(password) +
            " " + testsupport::ShellQuote(out) +
            " | awk '/\"pageposfrom1\"/ {p++} /\"encrypted\": true/ {e=1} END {print p+0, e+0}'");
        bool encrypted = found != passwords.end() || name == "pypdf__r6-owner-password.pdf";
        EXPECT_EQ(facts, std::to_string(pages) + (encrypted ? " 1\n" : " 0\n"));
        std::filesystem::remove(out);
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureSaveTest,
                         ::testing::Values("attachments", "damaged", "encrypted", "forms", "large", "links",
                                           "outlines", "page-labels", "page-sizes", "portfolios", "rotated",
                                           "scanned-blank", "stamps"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

// A cancel procedure that answers true from its `at`-th question on.
struct CancelAtQuestion {
    int at = 0;
    int asked = 0;
    static bool Proc(void* client)
    {
        auto* self = static_cast<CancelAtQuestion*>(client);
        return ++self->asked >= self->at;
    }
};

class SaveCancelTest : public PdfDocTestBase {
protected:
    // Saves the document to the path with the flags, asking the cancel.
    static void SaveAsking(host::PDDoc doc, const std::string& path, uint16_t flags, CancelAtQuestion& cancel)
    {
        host::PDDocSaveParams params;
        params.saveFlags = flags;
        params.cancelProc = &CancelAtQuestion::Proc;
        params.cancelClient = &cancel;
        SaveWithParams(doc, path, params);
    }
};

// A save asks its cancel procedure as it goes (every so often while it
// writes the file, describes the objects for the linearizer and waits for
// it): the first true answer stops it with kErrCancelled, an existing file
// at the path stays as it was and nothing else is left in the folder. A
// procedure that never answers true leaves the save to its end.
TEST_F(SaveCancelTest, ACancelledSaveLeavesTheExistingFileAndNoOtherFile)
{
    const std::string source = m_dir.File("source.pdf");
    ASSERT_TRUE(testsupport::MakeSamplePdf(source, 3000, {"--body-lines", "45"}));
    host::PDDoc doc = Open(source);
    const std::string folder = m_dir.File("out");
    std::filesystem::create_directory(folder);
    const std::string out = folder + "/saved.pdf";
    const uint16_t plain = host::kSaveFull | host::kSaveCollectGarbage;
    const uint16_t linearized = plain | host::kSaveLinearized;
    for (const uint16_t flags : {plain, linearized}) {
        SCOPED_TRACE(flags == plain ? "plain" : "linearised");
        testsupport::WriteFile(out, "%PDF-1.4 previous content\n");
        // The third question comes while the work is under way.
        CancelAtQuestion cancel;
        cancel.at = 3;
        try {
            SaveAsking(doc, out, flags, cancel);
            ADD_FAILURE() << "saved after a cancel (asked " << cancel.asked << " times)";
        } catch (const host::HostError& error) {
            EXPECT_EQ(error.Code(), host::kErrCancelled) << error.what();
        }
        EXPECT_EQ(cancel.asked, 3);
        EXPECT_TRUE(testsupport::ReadFile(out) == "%PDF-1.4 previous content\n") << "the old file was replaced";
        EXPECT_EQ(testsupport::RunCommand("ls -A " + testsupport::ShellQuote(folder)), "saved.pdf\n");

        CancelAtQuestion never;
        never.at = 1 << 30;
        SaveAsking(doc, out, flags, never);
        EXPECT_GE(never.asked, 3);
        EXPECT_EQ(QpdfPageCount(out), 3000);
    }
    PD::DocClose(doc);
}

TEST_F(SavingTest, MendedPageTreeIsSaved)
{
    MORVANTIS_REQUIRE_FIXTURE(path, "portfolios/pdfium__unsupported_feature.pdf");
    host::PDDoc doc = Open(path);
    std::string out = m_dir.File("mended.pdf");
    Save(doc, out);
    PD::DocClose(doc);
    EXPECT_EQ(Oracle("qpdf --show-npages", out), "1\n");
}

}  // namespace
