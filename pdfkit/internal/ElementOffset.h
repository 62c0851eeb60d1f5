// Changing where one page-content element sits, shared by the page
// wrapper's content translation and the element wrappers.
#pragma once

#include <functional>

#include "host/Types.h"

// Applies the change to the element's placement: a text element run by run
// (each run's matrix), any other element through its own matrix; containers
// and groups are left as they are (their elements change one by one). Calls
// the host without a frame: a host error reaches the caller's frame.
void ChangeContentElement(host::PDEElement element, const std::function<void(host::ASFixedMatrix&)>& change);

// Moves the element by (dx, dy) (16.16 points), as above.
void OffsetContentElement(host::PDEElement element, host::ASFixed dx, host::ASFixed dy);
