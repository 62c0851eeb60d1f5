// Moving one page-content element, shared by the page wrapper's content
// translation and the element wrappers.
#pragma once

#include "host/Types.h"

// Moves the element by (dx, dy) (16.16 points): a text element run by run,
// any other element through the translation of its matrix; containers and
// groups are left as they are (their elements move one by one). Calls the
// host without a frame: a host error reaches the caller's frame.
void OffsetContentElement(host::PDEElement element, host::ASFixed dx, host::ASFixed dy);
