// The page-label command's pieces that outlive one run: the settings it
// keeps from one run to the next while the module is loaded, and the
// regular expression it makes of them.
#pragma once

#include "PageLabelOptions.h"

#include "mfc/String.h"

// The settings of the last run since the module loaded; at first only the
// regular numbers are searched, in no area.
CPageLabelOptions& GetPageLabelCommandSettings();
// Back to the settings at load.
void ResetPageLabelCommandSettings();

// The chosen styles joined by "|" in the order Roman numerals, A-1,
// A-15(1), A&B-2, the custom pattern (as typed), regular numbers; empty when
// none is chosen.
CString BuildPageLabelPattern(const CPageLabelOptions& settings);
