#include "BatchCommand.h"

#include <cstring>
#include <new>

#include "HostText.h"

#include "host/ASExtra.h"
#include "host/AcroSupport.h"
#include "host/AcroView.h"
#include "host/Core.h"
#include "host/ExceptionFrame.h"

namespace {

// Merge modes of ASExtra CabMergeKeys: replace the target's keys, or keep them.
const int32_t kMergeReplacing = 4;
const int32_t kMergeKeeping = 6;
// The host's busy cursor.
const int32_t kBusyCursorNumber = 1112;

template <class Proc>
Proc Wrapped(Proc proc)
{
    return reinterpret_cast<Proc>(
        host::Core::WrapCallback(reinterpret_cast<host::HostProc>(proc), host::GetExtensionId()));
}

void PutFlag(host::ASCab props, const char* key, bool value)
{
    host::ASExtra::CabPutBool(props, key, value);
}

void PutText(host::ASCab props, const char* key, const CString& value)
{
    host::ASExtra::CabPutText(props, key, HostTextToASText(value));
}

// Puts the kept cursor back and forgets it.
void RestoreCursor(host::ASCab state)
{
    if (host::IsNull(state))
        return;
    void* cursor = host::ASExtra::CabGetPointer(state, "AVCursor", "AVCursor");
    if (cursor == nullptr)
        return;
    host::AcroView::CursorSet(static_cast<host::AVCursor>(reinterpret_cast<uintptr_t>(cursor)));
    host::ASExtra::CabRemove(state, "AVCursor");
}

}  // namespace

CBatchCommand::CBatchCommand() : m_handlerName(host::kNullAtom), m_pHandler(nullptr), m_defaultParams() {}

CBatchCommand::~CBatchCommand()
{
    // Only the base's own release runs here: the derived part is gone.
    CBatchCommand::Release();
}

void CBatchCommand::Release()
{
    host::ASCab defaults = m_defaultParams;
    host::AVCommandHandlerRecord* handler = m_pHandler;
    m_defaultParams = host::ASCab();
    m_pHandler = nullptr;
    if (host::IsNull(defaults) && handler == nullptr)
        return;
    HOST_DURING
        if (!host::IsNull(defaults))
            host::ASExtra::CabDestroy(defaults);
        if (handler != nullptr)
            host::AcroSupport::MemFree(handler);
    HOST_HANDLER
    HOST_END_HANDLER
}

bool CBatchCommand::Terminate()
{
    Release();
    return true;
}

void CBatchCommand::CopyDefaultParams(host::ASCab cab)
{
    if (!host::IsNull(m_defaultParams))
        host::ASExtra::CabMergeKeys(cab, m_defaultParams, kMergeKeeping);
}

void CBatchCommand::GetParams(host::AVCommand command, host::ASCab cab)
{
    HOST_DURING
        host::ASExtra::CabMakeEmpty(cab);
        host::ASCab params = host::AcroView::CommandGetCab(command, "Params", true);
        host::ASExtra::CabMergeKeys(cab, params, kMergeReplacing);
    HOST_HANDLER
        HOST_DURING
            host::ASExtra::CabMakeEmpty(cab);
        HOST_HANDLER
        HOST_END_HANDLER
    HOST_END_HANDLER
}

uint16_t CBatchCommand::SetParams(host::AVCommand command, host::ASCab cab)
{
    uint16_t status = host::kCommandInError;
    host::ASCab copy{};
    HOST_DURING
        copy = host::ASExtra::CabDuplicate(cab);
        if (!ValidateParams(copy)) {
            host::ASExtra::CabDestroy(copy);
            return host::kCommandInError;
        }
        CopyDefaultParams(copy);
        host::ASCab given = copy;
        copy = host::ASCab();
        host::AcroView::CommandPutCab(command, "Params", given);
        host::AcroView::CommandPutCab(command, "ParamsDesc", host::ASCab());
        status = host::kCommandReady;
    HOST_HANDLER
        if (!host::IsNull(copy)) {
            HOST_DURING
                host::ASExtra::CabDestroy(copy);
            HOST_HANDLER
            HOST_END_HANDLER
        }
        status = host::kCommandInError;
    HOST_END_HANDLER
    return status;
}

void CBatchCommand::GetProps(host::AVCommand command, host::ASCab props)
{
    host::ASCab params{};
    host::ASCab description{};
    HOST_DURING
        bool all = host::ASExtra::CabKeyCount(props) == 0;
        auto wanted = [&](const char* key) { return all || host::ASExtra::CabKnown(props, key); };
        if (wanted("GroupTitle"))
            PutText(props, "GroupTitle", m_props.m_strGroupTitle);
        if (wanted("CanBatch"))
            PutFlag(props, "CanBatch", m_props.m_bCanBatch);
        if (wanted("CanDescribeParams"))
            PutFlag(props, "CanDescribeParams", m_props.m_bCanDescribeParams);
        if (wanted("CanShowDialog"))
            PutFlag(props, "CanShowDialog", m_props.m_bCanShowDialog);
        if (wanted("GenericTitle"))
            PutText(props, "GenericTitle", m_props.m_strGenericTitle);
        if (wanted("Title"))
            PutText(props, "Title", m_props.m_strTitle);
        if (wanted("ParamsDesc")) {
            host::ASCab cached = host::AcroView::CommandGetCab(command, "ParamsDesc", false);
            if (!host::IsNull(cached)) {
                host::ASExtra::CabPutCab(props, "ParamsDesc", host::ASExtra::CabDuplicate(cached));
            } else {
                params = host::ASExtra::CabNew();
                host::AcroView::CommandGetParams(command, params);
                description = host::ASExtra::CabNew();
                DescribeParams(params, description);
                host::AcroView::CommandPutCab(command, "ParamsDesc", host::ASExtra::CabDuplicate(description));
                host::ASCab given = description;
                description = host::ASCab();
                host::ASExtra::CabPutCab(props, "ParamsDesc", given);
            }
        }
    HOST_HANDLER
    HOST_END_HANDLER
    HOST_DURING
        if (!host::IsNull(params))
            host::ASExtra::CabDestroy(params);
        if (!host::IsNull(description))
            host::ASExtra::CabDestroy(description);
    HOST_HANDLER
    HOST_END_HANDLER
}

void CBatchCommand::Destroy(host::AVCommand command)
{
    HOST_DURING
        host::ASCab empty = host::ASExtra::CabNew();
        HOST_DURING
            host::AcroView::CommandSetParams(command, empty);
        HOST_HANDLER
        HOST_END_HANDLER
        host::ASExtra::CabDestroy(empty);
    HOST_HANDLER
    HOST_END_HANDLER
}

void CBatchCommand::Created(host::AVCommand)
{
    HOST_DURING
        if (host::IsNull(host::AcroView::GlobalCommandOf(m_handlerName))) {
            host::AVCommand global = host::AcroView::CommandNew(m_handlerName);
            if (!host::IsNull(global))
                host::AcroView::RegisterGlobalCommand(global);
        }
    HOST_HANDLER
    HOST_END_HANDLER
}

uint16_t CBatchCommand::ShowDialog(host::AVCommand command)
{
    uint16_t status = host::kCommandInError;
    host::ASCab params{};
    HOST_DURING
        params = host::ASExtra::CabNew();
        host::AcroView::CommandGetParams(command, params);
        if (ShowParamsDialog(&params) == kParamsDialogAccepted) {
            host::AcroView::CommandSetParams(command, params);
            status = host::kCommandReady;
        } else {
            status = host::kCommandCancelled;
        }
    HOST_HANDLER
        status = host::kCommandInError;
    HOST_END_HANDLER
    if (!host::IsNull(params)) {
        HOST_DURING
            host::ASExtra::CabDestroy(params);
        HOST_HANDLER
        HOST_END_HANDLER
    }
    return status;
}

uint16_t CBatchCommand::Work(host::AVCommand command)
{
    host::ASCab params{};
    host::PDDoc doc{};
    host::HostProgressMonitor* monitor = nullptr;
    host::ASCab state{};
    HOST_DURING
        params = host::AcroView::CommandGetCab(command, "Params", false);
        doc = host::AcroView::CommandDoc(command);
        monitor = host::AcroView::CommandProgressMonitor(command);
        state = host::AcroView::CommandGetCab(command, "CommandState", true);
        if (host::IsNull(doc))
            return host::kCommandInError;
        if (host::AcroView::CommandRunQueryA(command) == 0 && host::AcroView::CommandRunQueryB(command) != 0) {
            host::AVCursor current = host::AcroView::CursorCurrent();
            host::ASExtra::CabPutPointer(state, "AVCursor", "AVCursor",
                                         reinterpret_cast<void*>(static_cast<uintptr_t>(current)), nullptr);
            host::AcroView::CursorSet(host::AcroView::CursorByNumber(kBusyCursorNumber));
        }
    HOST_HANDLER
        return host::kCommandInError;
    HOST_END_HANDLER

    host::ASErrorCode errorBefore = host::kNoError;
    m_strFailure.Empty();
    bool succeeded = false;
    bool raised = false;
    host::ASErrorCode raisedCode = host::kNoError;
    HOST_DURING
        errorBefore = host::Core::CurrentErrorCode();
        succeeded = Execute(command, doc, params, monitor);
    HOST_HANDLER
        raised = true;
        raisedCode = hostErrorCode;
    HOST_END_HANDLER

    uint16_t status = host::kCommandDone;
    HOST_DURING
        if (raised) {
            // The cursor stays for the cancel or reset that follows.
            if (host::AVCommandReportProc report = host::AcroView::CommandReportProc(command))
                report(2, raisedCode, host::ASText(), nullptr, nullptr, command);
            return host::kCommandInError;
        }
        RestoreCursor(state);
        if (!succeeded) {
            // A failed execution is an error of the command (or its cancel),
            // never "finished".
            host::AVCommandCancelProc cancelled = host::AcroView::CommandCancelProc(command);
            status = cancelled != nullptr && cancelled(command) ? host::kCommandCancelled : host::kCommandInError;
            if (status == host::kCommandInError) {
                if (host::AVCommandReportProc report = host::AcroView::CommandReportProc(command)) {
                    host::ASErrorCode code = host::Core::CurrentErrorCode();
                    if (code != errorBefore && host::IsErrorCode(code)) {
                        report(2, code, host::ASText(), nullptr, nullptr, command);
                    } else {
                        CString text = m_strFailure;
                        if (text.IsEmpty())
                            text.Format("%s did not complete successfully.", m_props.m_strTitle.GetString());
                        host::ASText message = HostTextToASText(text);
                        report(2, host::kNoError, message, nullptr, nullptr, command);
                        host::ASExtra::TextDestroy(message);
                    }
                }
            }
        }
    HOST_HANDLER
        status = host::kCommandInError;
    HOST_END_HANDLER
    return status;
}

void CBatchCommand::ReportToCommand(host::AVCommand command, int32_t kind, LPCSTR text)
{
    HOST_DURING
        if (host::AVCommandReportProc report = host::AcroView::CommandReportProc(command)) {
            host::ASText message = HostTextToASText(text);
            report(kind, host::kNoError, message, nullptr, nullptr, command);
            host::ASExtra::TextDestroy(message);
        }
    HOST_HANDLER
    HOST_END_HANDLER
}

uint16_t CBatchCommand::CancelOrReset(host::AVCommand command, uint16_t status)
{
    HOST_DURING
        host::ASCab state = host::AcroView::CommandGetCab(command, "CommandState", false);
        if (!host::IsNull(state)) {
            host::HostProgressMonitor* monitor = host::AcroView::CommandProgressMonitor(command);
            if (monitor != nullptr && monitor->endOperation != nullptr)
                monitor->endOperation(reinterpret_cast<void*>(static_cast<uintptr_t>(command)));
            RestoreCursor(state);
        }
        host::AcroView::CommandPutCab(command, "CommandState", host::ASCab());
    HOST_HANDLER
        return host::kCommandInError;
    HOST_END_HANDLER
    return status;
}

bool CBatchCommand::ValidateParams(host::ASCab)
{
    return true;
}

void CBatchCommand::ResetHandler()
{
    Release();
    m_handlerName = host::Core::AtomFromText("TLVN:NoName");
    void* block = host::AcroSupport::MemAlloc(sizeof(host::AVCommandHandlerRecord));
    if (block == nullptr)
        return;
    std::memset(block, 0, sizeof(host::AVCommandHandlerRecord));
    m_pHandler = new (block) host::AVCommandHandlerRecord();
    m_pHandler->size = sizeof(host::AVCommandHandlerRecord);
}

void CBatchCommand::SetHandlerName(LPCSTR name)
{
    m_handlerName = host::Core::AtomFromText(name);
}

bool CBatchCommand::RegisterHandler(LPCSTR handlerName, LPCSTR title, const CBatchCommandProcSet& procs)
{
    HOST_DURING
        ResetHandler();
        if (m_pHandler == nullptr)
            return false;
        SetHandlerName(handlerName);
        m_props.m_strGenericTitle = title;
        m_props.m_strTitle = title;
        m_pHandler->initialize = Wrapped(procs.initialize);
        m_pHandler->terminate = Wrapped(procs.terminate);
        m_pHandler->created = Wrapped(procs.created);
        m_pHandler->destroyed = Wrapped(procs.destroyed);
        m_pHandler->setParams = Wrapped(procs.setParams);
        m_pHandler->getParams = Wrapped(procs.getParams);
        m_pHandler->getProps = Wrapped(procs.getProps);
        m_pHandler->showDialog = Wrapped(procs.showDialog);
        m_pHandler->work = Wrapped(procs.work);
        m_pHandler->cancel = Wrapped(procs.cancel);
        m_pHandler->reset = Wrapped(procs.reset);
        host::AcroView::RegisterCommandHandler(m_handlerName, m_pHandler);
    HOST_HANDLER
    HOST_END_HANDLER
    return m_pHandler != nullptr;
}

host::ASCab CBatchCommand::PrepareDefaultParams()
{
    if (!host::IsNull(m_defaultParams))
        host::ASExtra::CabMakeEmpty(m_defaultParams);
    else
        m_defaultParams = host::ASExtra::CabNew();
    return m_defaultParams;
}
