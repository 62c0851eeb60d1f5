#include "BatchCommandMergeByName.h"

#include <cstdint>

#include "HostText.h"
#include "MergeByNameSettings.h"

void CBatchCommandMergeByName::InitializeDefaultParams()
{
    CMergeByNameSettings().SaveToCab(PrepareDefaultParams());
}

void CBatchCommandMergeByName::DescribeParams(host::ASCab, host::ASCab) {}

bool CBatchCommandMergeByName::Execute(host::AVCommand command, host::PDDoc, host::ASCab params,
                                       host::HostProgressMonitor* monitor)
{
    CMergeByNameSettings settings;
    if (host::IsNull(params) || !settings.LoadFromCab(params))
        return SetErrorText("The parameters hold no merge settings (their security or file naming is missing).");
    settings.SetProgressMonitor(monitor, reinterpret_cast<void*>(static_cast<uintptr_t>(command)));
    CStringArray errors;
    const bool ran = RunMerge(settings, errors);
    CString summary;
    summary.Format("%d output document(s) created\n%d document(s) failed to merge.", settings.m_nNumMergedOutputs,
                   settings.m_nNumFailedOutputs);
    if (!ran && !errors.IsEmpty())
        summary = errors[errors.GetSize() - 1];
    return ReportOutcome(command, errors, !ran || settings.m_nNumFailedOutputs > 0, summary);
}
