/*
 * Gathers one attachment's properties while a message is read, then turns them into a file or into
 * the files of an embedded message. ApplyProperty fills the names, path and data; Extract hands
 * over to the embedded message, reports why nothing can be written, or goes on to SaveData. The
 * reason fields must be filled before Extract runs, since it picks its outcome from them. Copies
 * get an embedded message of their own.
 */
#include "MSGFileAttachment.h"

#include <string>

#include "LongPathFiles.h"
#include "MSGFile.h"
#include "MSGProperty.h"
#include "internal/MessageText.h"

namespace {

const int kMaxAttachmentNameLength = 239;

// The text after the last separator of a name that may carry a path.
CStringW LastPathPart(const CStringW& name)
{
    // Scans back from the end for either slash: "docs/in\a.txt" gives "a.txt", a name ending in a
    // separator gives an empty text.
    int start = name.GetLength();
    while (start > 0 && name[start - 1] != u'/' && name[start - 1] != u'\\')
        --start;
    return name.Mid(start);
}

}  // namespace

CMSGFileAttachment::CMSGFileAttachment() = default;

// The header only forward-declares CMSGFile, so the destructor and the moves are defaulted here,
// where unique_ptr sees the complete type it must delete.
CMSGFileAttachment::~CMSGFileAttachment() = default;

CMSGFileAttachment::CMSGFileAttachment(const CMSGFileAttachment& other)
    : m_strShortName(other.m_strShortName),
      m_strLongName(other.m_strLongName),
      m_strPathName(other.m_strPathName),
      m_bHasDataStream(other.m_bHasDataStream),
      m_strDataProblem(other.m_strDataProblem),
      m_strNotReadReason(other.m_strNotReadReason),
      m_nAttachMethod(other.m_nAttachMethod)
{
    m_Data.Copy(other.m_Data);
    if (other.m_pEmbeddedMessage)
        m_pEmbeddedMessage = std::make_unique<CMSGFile>(*other.m_pEmbeddedMessage);
}

CMSGFileAttachment::CMSGFileAttachment(CMSGFileAttachment&& other) noexcept = default;

CMSGFileAttachment& CMSGFileAttachment::operator=(CMSGFileAttachment&& other) noexcept = default;

CMSGFileAttachment& CMSGFileAttachment::operator=(const CMSGFileAttachment& other)
{
    if (this != &other) {
        // The deep copy is finished before any member changes, so a failure while copying the
        // embedded message leaves this attachment as it was.
        CMSGFileAttachment copy(other);
        m_strShortName = copy.m_strShortName;
        m_strLongName = copy.m_strLongName;
        m_strPathName = copy.m_strPathName;
        m_Data.Copy(copy.m_Data);
        m_bHasDataStream = copy.m_bHasDataStream;
        m_strDataProblem = copy.m_strDataProblem;
        m_strNotReadReason = copy.m_strNotReadReason;
        m_nAttachMethod = copy.m_nAttachMethod;
        m_pEmbeddedMessage = std::move(copy.m_pEmbeddedMessage);
    }
    return *this;
}

CMSGFile& CMSGFileAttachment::CreateEmbeddedMessage()
{
    if (!m_pEmbeddedMessage)
        m_pEmbeddedMessage = std::make_unique<CMSGFile>();
    return *m_pEmbeddedMessage;
}

bool CMSGFileAttachment::ApplyProperty(const CMSGProperty& property)
{
    switch (property.m_nIdentifier) {
    case 0x3704:
        m_strShortName = property.m_strValue;
        return true;
    case 0x3707:
        m_strLongName = property.m_strValue;
        return true;
    case 0x3701:
        m_Data.Copy(property.m_Value);
        // Set even for zero bytes, so an empty file can be told from an attachment without data.
        m_bHasDataStream = true;
        return true;
    case 0x3708:
        // 0x3708 only fills an empty path while 0x370D overwrites, so the 0x370D path wins
        // whichever of the two arrives first.
        if (m_strPathName.IsEmpty())
            m_strPathName = property.m_strValue;
        return true;
    case 0x370D:
        m_strPathName = property.m_strValue;
        return true;
    case 0x3001:
    case 0x3709:
        return true;
    default:
        return false;
    }
}

void CMSGFileAttachment::Extract(CRunFiles& files, const CStringW& folder, CArray<CStringW>& outputFiles, CStringArray& problems,
                                 CStringArray& failures)
{
    if (m_pEmbeddedMessage) {
        if (!m_pEmbeddedMessage->ExtractInto(files, folder, outputFiles, problems, failures))
            failures.Add(problems.IsEmpty() ? CString("An embedded message is not written.")
                                            : problems[problems.GetUpperBound()]);
        return;
    }
    CStringW name = m_strLongName.IsEmpty() ? m_strShortName : m_strLongName;
    CString shown = name.IsEmpty() ? CString("An attachment") : Narrow(name);
    // Every attachment that is not written is named, with why.
    auto notWritten = [&](const CString& why) {
        problems.Add(shown + ": " + why);
        failures.Add(problems[problems.GetUpperBound()]);
    };
    if (!m_strNotReadReason.IsEmpty()) {
        notWritten(m_strNotReadReason);
        return;
    }
    if (m_nAttachMethod == kAttachOLE) {
        notWritten("an embedded OLE object is not written.");
        return;
    }
    // Tested before the missing stream: an attachment with a read error may also lack the stream
    // flag, and would then be reported as holding no data.
    if (!m_strDataProblem.IsEmpty()) {
        notWritten("its data cannot be read: " + m_strDataProblem);
        return;
    }
    if (!m_bHasDataStream) {
        if (!m_strPathName.IsEmpty())
            notWritten("the attachment refers to the file " + Narrow(m_strPathName) +
                       " outside the message, which is not copied.");
        else
            notWritten("the message holds no data for the attachment.");
        return;
    }
    SaveData(files, folder, outputFiles, problems, failures);
}

bool CMSGFileAttachment::SaveData(CRunFiles& files, const CStringW& folder, CArray<CStringW>& outputFiles, CStringArray& problems,
                                  CStringArray& failures)
{
    // A reference, so the cleaned name replaces the stored one and later calls start from it. With
    // both names empty, the short name becomes "Unknown".
    CStringW& name = m_strLongName.IsEmpty() ? m_strShortName : m_strLongName;
    name = MakeSafeFileName(LastPathPart(name), kMaxAttachmentNameLength);
    CStringW path = folder + name;
    CString error;
    if (!WriteNewFile(files, path, m_Data.GetData(), static_cast<std::size_t>(m_Data.GetSize()), error)) {
        problems.Add(ProblemText(path, error));
        failures.Add(problems[problems.GetUpperBound()]);
        return false;
    }
    outputFiles.Add(path);
    return true;
}
