// POSITION: the opaque iterator of CList and CMap. A null POSITION means the
// end of the iteration.
#pragma once

struct MfcPosition__;
typedef MfcPosition__* POSITION;

#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(-1L))
