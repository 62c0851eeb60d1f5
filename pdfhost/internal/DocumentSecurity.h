// A document's security: how it was opened (encrypted or not, as owner or
// user, its permissions), what the permission requests answer, and the new
// "Standard" password security the next save applies.
//
// Permission requests (PDModel DocPermRequest) take an object (document 1,
// page 2, form 7) and an operation. Everything is granted on a document that
// is not encrypted or was opened with its owner password; otherwise the
// operation is judged by the permission bits (/P) of its security handler:
//     4   modify (forms: modify or fill in)     bit 4 (0x8); forms 0x8 or 0x100
//     5   copy or extract content               bit 5 (0x10)
//     19  save changes                          bit 4 (0x8)
//     21  extract pages into another document   bit 5 (0x10) or bit 11 (0x400)
// Any other operation is refused unless every one of those bits is set.
//
// New security: DocSetNewSecurityHandler names the handler ("Standard"; the
// null atom or "None" asks the next save to write no encryption);
// DocNewSecurityData hands out a record the document keeps until it closes;
// DocSetNewSecurityData copies a filled record. The cipher follows the key
// length and the record's cipher field: 5 bytes RC4 40-bit; 16 bytes AES
// 128-bit (RC4 128-bit with kStdCipherRC4); 32 bytes AES 256-bit. The
// permission word keeps the host's bit layout; bits 0x4 0x8 0x10 0x20 0x100
// 0x200 0x400 0x800 become the same PDF permission bits. Without a
// permissions password the owner password is a random one nobody knows, so
// the permissions hold for everyone who opens the file. One save applies
// the new security; afterwards the document is written unencrypted until
// new security is set again. A document opened encrypted keeps its own
// encryption on saves until then.
#pragma once

#include "host/Records.h"

#include <cstdint>
#include <list>
#include <string>

#include <mupdf/pdf.h>

namespace pdfhost {

class DocumentSecurity {
public:
    // Records how the document was opened: engine authentication result
    // (bit 1 none needed, 2 user, 4 owner) and its /P value.
    void SetOpened(bool encrypted, int authentication, int32_t permissions);
    bool IsEncrypted() const { return m_encrypted; }
    bool IsOwner() const { return !m_encrypted || (m_authentication & 4) != 0; }
    int32_t Permissions() const { return m_permissions; }

    // Whether the request is granted (0 answered to the plug-in).
    bool Permits(int32_t object, int32_t operation) const;

    // New security. handler: "Standard", or "" / "None" for none.
    // Raises kErrBadParameter for another handler name.
    void SetNewHandler(const std::string& handler);
    const std::string& NewHandler() const { return m_handler; }
    // A record preset for the handler (size, key length 16, cipher chosen by
    // the host), owned here; null when no handler is set.
    host::StdSecurityData* NewData();
    // Copies the record; raises kErrBadParameter for a wrong size, a key
    // length other than 5, 16 or 32, or RC4 with 32 bytes.
    void SetNewData(const host::StdSecurityData& data);
    bool HasNewSecurity() const { return m_hasNewData || m_removeSecurity; }

    // The encryption fields of the save options: new security when set,
    // the document's own encryption when it was opened encrypted and not
    // changed since, none otherwise. The PDF version the cipher needs
    // (x10, 0 for none) goes to *minimumVersion.
    void FillWriteOptions(pdf_write_options& options, int* minimumVersion) const;
    // A save applied what FillWriteOptions gave.
    void Saved();

    // The password the document was opened with (empty when none).
    const std::string& OpenPassword() const { return m_openPassword; }
    void SetOpenPassword(std::string password) { m_openPassword = std::move(password); }

private:
    bool m_encrypted = false;
    int m_authentication = 0;
    int32_t m_permissions = -1;
    std::string m_openPassword;
    bool m_keepOwnEncryption = true;

    std::string m_handler;
    bool m_removeSecurity = false;
    bool m_hasNewData = false;
    host::StdSecurityData m_newData;
    std::list<host::StdSecurityData> m_records;
};

}  // namespace pdfhost
