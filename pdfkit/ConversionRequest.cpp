#include "ConversionRequest.h"

#include <cstring>

#include "AcrobatDoc.h"
#include "HostText.h"
#include "host/Host.h"

namespace {

host::ASPath PathOfRequest(const CConversionRequest& request)
{
    return host::AcroSupport::PathFromText(host::ASFileSys{}, host::Core::AtomFromText("Cstring"), request.m_strPath,
                                           host::ASPath{});
}

// Whether the handler is the one the request asks for: by unique name when
// the request names one, else by extension.
bool HandlerMatches(const host::AVConversionHandlerRecord* handler, const CConversionRequest& request)
{
    if (!request.m_strConverterName.IsEmpty())
        return request.m_strConverterName.CompareNoCase(handler->uniqueId) == 0;
    CStringArray extensions;
    if (!CollectConverterExtensions(handler, extensions))
        return false;
    for (INT_PTR i = 0; i < extensions.GetSize(); ++i)
        if (extensions[i].CompareNoCase(request.m_strExtension) == 0)
            return true;
    return false;
}

// The request when the handler is the one it asks for (with m_bDone
// cleared), else null: the walk goes on to the next handler.
CConversionRequest* RequestMatching(const host::AVConversionHandlerRecord* handler, void* client)
{
    CConversionRequest* request = static_cast<CConversionRequest*>(client);
    if (handler == nullptr || handler->canConvert == 0 || request == nullptr)
        return nullptr;
    request->m_bDone = false;
    return HandlerMatches(handler, *request) ? request : nullptr;
}

bool ConverterExtensionsEnumProc(const host::AVConversionHandlerRecord* handler, void* client)
{
    CStringArray* list = static_cast<CStringArray*>(client);
    if (handler == nullptr || handler->canConvert == 0 || list == nullptr)
        return true;
    CStringArray extensions;
    CollectConverterExtensions(handler, extensions);
    list->Append(extensions);
    return true;
}

// The handler's report during a conversion: an error it reports is the
// request's failure reason (the converter names the file and why, such as
// an image over the memory budget).
void RecordConversionReport(int32_t reportType, host::ASErrorCode, host::ASText message, void* client)
{
    CConversionRequest* request = static_cast<CConversionRequest*>(client);
    if (request == nullptr || reportType < 2)
        return;
    const char* text = ASTextToHostText(message);
    if (text != nullptr && *text != '\0')
        request->m_strFailure = text;
}

// Runs one conversion of the request's file by the handler, when it is the
// one asked for; convert gets the file's path and a status record and says
// whether the request is done. A conversion that raised is not done; the walk
// ends at the matching handler either way.
template <typename Convert>
bool RunConversion(const host::AVConversionHandlerRecord* handler, void* client, Convert convert)
{
    CConversionRequest* request = RequestMatching(handler, client);
    if (request == nullptr)
        return true;
    const host::FrameResult converted = host::RunInFrame([&] {
        host::PathHolder path(PathOfRequest(*request));
        if (path.IsNull())
            return;
        host::AVConversionStatus status;
        status.size = sizeof status;
        status.report = reinterpret_cast<host::AVConversionReportProc>(host::Core::WrapCallback(
            reinterpret_cast<host::HostProc>(&RecordConversionReport), host::GetExtensionId()));
        status.reportClient = request;
        request->m_strFailure.Empty();
        request->m_bDone = convert(*request, path.Get(), status);
    });
    if (converted.Failed())
        request->m_bDone = false;
    return false;
}

}  // namespace

host::AVConversionEnumProc WrapConversionEnumProc(host::AVConversionEnumProc proc)
{
    return reinterpret_cast<host::AVConversionEnumProc>(
        host::Core::WrapCallback(reinterpret_cast<host::HostProc>(proc), host::GetExtensionId()));
}

bool CollectConverterExtensions(const host::AVConversionHandlerRecord* handler, CStringArray& list)
{
    if (handler != nullptr && handler->fileDescs != nullptr) {
        for (uint16_t i = 0; i < handler->fileDescCount; ++i) {
            const host::AVFileDescRecord& desc = handler->fileDescs[i];
            CString extension(desc.extension, static_cast<int>(strnlen(desc.extension, sizeof desc.extension)));
            if (!extension.IsEmpty())
                list.Add(extension);
        }
    }
    return list.GetSize() > 0;
}

bool CollectConvertibleExtensions(CStringArray& list)
{
    list.RemoveAll();
    // A failing handler ends the walk; the extensions gathered so far are the answer.
    host::RunInFrame(
        [&] { host::AcroView::EnumToPDFConverters(WrapConversionEnumProc(&ConverterExtensionsEnumProc), &list); });
    return true;
}

bool ImportConverterEnumProc(const host::AVConversionHandlerRecord* handler, void* client)
{
    return RunConversion(handler, client,
                         [&](CConversionRequest& request, host::ASPath path, host::AVConversionStatus& status) {
                             host::DocHolder doc;
                             const int32_t result = host::AcroView::ConvertToPDF(
                                 handler, host::ASCab{}, 0, path, host::ASFileSys{}, doc.Receive(), &status);
                             if (result != host::kConversionSuccess)
                                 return false;
                             request.m_pDocument->Attach(doc.Detach(), DocOwnership::Adopt);
                             return request.m_pDocument->HasDocument();
                         });
}

bool ExportConverterEnumProc(const host::AVConversionHandlerRecord* handler, void* client)
{
    return RunConversion(handler, client,
                         [&](CConversionRequest& request, host::ASPath path, host::AVConversionStatus& status) {
                             return host::AcroView::ConvertFromPDF(handler, host::ASCab{}, 0,
                                                                   request.m_pDocument->GetPDDoc(), path,
                                                                   host::ASFileSys{}, &status) ==
                                    host::kConversionSuccess;
                         });
}
