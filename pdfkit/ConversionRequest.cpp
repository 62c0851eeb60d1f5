#include "ConversionRequest.h"

#include <cstring>

#include "AcrobatDoc.h"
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
    HOST_DURING
        host::AcroView::EnumToPDFConverters(WrapConversionEnumProc(&ConverterExtensionsEnumProc), &list);
    HOST_HANDLER
    HOST_END_HANDLER
    return true;
}

bool ImportConverterEnumProc(const host::AVConversionHandlerRecord* handler, void* client)
{
    CConversionRequest* request = static_cast<CConversionRequest*>(client);
    if (handler == nullptr || handler->canConvert == 0 || request == nullptr)
        return true;
    request->m_bDone = false;
    bool goOn = true;
    host::ASPath path{};
    host::PDDoc doc{};
    HOST_DURING
        if (HandlerMatches(handler, *request)) {
            goOn = false;
            path = PathOfRequest(*request);
            if (!host::IsNull(path)) {
                host::AVConversionStatus status;
                status.size = sizeof status;
                const int32_t result =
                    host::AcroView::ConvertToPDF(handler, host::ASCab{}, 0, path, host::ASFileSys{}, &doc, &status);
                host::ASPath released = path;
                path = host::ASPath{};
                host::AcroSupport::ReleasePath(host::ASFileSys{}, released);
                if (result == host::kConversionSuccess) {
                    request->m_pDocument->Attach(doc, false);
                    doc = host::PDDoc{};
                    request->m_bDone = request->m_pDocument->HasDocument();
                } else if (!host::IsNull(doc)) {
                    host::PDDoc failed = doc;
                    doc = host::PDDoc{};
                    host::PDModel::DocClose(failed);
                }
            }
        }
    HOST_HANDLER
        goOn = false;
        request->m_bDone = false;
    HOST_END_HANDLER
    if (!host::IsNull(path) || !host::IsNull(doc)) {
        HOST_DURING
            if (!host::IsNull(path))
                host::AcroSupport::ReleasePath(host::ASFileSys{}, path);
            if (!host::IsNull(doc))
                host::PDModel::DocClose(doc);
        HOST_HANDLER
        HOST_END_HANDLER
    }
    return goOn;
}

bool ExportConverterEnumProc(const host::AVConversionHandlerRecord* handler, void* client)
{
    CConversionRequest* request = static_cast<CConversionRequest*>(client);
    if (handler == nullptr || handler->canConvert == 0 || request == nullptr)
        return true;
    request->m_bDone = false;
    bool goOn = true;
    host::ASPath path{};
    HOST_DURING
        if (HandlerMatches(handler, *request)) {
            goOn = false;
            path = PathOfRequest(*request);
            if (!host::IsNull(path)) {
                host::AVConversionStatus status;
                status.size = sizeof status;
                const int32_t result = host::AcroView::ConvertFromPDF(handler, host::ASCab{}, 0,
                                                                      request->m_pDocument->GetPDDoc(), path,
                                                                      host::ASFileSys{}, &status);
                request->m_bDone = result == host::kConversionSuccess;
            }
        }
    HOST_HANDLER
        goOn = false;
        request->m_bDone = false;
    HOST_END_HANDLER
    if (!host::IsNull(path)) {
        HOST_DURING
            host::AcroSupport::ReleasePath(host::ASFileSys{}, path);
        HOST_HANDLER
        HOST_END_HANDLER
    }
    return goOn;
}
