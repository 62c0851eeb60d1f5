// The eleven host procedures of one batch-command kind, each forwarding to
// the kind's one object (the function Instance gives it):
//
//     using Procs = CBatchCommandProcs<&TheSplitCommand>;
//     command.RegisterHandler("TLVN_MorvantisCommand", "Split Document", Procs::Set());
//
// initialize and terminate run inside a host exception frame of their own;
// the others hold their frames inside CBatchCommand.
#pragma once

#include "BatchCommand.h"

#include "host/ExceptionFrame.h"

template <CBatchCommand& (*Instance)()>
struct CBatchCommandProcs {
    static bool Initialize(host::AVCommandHandlerRecord*)
    {
        return host::RunInFrame([&] { Instance().InitializeDefaultParams(); }).Succeeded();
    }
    static void Terminate(host::AVCommandHandlerRecord*)
    {
        // The host is letting the handler go: there is no one left to tell.
        host::RunInFrame([&] { Instance().Terminate(); });
    }
    static void Created(host::AVCommand command) { Instance().Created(command); }
    static void Destroyed(host::AVCommand command) { Instance().Destroy(command); }
    static uint16_t SetParams(host::AVCommand command, host::ASCab cab) { return Instance().SetParams(command, cab); }
    static void GetParams(host::AVCommand command, host::ASCab cab) { Instance().GetParams(command, cab); }
    static void GetProps(host::AVCommand command, host::ASCab props) { Instance().GetProps(command, props); }
    static uint16_t ShowDialog(host::AVCommand command) { return Instance().ShowDialog(command); }
    static uint16_t Work(host::AVCommand command) { return Instance().Work(command); }
    static uint16_t Cancel(host::AVCommand command)
    {
        return Instance().CancelOrReset(command, host::kCommandCancelled);
    }
    static uint16_t Reset(host::AVCommand command) { return Instance().CancelOrReset(command, host::kCommandReady); }

    static CBatchCommandProcSet Set()
    {
        return CBatchCommandProcSet{&Initialize, &Terminate, &Created,    &Destroyed, &SetParams, &GetParams,
                                    &GetProps,   &ShowDialog, &Work,      &Cancel,    &Reset};
    }
};
