// Procedures the handshake and the import step hand to the host.
#pragma once

// Init: gives the plug-in its menus, toolbar and batch commands.
bool PluginInit();
// Unload: writes the settings back.
bool PluginUnload();
// Notification 0, sent by the host once every plug-in is initialised.
void StartupNotificationProc(void* client);
