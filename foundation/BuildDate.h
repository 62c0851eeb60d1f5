#pragma once

// The day this build was made, as "Mmm dd yyyy" (the day padded with a
// space, as the compiler writes its date): shown in the about box, the
// program log and the reports.
const char* BuildDate();
