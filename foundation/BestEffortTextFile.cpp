/*
 * Gathers text in memory, writes it in blocks to a temporary file and publishes that file under
 * the wanted name at Close. A device or pipe at the name is instead opened directly and written
 * without the buffer. The first write error is kept in m_strFailure rather than thrown on; later
 * writes then do nothing and Close returns false. The CRunFiles given to Open is kept by pointer
 * and must outlive the Close that publishes.
 */
#include "BestEffortTextFile.h"

#include <sys/stat.h>

#include "mfc/Exception.h"
#include "mfc/FileException.h"
#include "win32/FileApi.h"

// Closing publishes the text written so far, so a caller that does not want it must call Discard
// first.
CBestEffortTextFile::~CBestEffortTextFile()
{
    Close();
}

bool CBestEffortTextFile::Open(CRunFiles& files, LPCSTR path, const CNewFileRule& rule)
{
    Close();
    m_pFiles = &files;
    m_rule = rule;
    m_strPath = path != nullptr ? path : "";
    m_strTemporaryPath.Empty();
    m_strFailure.Empty();
    m_bHoldBack = false;
    m_pending.clear();
    CString name = m_strPath;
    if (!files.TakeName(name, rule.numbering, rule.bReplace, m_strFailure,
                        rule.own.IsEmpty() ? nullptr : rule.own.GetString()))
        return false;
    CFileException error;
    struct stat status {};
    // lstat looks at the name itself, so a link to a device goes through the temporary file like a
    // regular file.
    if (::lstat(win32::NativePath(name).c_str(), &status) == 0 &&
        (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) || S_ISFIFO(status.st_mode))) {
        // A device or a pipe (not a link) the writer may replace takes the
        // text in place.
        m_strPath = name;
        m_bOpen = m_file.Open(name, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone | CFile::typeText,
                              &error) != FALSE;
        if (!m_bOpen)
            Fail(&error);
        return m_bOpen;
    }
    CString temporary;
    if (!CreateTemporaryBeside(name, temporary, m_strFailure))
        return false;
    m_strTemporaryPath = temporary;
    m_bOpen = m_file.Open(temporary, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone | CFile::typeText,
                          &error) != FALSE;
    if (!m_bOpen) {
        Fail(&error);
        DeleteFileA(temporary);
        m_strTemporaryPath.Empty();
        return false;
    }
    m_bHoldBack = true;
    return true;
}

void CBestEffortTextFile::Discard()
{
    if (!m_bOpen || m_strTemporaryPath.IsEmpty())
        return;
    // With m_bOpen false, a later Close returns early and publishes nothing. A device or pipe
    // written in place never gets here, as it has no temporary path.
    m_bOpen = false;
    m_pending.clear();
    m_file.Abort();
    DeleteFileA(m_strTemporaryPath);
    m_strTemporaryPath.Empty();
}

namespace {

const size_t kHeldBackBytes = 64 * 1024;

}  // namespace

void CBestEffortTextFile::Write(LPCSTR text)
{
    if (!m_bOpen || !m_strFailure.IsEmpty())
        return;
    if (m_bHoldBack && text != nullptr) {
        m_pending += text;
        // A text is not split at the limit: 65,000 bytes held plus 1,000 more make 66,000, over
        // 65,536, and go out in one write.
        if (m_pending.size() >= kHeldBackBytes)
            WritePending();
        return;
    }
    try {
        m_file.WriteString(text);
    } catch (CException* error) {
        Fail(error);
        error->Delete();
    }
}

void CBestEffortTextFile::WritePending()
{
    if (m_pending.empty() || !m_strFailure.IsEmpty())
        return;
    try {
        m_file.Write(m_pending.data(), static_cast<UINT>(m_pending.size()));
    } catch (CException* error) {
        Fail(error);
        error->Delete();
    }
    // The bytes are dropped after a failed write too; the recorded failure keeps a file with that
    // gap from being published.
    m_pending.clear();
}

void CBestEffortTextFile::Flush()
{
    if (!m_bOpen || !m_strFailure.IsEmpty())
        return;
    WritePending();
    try {
        m_file.Flush();
    } catch (CException* error) {
        Fail(error);
        error->Delete();
    }
}

bool CBestEffortTextFile::Close()
{
    if (!m_bOpen)
        return false;
    WritePending();
    m_pending.clear();
    m_bOpen = false;
    // The file is closed before the failure is tested, so an error that shows only on closing also
    // stops publication.
    try {
        m_file.Close();
    } catch (CException* error) {
        Fail(error);
        error->Delete();
    }
    if (!m_strTemporaryPath.IsEmpty()) {
        const CString temporary = m_strTemporaryPath;
        m_strTemporaryPath.Empty();
        CString failure;
        if (m_strFailure.IsEmpty() && PublishTemporaryFile(*m_pFiles, temporary, m_strPath, m_rule, failure))
            return true;
        if (m_strFailure.IsEmpty())
            m_strFailure = failure;
        m_file.Abort();
        DeleteFileA(temporary);
        return false;
    }
    if (m_strFailure.IsEmpty())
        return true;
    m_file.Abort();
    const DWORD attributes = GetFileAttributesA(m_strPath);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DEVICE) == 0)
        DeleteFileA(m_strPath);
    return false;
}

// Leaves the exception undeleted: Open passes one from its stack, while the catch blocks delete
// theirs after the call.
void CBestEffortTextFile::Fail(CException* error)
{
    if (!m_strFailure.IsEmpty())
        return;
    char reason[512] = "";
    if (error == nullptr || !error->GetErrorMessage(reason, sizeof reason) || reason[0] == '\0')
        m_strFailure = m_strPath + ": the file cannot be written";
    else
        m_strFailure = reason;
    // The reader knows the file by its own name, not the temporary one.
    if (!m_strTemporaryPath.IsEmpty())
        m_strFailure.Replace(m_strTemporaryPath, m_strPath);
}
