#include "CommandProcs.h"

#include "RunFiles.h"

void RunMenuCommand(void (*command)(CRunFiles& files))
{
    // One run of the command: the account of its files lives as long as it.
    CRunFiles files;
    command(files);
    // A file there before the run that the run replaced is never replaced
    // without a word.
    files.TellReplaced();
}
