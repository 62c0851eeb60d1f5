// CAcrobatDoc: writing the document's embedded files into a folder.
#include "AcrobatDoc.h"

#include <vector>

#include "CancelStatus.h"
#include "EmbeddedFileInfo.h"
#include "EmbeddedFileObjects.h"
#include "RunFiles.h"
#include "host/Host.h"

namespace {

namespace Cos = host::Cos;

// A file the host cannot read is left out; the others go on, and the
// document's error list tells which one and why.
void AddExtractionError(CAcrobatDoc& doc, const CEmbeddedFileInfo& record, uint32_t nObjectNumber,
                        const host::FrameResult& result)
{
    CString text;
    if (!record.m_strFileName.IsEmpty())
        text.Format("The embedded file \"%s\" cannot be extracted: %s", record.m_strFileName.GetString(),
                    result.Text());
    else if (nObjectNumber != 0)
        text.Format("The embedded file of object %u cannot be extracted: %s", nObjectNumber, result.Text());
    else
        text.Format("An embedded file cannot be extracted: %s", result.Text());
    doc.AddError(text);
}

// Moves what the extraction could not write into the document's list.
void TakeWriteErrors(CAcrobatDoc& doc)
{
    CStringArray errors;
    TakePendingExtractionErrors(errors);
    for (INT_PTR i = 0; i < errors.GetSize(); ++i)
        doc.AddError(errors[i]);
}

// Asks the host's cancel procedure; the user's cancel is raised.
void PollCancel()
{
    void* client = nullptr;
    host::HostCancelProc cancel = host::AcroView::AppCancelProc(&client);
    if (cancel != nullptr && cancel(client))
        RaiseCanceledByUser();
}

}  // namespace

bool CAcrobatDoc::ExtractEmbeddedFileByNumber(CRunFiles& files, uint32_t nObjectNumber, LPCSTR folder, bool bUnique, bool bRecurse,
                                              CEmbeddedFileInfo& record)
{
    if (!HasDocument())
        return false;
    bool ok = false;
    const host::FrameResult result = host::RunInFrame([&] {
        host::CosObj object = Cos::CosDocObjByNumber(GetCosDoc(), static_cast<int32_t>(nObjectNumber));
        if (Cos::ObjType(object) != host::kCosNull)
            ok = ExtractEmbeddedFileFromObject(files, object, folder, bUnique, bRecurse, record);
    });
    TakeWriteErrors(*this);
    if (result.Failed() && IsCanceledByUser(result.Code()))
        RaiseCanceledByUser();
    if (result.Failed())
        AddExtractionError(*this, record, nObjectNumber, result);
    return result.Succeeded() && ok;
}

bool CAcrobatDoc::ExtractEmbeddedFiles(CRunFiles& files, LPCSTR folder, bool bRecurse, const CDWordArray& objectNumbers,
                                       CArray<CEmbeddedFileInfo>& out)
{
    if (!HasDocument())
        return false;
    out.RemoveAll();
    const host::FrameResult result = host::RunInFrame([&] {
        if (objectNumbers.GetSize() > 0) {
            for (INT_PTR i = 0; i < objectNumbers.GetSize(); ++i) {
                PollCancel();
                CEmbeddedFileInfo record;
                bool ok = false;
                const host::FrameResult extracted = host::RunInFrame(
                    [&] { ok = ExtractEmbeddedFileByNumber(files, objectNumbers[i], folder, true, bRecurse, record); });
                if (extracted.Failed()) {
                    if (!record.m_strName.IsEmpty())
                        out.Add(record);
                    host::Core::RaiseError(extracted.Code());
                }
                if (ok)
                    out.Add(record);
            }
        } else {
            // Every file of the listing, visited through its object: a file
            // specification written directly into the name tree has no
            // object number to be found by.
            std::vector<host::CosObj> objects;
            std::vector<host::CosObj> annotations;
            CollectEmbeddedFileObjects(*this, objects, annotations);
            objects.insert(objects.end(), annotations.begin(), annotations.end());
            files.ExpectNames(static_cast<int>(objects.size()));
            for (const host::CosObj& object : objects) {
                PollCancel();
                CEmbeddedFileInfo record;
                bool ok = false;
                const host::FrameResult extracted = host::RunInFrame(
                    [&] { ok = ExtractEmbeddedFileFromObject(files, object, folder, true, bRecurse, record); });
                TakeWriteErrors(*this);
                // The user's cancel ends the whole extraction, not one file;
                // a file written before it (its nested files cut short) is
                // still in the list.
                if (extracted.Failed() && IsCanceledByUser(extracted.Code())) {
                    if (!record.m_strName.IsEmpty())
                        out.Add(record);
                    RaiseCanceledByUser();
                }
                if (extracted.Failed())
                    AddExtractionError(*this, record, 0, extracted);
                else if (ok)
                    out.Add(record);
            }
        }
        RenamePropertiesBySchema(out);
    });
    if (result.Failed() && IsCanceledByUser(result.Code()))
        RaiseCanceledByUser();
    return result.Succeeded();
}

bool CAcrobatDoc::ExtractChildEmbeddedFiles(CRunFiles& files, LPCSTR folder, bool bRecurse, CArray<CEmbeddedFileInfo>& out)
{
    const CDWordArray none;
    return ExtractEmbeddedFiles(files, folder, bRecurse, none, out);
}
