/*
 * Prepares host batch commands for a document and runs the "JavaScript" one.
 * RunJavaScriptOnDocument makes the command, gives it its configuration, its parameters and,
 * through SetCommandInputsForDocument, its inputs, and only then runs it. Values travel in
 * cabinets, and holders own whatever has not been handed over yet. Each function works in a host
 * frame and begins with the error status, so a host error cuts the steps short and leaves that
 * status standing.
 */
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
    // The two extra bytes stay zero and end the text: "abc" takes 5 bytes.
    const size_t size = static_cast<size_t>(text.GetLength()) + 2;
    char* copy = static_cast<char*>(host::AcroSupport::MemAlloc(size));
    // Raising leaves the function, so the null pointer is never written to; callers need a frame
    // around them.
    if (copy == nullptr)
        host::Core::RaiseError(host::kErrNoMemory);
    std::memset(copy, 0, size);
    std::memcpy(copy, text.GetString(), static_cast<size_t>(text.GetLength()));
    return copy;
}

}  // namespace

uint16_t SetCommandInputsForDocument(host::AVCommand command, host::PDDoc document, LPCSTR path, host::AVDoc view)
{
    const CString baseName = GetFileNameWithoutExtension(path != nullptr ? path : "");
    const CString extension = GetFileExtension(path != nullptr ? path : "");
    uint16_t status = host::kCommandInError;
    // A host error leaves the command error status, which tells the caller.
    host::RunInFrame([&] {
        // Everything that can fail for lack of memory is made before the first value is put. Until
        // Detach the holders own the texts, so an error on the way does not leak them.
        host::TextHolder baseText(HostTextToASText(baseName));
        host::MemHolder baseCopy(HostCopy(baseName));
        host::MemHolder extensionCopy(HostCopy(extension));
        host::CabHolder inputs(host::ASExtra::CabNew());
        // Each value passes to the cabinet as it is put; the command copies
        // the cabinet.
        host::ASExtra::CabPutString(inputs.Get(), "BaseFileName", baseCopy.Detach());
        host::ASExtra::CabPutString(inputs.Get(), "OrigExtension", extensionCopy.Detach());
        host::ASExtra::CabPutText(inputs.Get(), "BaseFileNameASText", baseText.Detach());
        // The handle's own value is stored as the pointer, not the address of the parameter, so
        // nothing in the cabinet refers to this call's stack.
        host::ASExtra::CabPutPointer(inputs.Get(), "PDDoc", "PDDoc",
                                     reinterpret_cast<void*>(static_cast<uintptr_t>(document)), nullptr);
        if (!host::IsNull(view))
            host::ASExtra::CabPutPointer(inputs.Get(), "AVDoc", "AVDoc",
                                         reinterpret_cast<void*>(static_cast<uintptr_t>(view)), nullptr);
        status = static_cast<uint16_t>(host::AcroView::CommandSetInputs(command, inputs.Get()));
    });
    return status;
}

uint16_t RunJavaScriptOnDocument(CAcrobatDoc& document, LPCSTR code, CString* failure)
{
    uint16_t status = host::kCommandInError;
    // Tells a host without the command apart from a command that ended in error, since both leave
    // the same status.
    bool made = false;
    // A host error leaves the command error status, which tells the caller.
    const host::FrameResult ran = host::RunInFrame([&] {
        host::CommandHolder command(host::AcroView::CommandNew(host::Core::AtomFromText("JavaScript")));
        if (command.IsNull())
            return;
        made = true;
        // The command copies the cabinets it is given.
        host::CabHolder config(host::ASExtra::CabNew());
        host::ASExtra::CabPutInt(config.Get(), "UIPolicy", host::kUIPolicySilent);
        host::AcroView::CommandSetConfig(command.Get(), config.Get());
        config.Release();

        host::CabHolder params(host::ASExtra::CabNew());
        // A null code runs as an empty script.
        host::ASExtra::CabPutText(params.Get(), "ScriptCode", HostTextToASText(code != nullptr ? code : ""));
        host::ASExtra::CabPutText(params.Get(), "ScriptName", HostTextToASText(""));
        host::AcroView::CommandSetParams(command.Get(), params.Get());
        // No view is passed, so these inputs carry no "AVDoc" entry.
        SetCommandInputsForDocument(command.Get(), document.GetPDDoc(), document.GetFilePath());
        status = static_cast<uint16_t>(host::AcroView::CommandRun(command.Get()));
    });
    // After success *failure is left as it was; the caller should not read it then.
    if (failure == nullptr || status == host::kCommandDone)
        return status;
    // Asked before made, because an error raised while creating the command also leaves made false
    // and would be told as a missing command.
    if (ran.Failed()) {
        *failure = ran.Text();
    } else if (!made) {
        *failure = "the host has no \"JavaScript\" command";
    } else if (status == host::kCommandCancelled) {
        *failure = "the script was cancelled";
    } else {
        // Here the command ran without raising, so the reason is read from the host's current
        // error, with a fixed text when there is none.
        GetHostErrorText(*failure);
        if (failure->IsEmpty())
            *failure = "the script ended in error";
    }
    return status;
}
