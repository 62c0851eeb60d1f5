/*
 * Answers what the reader of a document may do with it and chooses the encryption of its next
 * save. Permits judges by what SetOpened recorded when the document was opened, not by a change
 * still waiting to be saved. Such a change is staged: SetNewHandler must come before SetNewData,
 * FillWriteOptions turns the staged state into engine options without altering it, and Saved
 * clears it after the write.
 */
#include "internal/DocumentSecurity.h"

#include "internal/Errors.h"
#include "internal/TextEncoding.h"

#include "host/Records.h"

#include <cstring>
#include <random>

namespace pdfhost {

namespace {

constexpr uint32_t kModify = 0x8;
constexpr uint32_t kCopy = 0x10;
constexpr uint32_t kFillIn = 0x100;
constexpr uint32_t kAssemble = 0x400;
// The host permission bits that are PDF permission bits too.
constexpr uint32_t kPdfPermissionBits = 0x4 | 0x8 | 0x10 | 0x20 | 0x100 | 0x200 | 0x400 | 0x800;

// The engine keeps passwords in 128-byte fields; a longer one is cut on a
// character boundary (only its first 127 bytes count for AES-256, its first
// 32 for the older ciphers).
void CopyPassword(char (&field)[128], const char* password)
{
    // The scan stops at 256 bytes, then the cut leaves room for the terminator: 130 ASCII
    // characters keep 127, and a two-byte character straddling that limit is left out whole,
    // keeping 126 bytes.
    size_t length = strnlen(password, 256);
    length = Utf8PrefixLength(std::string_view(password, length), sizeof field - 1);
    std::memcpy(field, password, length);
    field[length] = '\0';
}

// 32 random hexadecimal digits.
std::string RandomPassword()
{
    static const char kDigits[] = "0123456789abcdef";
    std::random_device random;
    std::string password;
    // Each draw gives eight digits, lowest four bits first, so four draws fill the password.
    while (password.size() < 32) {
        unsigned bits = random();
        for (int i = 0; i < 8; ++i, bits >>= 4)
            password += kDigits[bits & 0xF];
    }
    return password;
}

}  // namespace

void DocumentSecurity::SetOpened(bool encrypted, int authentication, int32_t permissions)
{
    m_encrypted = encrypted;
    m_authentication = authentication;
    m_permissions = permissions;
}

bool DocumentSecurity::Permits(int32_t object, int32_t operation) const
{
    if (IsOwner())
        return true;
    // Unsigned, so that the usual negative values test cleanly: -4 is 0xFFFFFFFC and has every bit
    // of kPdfPermissionBits set.
    const uint32_t p = static_cast<uint32_t>(m_permissions);
    switch (operation) {
    case 4:
        // On a form either bit is enough: with only 0x100 set, this operation passes for a form
        // and is refused for other objects.
        return object == host::kPermObjForm ? (p & (kModify | kFillIn)) != 0 : (p & kModify) != 0;
    case 5:
        return (p & kCopy) != 0;
    case 19:
        return (p & kModify) != 0;
    case 21:
        return (p & (kCopy | kAssemble)) != 0;
    default:
        // An operation without a case of its own needs the full mask, 0xF3C; a document lacking
        // just one of those bits refuses it.
        return (p & kPdfPermissionBits) == kPdfPermissionBits;
    }
}

void DocumentSecurity::SetNewHandler(const std::string& handler)
{
    // Staging removal also discards a record set earlier. Choosing "Standard" afterwards cancels
    // the removal but does not bring the record back, so SetNewData has to be called again.
    if (handler.empty() || handler == "None") {
        m_handler.clear();
        m_removeSecurity = true;
        m_hasNewData = false;
        return;
    }
    if (handler != "Standard")
        RaiseBadParameter("DocSetNewSecurityHandler", "no security handler \"" + handler + "\"");
    m_handler = handler;
    m_removeSecurity = false;
}

host::StdSecurityData* DocumentSecurity::NewData()
{
    if (m_handler.empty())
        return nullptr;
    // The record stays owned by m_records. Filling it in changes nothing by itself; it takes
    // effect once passed to SetNewData, which copies it.
    host::StdSecurityData record;
    record.size = sizeof record;
    record.permissions = 0xFFFFFFFFu;
    record.keyLength = 16;
    record.cipher = host::kStdCipherDefault;
    m_records.push_back(record);
    return &m_records.back();
}

void DocumentSecurity::SetNewData(const host::StdSecurityData& data)
{
    const char* operation = "DocSetNewSecurityData";
    if (m_handler.empty())
        RaiseBadParameter(operation, "no security handler is set for the document");
    // Every check runs before anything is stored, so a refused record leaves the one staged
    // earlier in force.
    if (data.size != sizeof data)
        RaiseBadParameter(operation, "record size " + std::to_string(data.size) + ", expected " +
                                         std::to_string(sizeof data));
    if (data.keyLength != 5 && data.keyLength != 16 && data.keyLength != 32)
        RaiseBadParameter(operation, "key length of " + std::to_string(data.keyLength) +
                                         " bytes (5, 16 or 32 are possible)");
    if (data.keyLength == 32 && data.cipher == host::kStdCipherRC4)
        RaiseBadParameter(operation, "RC4 takes keys of at most 16 bytes");
    if (data.cipher > host::kStdCipherAES)
        RaiseBadParameter(operation, "unknown cipher " + std::to_string(data.cipher));
    m_newData = data;
    // CopyPassword looks for the terminator up to 256 bytes in, whatever the size of these fields,
    // so one is forced at the end of each.
    m_newData.openPassword[sizeof m_newData.openPassword - 1] = '\0';
    m_newData.permsPassword[sizeof m_newData.permsPassword - 1] = '\0';
    m_hasNewData = true;
    m_removeSecurity = false;
}

void DocumentSecurity::FillWriteOptions(pdf_write_options& options, int* minimumVersion) const
{
    *minimumVersion = 0;
    options.permissions = -1;
    options.opwd_utf8[0] = '\0';
    options.upwd_utf8[0] = '\0';
    if (m_removeSecurity) {
        options.do_encrypt = PDF_ENCRYPT_NONE;
        return;
    }
    if (!m_hasNewData) {
        // With nothing staged, the document's own encryption is carried over, until a save has
        // replaced or removed it.
        options.do_encrypt = m_encrypted && m_keepOwnEncryption ? PDF_ENCRYPT_KEEP : PDF_ENCRYPT_NONE;
        return;
    }
    const host::StdSecurityData& data = m_newData;
    if (data.keyLength == 5) {
        options.do_encrypt = PDF_ENCRYPT_RC4_40;
        *minimumVersion = 11;
    } else if (data.keyLength == 16 && data.cipher == host::kStdCipherRC4) {
        options.do_encrypt = PDF_ENCRYPT_RC4_128;
        *minimumVersion = 14;
    } else if (data.keyLength == 16) {
        // Reached by 16-byte keys with any cipher but RC4, so the default cipher means AES here.
        // The minimum of 16 makes SaveDocument raise a lower version, such as 14, to 16.
        options.do_encrypt = PDF_ENCRYPT_AES_128;
        *minimumVersion = 16;
    } else {
        options.do_encrypt = PDF_ENCRYPT_AES_256;
        *minimumVersion = 17;
    }
    // The engine adds the bits the format requires to be set.
    options.permissions = static_cast<int>(data.permissions & kPdfPermissionBits);
    if (data.hasOpenPassword != 0)
        CopyPassword(options.upwd_utf8, data.openPassword);
    // An empty permissions password counts as none. The random one is not kept, so two calls for
    // the same record give different owner passwords.
    if (data.hasPermsPassword != 0 && data.permsPassword[0] != '\0')
        CopyPassword(options.opwd_utf8, data.permsPassword);
    else
        CopyPassword(options.opwd_utf8, RandomPassword().c_str());
}

void DocumentSecurity::Saved()
{
    // Tested before the flags are cleared: a later save with nothing staged must not choose
    // PDF_ENCRYPT_KEEP and bring the replaced or removed encryption back.
    if (m_hasNewData || m_removeSecurity)
        m_keepOwnEncryption = false;
    m_hasNewData = false;
    m_removeSecurity = false;
}

}  // namespace pdfhost
