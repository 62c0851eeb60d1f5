// The plug-in's toolbar "TLVN:MorvantisToolbar" ("Morvantis") of seven
// buttons, and the bitmaps of its buttons.
#pragma once

#include "win32/WinTypes.h"

// New toolbar, its position, then each button in order (bitmap, button, its
// procedure and client data, the first one's enable procedure, help text
// and label), all inside one host exception frame: a failure leaves the
// buttons made so far.
void CreatePluginToolbar();
// Deletes the buttons' bitmaps, which stay the plug-in's after the host has
// them; called by the unload procedure. Nothing when there are none.
void ReleasePluginToolbarBitmaps();

// The module's bitmap resource of the number (the file "bitmaps/<id>.bmp"
// beside the plug-in: uncompressed 24 or 32 bits a pixel) at its own size and
// colours, as a 32-bit DIB section the caller owns; null when absent or
// unreadable.
HBITMAP LoadBitmapResource(int id);
