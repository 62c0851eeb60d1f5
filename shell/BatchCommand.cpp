#include "BatchCommand.h"

#include "CancelStatus.h"

#include <cstring>
#include <new>

#include "AcrobatDoc.h"
#include "CabinetKeys.h"
#include "DocumentProgress.h"
#include "HostText.h"
#include "RunFiles.h"

#include "host/ASExtra.h"
#include "host/AcroSupport.h"
#include "host/AcroView.h"
#include "host/Core.h"
#include "host/HostHolders.h"
#include "host/ExceptionFrame.h"
#include "host/HostHolders.h"

namespace {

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
    // Released quietly by the holders, the defaults first: a host that is
    // gone leaves them to the process.
    host::MemHolder handler(reinterpret_cast<char*>(m_pHandler));
    host::CabHolder defaults(m_defaultParams);
    m_defaultParams = host::ASCab();
    m_pHandler = nullptr;
}

bool CBatchCommand::Terminate()
{
    Release();
    return true;
}

void CBatchCommand::CopyDefaultParams(host::ASCab cab)
{
    if (!host::IsNull(m_defaultParams))
        host::ASExtra::CabMergeKeys(cab, m_defaultParams, host::kCabMergeKeepingExisting);
}

void CBatchCommand::GetParams(host::AVCommand command, host::ASCab cab)
{
    const host::FrameResult read = host::RunInFrame([&] {
        host::ASExtra::CabMakeEmpty(cab);
        host::ASCab params = host::AcroView::CommandGetCab(command, "Params", true);
        host::ASExtra::CabMergeKeys(cab, params, host::kCabMergeReplacing);
    });
    // Parameters that cannot be read give none; when even emptying fails the
    // host keeps what it gave.
    if (read.Failed())
        host::RunInFrame([&] { host::ASExtra::CabMakeEmpty(cab); });
}

uint16_t CBatchCommand::SetParams(host::AVCommand command, host::ASCab cab)
{
    uint16_t status = host::kCommandInError;
    // A host error leaves the command error status, which the host reports.
    host::RunInFrame([&] {
        host::CabHolder copy(host::ASExtra::CabDuplicate(cab));
        if (!ValidateParams(copy.Get()))
            return;
        ReportUnreadParams(command, copy.Get());
        CopyDefaultParams(copy.Get());
        host::AcroView::CommandPutCab(command, "Params", copy.Detach());
        host::AcroView::CommandPutCab(command, "ParamsDesc", host::ASCab());
        status = host::kCommandReady;
    });
    return status;
}

void CBatchCommand::GetProps(host::AVCommand command, host::ASCab props)
{
    // The properties put before a host error stay; the rest are left out.
    host::RunInFrame([&] {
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
                host::CabHolder params(host::ASExtra::CabNew());
                host::AcroView::CommandGetParams(command, params.Get());
                host::CabHolder description(host::ASExtra::CabNew());
                DescribeParams(params.Get(), description.Get());
                host::AcroView::CommandPutCab(command, "ParamsDesc", host::ASExtra::CabDuplicate(description.Get()));
                host::ASExtra::CabPutCab(props, "ParamsDesc", description.Detach());
            }
        }
    });
}

void CBatchCommand::Destroy(host::AVCommand command)
{
    // The command goes whether or not its parameters could be emptied.
    host::RunInFrame([&] {
        host::CabHolder empty(host::ASExtra::CabNew());
        host::AcroView::CommandSetParams(command, empty.Get());
    });
}

void CBatchCommand::Created(host::AVCommand)
{
    // A global command the host refuses is asked for again at the next creation.
    host::RunInFrame([&] {
        if (host::IsNull(host::AcroView::GlobalCommandOf(m_handlerName))) {
            host::AVCommand global = host::AcroView::CommandNew(m_handlerName);
            if (!host::IsNull(global))
                host::AcroView::RegisterGlobalCommand(global);
        }
    });
}

uint16_t CBatchCommand::ShowDialog(host::AVCommand command)
{
    uint16_t status = host::kCommandInError;
    // A host error leaves the command error status, which the host reports.
    host::RunInFrame([&] {
        host::CabHolder params(host::ASExtra::CabNew());
        host::AcroView::CommandGetParams(command, params.Get());
        if (ShowParamsDialog(params.Address()) == kParamsDialogAccepted) {
            host::AcroView::CommandSetParams(command, params.Get());
            status = host::kCommandReady;
        } else {
            status = host::kCommandCancelled;
        }
    });
    return status;
}

uint16_t CBatchCommand::Work(host::AVCommand command)
{
    host::ASCab params{};
    host::PDDoc doc{};
    host::HostProgressMonitor* monitor = nullptr;
    host::ASCab state{};
    const host::FrameResult prepared = host::RunInFrame([&] {
        params = host::AcroView::CommandGetCab(command, "Params", false);
        doc = host::AcroView::CommandDoc(command);
        monitor = host::AcroView::CommandProgressMonitor(command);
        state = host::AcroView::CommandGetCab(command, "CommandState", true);
        if (host::IsNull(doc))
            return;
        if (host::AcroView::CommandRunQueryA(command) == 0 && host::AcroView::CommandRunQueryB(command) != 0) {
            host::AVCursor current = host::AcroView::CursorCurrent();
            host::ASExtra::CabPutPointer(state, "AVCursor", "AVCursor",
                                         reinterpret_cast<void*>(static_cast<uintptr_t>(current)), nullptr);
            host::AcroView::CursorSet(host::AcroView::CursorByNumber(kBusyCursorNumber));
        }
    });
    if (prepared.Failed() || host::IsNull(doc))
        return host::kCommandInError;

    host::ASErrorCode errorBefore = host::kNoError;
    const unsigned cancelsBefore = CancelsRaised();
    bool succeeded = false;
    m_strParamsFailure.Empty();
    // The run's account, carried from file to file and command to command
    // in the command's cabinet: no file this command writes replaces one of
    // the run's.
    CRunFiles files;
    const host::FrameResult executed = host::RunInFrame([&] {
        errorBefore = host::Core::CurrentErrorCode();
        files.LoadFromCommand(command);
        const CString documentPath = CAcrobatDoc(doc, DocOwnership::Wrap).GetFilePath();
        if (!documentPath.IsEmpty() && !files.IsInput(documentPath))
            files.AddInput(documentPath);
        if (files.GetWriter().IsEmpty())
            files.SetWriter("the command \"" + m_props.m_strTitle + "\"");
        // Without parameters a command has nothing to work from.
        if (host::IsNull(params))
            succeeded = FailParams("The batch command \"" + m_props.m_strTitle + "\" was given no parameters.");
        else
            succeeded = Execute(command, doc, params, monitor, files);
    });
    // What the command wrote, whatever its end, is the run's; a file there
    // before the run that it replaced is told.
    (void)host::RunInFrame([&] { files.StoreInCommand(command); });
    files.TellReplaced();

    uint16_t status = host::kCommandDone;
    const host::FrameResult reported = host::RunInFrame([&] {
        if (executed.Failed()) {
            // The cursor stays for the cancel or reset that follows.
            if (host::AVCommandReportProc report = host::AcroView::CommandReportProc(command))
                report(2, executed.Code(), host::ASText(), nullptr, nullptr, command);
            status = host::kCommandInError;
            return;
        }
        RestoreCursor(state);
        if (!succeeded) {
            // A failed execution is an error of the command (or its cancel),
            // never "finished". It is a cancel when its work stopped at one;
            // a reason of its own makes it an error however late a cancel
            // came; else the host says whether the command was cancelled.
            const host::ASErrorCode failure = host::Core::CurrentErrorCode();
            const bool ownReason = !m_strParamsFailure.IsEmpty() ||
                                   (failure != errorBefore && host::IsErrorCode(failure) && !IsCanceledByUser(failure));
            if (CancelsRaised() != cancelsBefore) {
                status = host::kCommandCancelled;
            } else if (ownReason) {
                status = host::kCommandInError;
            } else {
                host::AVCommandCancelProc cancelled = host::AcroView::CommandCancelProc(command);
                status = cancelled != nullptr && cancelled(command) ? host::kCommandCancelled : host::kCommandInError;
            }
            if (status == host::kCommandInError) {
                if (host::AVCommandReportProc report = host::AcroView::CommandReportProc(command)) {
                    if (!m_strParamsFailure.IsEmpty()) {
                        host::TextHolder message(HostTextToASText(m_strParamsFailure));
                        report(2, host::kErrBadParameter, message.Get(), nullptr, nullptr, command);
                    } else if (failure != errorBefore && host::IsErrorCode(failure)) {
                        report(2, failure, host::ASText(), nullptr, nullptr, command);
                    } else {
                        CString text;
                        text.Format("%s did not complete successfully.", m_props.m_strTitle.GetString());
                        host::TextHolder message(HostTextToASText(text));
                        report(2, host::kNoError, message.Get(), nullptr, nullptr, command);
                    }
                }
            }
        }
    });
    return reported.Succeeded() ? status : host::kCommandInError;
}

namespace {

// Report types of the host's report procedure.
const int32_t kReportNote = 0;
const int32_t kReportWarning = 1;

void Report(host::AVCommand command, int32_t type, LPCSTR text)
{
    host::AVCommandReportProc report = host::AcroView::CommandReportProc(command);
    if (report == nullptr)
        return;
    host::TextHolder message(HostTextToASText(text));
    report(type, host::kNoError, message.Get(), nullptr, nullptr, command);
}

}  // namespace

void CBatchCommand::ReportWarning(host::AVCommand command, LPCSTR text)
{
    Report(command, kReportWarning, text);
}

void CBatchCommand::ReportNote(host::AVCommand command, LPCSTR text)
{
    Report(command, kReportNote, text);
}

bool CBatchCommand::ReportOutcome(host::AVCommand command, const CStringArray& problems, bool failed,
                                  LPCSTR summary)
{
    for (INT_PTR i = 0; i < problems.GetSize(); ++i)
        ReportWarning(command, problems[i]);
    return failed ? SetErrorText(summary) : true;
}

uint16_t CBatchCommand::CancelOrReset(host::AVCommand command, uint16_t status)
{
    const host::FrameResult ended = host::RunInFrame([&] {
        host::ASCab state = host::AcroView::CommandGetCab(command, "CommandState", false);
        if (!host::IsNull(state)) {
            CDocumentProgress::EndOperation(host::AcroView::CommandProgressMonitor(command),
                                            reinterpret_cast<void*>(static_cast<uintptr_t>(command)));
            RestoreCursor(state);
        }
        host::AcroView::CommandPutCab(command, "CommandState", host::ASCab());
    });
    return ended.Succeeded() ? status : host::kCommandInError;
}

bool CBatchCommand::FailParams(const CString& reason)
{
    m_strParamsFailure = reason;
    return false;
}

bool CBatchCommand::ValidateParams(host::ASCab)
{
    return true;
}

bool CBatchCommand::ListReadParams(CCabinetKeys&) const
{
    return false;
}

void CBatchCommand::ReportUnreadParams(host::AVCommand command, host::ASCab params) const
{
    // Empty parameters (a command's own, as it goes) hold nothing to name.
    bool empty = true;
    (void)host::RunInFrame([&] { empty = host::ASExtra::CabKeyCount(params) == 0; });
    if (empty)
        return;
    CCabinetKeys keys;
    if (!ListReadParams(keys))
        return;
    CStringArray unread;
    // Keys that cannot be listed are not named; the parameters stay taken.
    const host::FrameResult listed = host::RunInFrame([&] { keys.FindUnread(params, unread, m_defaultParams); });
    if (listed.Failed())
        return;
    for (INT_PTR i = 0; i < unread.GetSize(); ++i) {
        CString text;
        text.Format("The parameter \"%s\" is not one that %s reads: it is ignored.", unread[i].GetString(),
                    m_props.m_strTitle.GetString());
        // A report that cannot be made leaves the parameters taken as they are.
        (void)host::RunInFrame([&] { ReportWarning(command, text); });
    }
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
    // A handler the host refuses stays unregistered; the record tells the caller whether one exists.
    host::RunInFrame([&] {
        ResetHandler();
        if (m_pHandler == nullptr)
            return;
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
    });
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
