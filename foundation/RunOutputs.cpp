/*
 * Paths are kept in a cabinet under consecutive numbers, and the key count serves both as the
 * reader's bound and as the next free number.
 */
#include "RunOutputs.h"

#include "SettingsCabinet.h"

#include "host/ASExtra.h"
#include "host/Host.h"

const char kRunOutputsKey[] = "RunOutputs";

void ReadRunOutputs(host::ASCab written, CStringArray& paths)
{
    paths.RemoveAll();
    if (host::IsNull(written))
        return;
    const int count = host::ASExtra::CabKeyCount(written);
    for (int i = 0; i < count; ++i)
        paths.Add(GetCabString(NumberedKey("", i), written, ""));
}

void AddRunOutputs(host::ASCab written, const CStringArray& paths)
{
    // With three paths held, the first new one is numbered 3.
    int count = host::ASExtra::CabKeyCount(written);
    for (INT_PTR i = 0; i < paths.GetSize(); ++i)
        PutCabText(NumberedKey("", count++), written, paths[i]);
}
