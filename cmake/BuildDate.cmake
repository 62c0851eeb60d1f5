# Writes OUT, a header defining MORVANTIS_BUILD_DATE as the day of the build
# in the compiler's __DATE__ form ("Mmm dd yyyy", the day padded with a
# space), and rewrites it only when the day changed, so what includes it is
# compiled again once a day at most. The day is the build's own, not a
# compile cache's: a cached object keeps the day it was first compiled on.
# SOURCE_DATE_EPOCH, when set, gives the day (as CMake's timestamps do).
string(TIMESTAMP month "%b")
string(TIMESTAMP day "%d")
string(TIMESTAMP year "%Y")
string(REGEX REPLACE "^0" " " day "${day}")
set(text "#define MORVANTIS_BUILD_DATE \"${month} ${day} ${year}\"\n")
set(old "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
