/*
 * Returns MORVANTIS_BUILD_DATE, so callers need not include MorvantisBuildDate.h themselves.
 */
#include "BuildDate.h"

#include "MorvantisBuildDate.h"

const char* BuildDate()
{
    return MORVANTIS_BUILD_DATE;
}
