// Init, unload and the start-up notification. Menus, toolbar, batch
// commands and the unattended start are still to come: for now the plug-in
// loads and registers nothing beyond its notification.
#include "PluginProcs.h"

bool PluginInit()
{
    return true;
}

bool PluginUnload()
{
    return true;
}

void StartupNotificationProc(void*)
{
}
