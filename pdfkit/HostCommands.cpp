#include "HostCommands.h"

#include <cstdint>
#include <cstring>

#include "AcrobatDoc.h"
#include "HostText.h"
#include "PathText.h"
#include "host/Host.h"

namespace {

// A copy of the text in host memory, which a cabinet takes over.
char* HostCopy(const CString& text)
{
    const size_t size = static_cast<size_t>(text.GetLength()) + 2;
    char* copy = static_cast<char*>(host::AcroSupport::MemAlloc(size));
    if (copy == nullptr)
        host::Core::RaiseError(host::kErrNoMemory);
    std::memset(copy, 0, size);
    std::memcpy(copy, text.GetString(), static_cast<size_t>(text.GetLength()));
    return copy;
}

}  // namespace

uint16_t SetCommandInputsForDocument(host::AVCommand command, host::PDDoc document, LPCSTR path)
{
    const CString baseName = GetFileNameWithoutExtension(path != nullptr ? path : "");
    const CString extension = GetFileExtension(path != nullptr ? path : "");
    uint16_t status = host::kCommandInError;
    host::ASCab inputs{};
    host::ASText baseText{};
    char* baseCopy = nullptr;
    char* extensionCopy = nullptr;
    HOST_DURING
        baseText = HostTextToASText(baseName);
        baseCopy = HostCopy(baseName);
        extensionCopy = HostCopy(extension);
        inputs = host::ASExtra::CabNew();
        // Each value passes to the cabinet as it is put.
        host::ASExtra::CabPutString(inputs, "BaseFileName", baseCopy);
        baseCopy = nullptr;
        host::ASExtra::CabPutString(inputs, "OrigExtension", extensionCopy);
        extensionCopy = nullptr;
        host::ASExtra::CabPutText(inputs, "BaseFileNameASText", baseText);
        baseText = host::ASText{};
        host::ASExtra::CabPutPointer(inputs, "PDDoc", "PDDoc",
                                     reinterpret_cast<void*>(static_cast<uintptr_t>(document)), nullptr);
        status = static_cast<uint16_t>(host::AcroView::CommandSetInputs(command, inputs));
    HOST_HANDLER
        status = host::kCommandInError;
    HOST_END_HANDLER
    HOST_DURING
        if (!host::IsNull(inputs))
            host::ASExtra::CabDestroy(inputs);
        if (!host::IsNull(baseText))
            host::ASExtra::TextDestroy(baseText);
    HOST_HANDLER
    HOST_END_HANDLER
    if (baseCopy != nullptr)
        host::AcroSupport::MemFree(baseCopy);
    if (extensionCopy != nullptr)
        host::AcroSupport::MemFree(extensionCopy);
    return status;
}

uint16_t RunJavaScriptOnDocument(CAcrobatDoc& document, LPCSTR code)
{
    uint16_t status = host::kCommandInError;
    host::AVCommand command{};
    host::ASCab config{};
    host::ASCab params{};
    HOST_DURING
        command = host::AcroView::CommandNew(host::Core::AtomFromText("JavaScript"));
        if (!host::IsNull(command)) {
            config = host::ASExtra::CabNew();
            host::ASExtra::CabPutInt(config, "UIPolicy", host::kUIPolicySilent);
            host::AcroView::CommandSetConfig(command, config);
            host::ASCab usedConfig = config;
            config = host::ASCab{};
            host::ASExtra::CabDestroy(usedConfig);

            params = host::ASExtra::CabNew();
            host::ASExtra::CabPutText(params, "ScriptCode", HostTextToASText(code != nullptr ? code : ""));
            host::ASExtra::CabPutText(params, "ScriptName", HostTextToASText(""));
            host::AcroView::CommandSetParams(command, params);
            SetCommandInputsForDocument(command, document.GetPDDoc(), document.GetFilePath());
            status = static_cast<uint16_t>(host::AcroView::CommandRun(command));
        }
    HOST_HANDLER
        status = host::kCommandInError;
    HOST_END_HANDLER
    HOST_DURING
        if (!host::IsNull(config))
            host::ASExtra::CabDestroy(config);
        if (!host::IsNull(params))
            host::ASExtra::CabDestroy(params);
        if (!host::IsNull(command))
            host::AcroView::CommandRelease(command);
    HOST_HANDLER
    HOST_END_HANDLER
    return status;
}
