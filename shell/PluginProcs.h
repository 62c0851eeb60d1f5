// Procedures the handshake and the import step hand to the host.
#pragma once

// Init: gives the plug-in its menus, toolbar and batch commands.
bool PluginInit();
// Unload: writes the settings back, deletes the toolbar bitmaps and ends the
// application object (its log closed).
bool PluginUnload();
// Notification 0, sent by the host once every plug-in is initialised.
void StartupNotificationProc(void* client);
