#include "BatchCommandMerge.h"

#include <cstdint>

#include "BatchCommandProcs.h"
#include "BatchCommands.h"
#include "CommandGate.h"
#include "HostText.h"
#include "MergeCommand.h"

#include "host/Host.h"

namespace {

CBatchCommandMerge g_command;
MergeCommand g_lastMergeJob;

}  // namespace

CBatchCommand& TheMergeDocumentsCommand()
{
    return g_command;
}

MergeCommand& TheMergeCommand()
{
    return g_lastMergeJob;
}

bool RegisterMergeDocumentsCommand()
{
    return g_command.RegisterHandler("TLVN_Dravenholm_MergeCommand", "Merge Documents",
                                     CBatchCommandProcs<&TheMergeDocumentsCommand>::Set());
}

void CBatchCommandMerge::InitializeDefaultParams()
{
    host::ASCab defaults = PrepareDefaultParams();
    MergeCommand().SaveToCab(defaults);
}

void CBatchCommandMerge::DescribeParams(host::ASCab, host::ASCab) {}

int CBatchCommandMerge::ShowParamsDialog(host::ASCab*)
{
    ReportFeatureUnavailable("The merge documents dialog");
    return kParamsDialogCancelled;
}

bool CBatchCommandMerge::Execute(host::AVCommand command, host::PDDoc, host::ASCab params,
                                 host::HostProgressMonitor* monitor)
{
    MergeCommand job;
    if (host::IsNull(params) || !job.LoadFromCab(params)) {
        SetErrorText("The merge parameters name input documents they do not hold.");
        return false;
    }
    job.m_bOpenInViewer = false;
    job.SetProgressMonitor(monitor, reinterpret_cast<void*>(static_cast<uintptr_t>(command)));
    const bool merged = job.Execute(false);
    const INT_PTR count = job.m_arrErrors.GetSize();
    for (INT_PTR i = 0; i < (merged ? count : count - 1); ++i)
        ReportWarning(command, job.m_arrErrors[i]);
    if (!merged)
        SetErrorText(count > 0 ? job.m_arrErrors[count - 1].GetString() : "The documents were not merged.");
    return merged;
}
