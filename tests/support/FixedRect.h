// A host rectangle from points, for tests that hand the host page areas.
#pragma once

#include "host/Types.h"

namespace testsupport {

// Left, top, right, bottom in points; fractions are kept to the host's 1/65536.
inline host::ASFixedRect FixedRect(double left, double top, double right, double bottom)
{
    host::ASFixedRect rect;
    rect.left = static_cast<host::ASFixed>(left * host::kFixedOne);
    rect.top = static_cast<host::ASFixed>(top * host::kFixedOne);
    rect.right = static_cast<host::ASFixed>(right * host::kFixedOne);
    rect.bottom = static_cast<host::ASFixed>(bottom * host::kFixedOne);
    return rect;
}

}  // namespace testsupport
