// CBatchCommand: one kind of batch command of the host's batch sequences.
// The host drives a handler through a record of plain procedures; the base
// class turns those calls into virtual operations, so a command kind only
// supplies its titles, default parameters, description, parameter dialog
// and work (InitializeDefaultParams, ValidateParams, DescribeParams,
// ShowParamsDialog, Execute).
//
// Each kind has exactly one object, a global that lives from module load to
// module unload; its host procedures (BatchCommandProcs.h) forward to it.
//
// Ownership: the object owns its handler record (host memory, freed with
// AcroSupport MemFree) and its default parameters cabinet. Release frees
// both once and forgets them, so unload, terminate and destruction may each
// release the same object safely.
//
// Cabinets the host keeps per command: "Params" (the parameters),
// "ParamsDesc" (cached description lines "1", "2", ...), "CommandState"
// (while it works: "AVCursor", the cursor to put back).
//
// Statuses: 0 accepted or reset, 2 work finished, 3 cancelled, 4 error.
// Host errors never leave the operations the host calls.
#pragma once

class CRunFiles;

#include "host/Records.h"
#include "mfc/Array.h"
#include "mfc/String.h"

class CCabinetKeys;

struct CBatchCommandProps {
    bool m_bCanDescribeParams = true;
    bool m_bCanBatch = true;
    bool m_bCanShowDialog = true;
    CString m_strGroupTitle = "Document";
    CString m_strGenericTitle = "Unknown";
    CString m_strTitle = "Undefined";
};

// The eleven procedures a kind registers (already wrapped or not: the
// registration wraps them with Core WrapCallback).
struct CBatchCommandProcSet {
    bool (*initialize)(host::AVCommandHandlerRecord*);
    void (*terminate)(host::AVCommandHandlerRecord*);
    void (*created)(host::AVCommand);
    void (*destroyed)(host::AVCommand);
    uint16_t (*setParams)(host::AVCommand, host::ASCab);
    void (*getParams)(host::AVCommand, host::ASCab);
    void (*getProps)(host::AVCommand, host::ASCab);
    uint16_t (*showDialog)(host::AVCommand);
    uint16_t (*work)(host::AVCommand);
    uint16_t (*cancel)(host::AVCommand);
    uint16_t (*reset)(host::AVCommand);
};

// Results of ShowParamsDialog.
const int kParamsDialogAccepted = 1;
const int kParamsDialogCancelled = 2;

class CBatchCommand {
public:
    CBatchCommand();
    virtual ~CBatchCommand();
    CBatchCommand(const CBatchCommand&) = delete;
    CBatchCommand& operator=(const CBatchCommand&) = delete;

    // Destroys the default parameters and frees the handler record (each
    // once; a host that is gone leaves them to the process).
    virtual void Release();
    // Release, then true.
    virtual bool Terminate();
    // Merges the default parameters (when there are any) into the cabinet,
    // keeping the keys it holds.
    virtual void CopyDefaultParams(host::ASCab cab);

    // The command's "Params" (created when missing) into the emptied cabinet.
    virtual void GetParams(host::AVCommand command, host::ASCab cab);
    // A copy of the cabinet, completed with the defaults, becomes the
    // command's "Params" and its cached description goes; 4 when
    // ValidateParams refuses it (the parameters stay as they were). Each key
    // of the cabinet that the command does not read (ListReadParams) and
    // that its defaults do not hold is named in a warning of the command's
    // report; the parameters are taken all the same.
    virtual uint16_t SetParams(host::AVCommand command, host::ASCab cab);
    // Fills every key of an empty properties cabinet, or only the keys it
    // holds: "GroupTitle", "CanBatch", "CanDescribeParams", "CanShowDialog",
    // "GenericTitle", "Title", "ParamsDesc" (computed once, then cached).
    virtual void GetProps(host::AVCommand command, host::ASCab props);
    // The command's parameters become an empty cabinet.
    virtual void Destroy(host::AVCommand command);
    // Makes and registers the global command of the handler when the host
    // has none.
    virtual void Created(host::AVCommand command);
    // The parameter dialog over a copy of the parameters: 0 when accepted
    // (the copy becomes the parameters), 3 when cancelled, 4 on a host error.
    virtual uint16_t ShowDialog(host::AVCommand command);
    // Runs Execute on the command's document with the run's account (see
    // Execute): 2 when it succeeded; 4 without
    // a document, when Execute raised or when it reported failure; 3 when it
    // failed because the user cancelled. A failure of parameters that do not
    // read (FailParams) is reported as the host's bad-parameter error with
    // its reason.
    virtual uint16_t Work(host::AVCommand command);
    // Ends the command's running state (monitor ended, cursor put back);
    // the given status, or 4 on a host error.
    virtual uint16_t CancelOrReset(host::AVCommand command, uint16_t status);

    // The default parameters of the kind, into m_defaultParams.
    virtual void InitializeDefaultParams() = 0;
    virtual bool ValidateParams(host::ASCab params);
    // The keys Execute reads from the parameters, into `keys`; false (the
    // default) when the command does not list them, so none is named as
    // unread.
    virtual bool ListReadParams(CCabinetKeys& keys) const;
    // Description lines as texts "1", "2", ... in the description cabinet.
    virtual void DescribeParams(host::ASCab params, host::ASCab description) = 0;
    // kParamsDialogAccepted with the new parameters in *params, else
    // kParamsDialogCancelled (or the dialog's other result).
    virtual int ShowParamsDialog(host::ASCab* params) = 0;
    // The work on one document; true on success. files is the account of
    // the run the command works in (RunFiles.h), which Work hands it: the
    // one the host's batch run or the batch sequence keeps in the command's
    // "RunFiles" cabinet (every file of the run, what earlier files and
    // commands wrote), the document's own file among its inputs, and what
    // writes the command's files named (the sequence's name of the command,
    // else its title). What the command adds goes back to the cabinet.
    virtual bool Execute(host::AVCommand command, host::PDDoc doc, host::ASCab params,
                         host::HostProgressMonitor* monitor, CRunFiles& files) = 0;

    // Handler name "TLVN:NoName", no default parameters, a new zeroed
    // handler record (any record held before is released).
    void ResetHandler();
    void SetHandlerName(LPCSTR name);
    // ResetHandler, the name, both titles, the procedures, then the host's
    // registration. True when a record exists afterwards.
    bool RegisterHandler(LPCSTR handlerName, LPCSTR title, const CBatchCommandProcSet& procs);

    // Empties the default parameters cabinet, or creates it.
    host::ASCab PrepareDefaultParams();

    const CBatchCommandProps& GetCommandProps() const { return m_props; }
    host::ASAtom GetHandlerName() const { return m_handlerName; }
    const host::AVCommandHandlerRecord* GetHandlerRecord() const { return m_pHandler; }
    host::ASCab GetDefaultParams() const { return m_defaultParams; }

protected:
    // For Execute, when the parameters cannot be used: keeps the reason
    // (which names the entry that failed) for Work to report; false.
    bool FailParams(const CString& reason);
    // Sends the text to the command's report as a warning (a note); nothing
    // when the command has no report procedure.
    static void ReportWarning(host::AVCommand command, LPCSTR text);
    static void ReportNote(host::AVCommand command, LPCSTR text);
    // Each text of the list as a warning, then false with the summary as
    // the host's current error when failed, else true.
    static bool ReportOutcome(host::AVCommand command, const CStringArray& problems, bool failed, LPCSTR summary);
    // Warns of each key of the parameters that ListReadParams does not list
    // and the defaults do not hold.
    void ReportUnreadParams(host::AVCommand command, host::ASCab params) const;

    CBatchCommandProps m_props;
    host::ASAtom m_handlerName;
    host::AVCommandHandlerRecord* m_pHandler;
    host::ASCab m_defaultParams;
    // The reason given to FailParams during the current Execute.
    CString m_strParamsFailure;
};
