// CPDEText: a text element of page content, changed run by run: each move,
// scale, placement or transform applies to every text run's matrix.
#pragma once

#include "AcrobatElement.h"

class CPDEText : public CAcrobatElement {
public:
    CPDEText() = default;
    explicit CPDEText(host::PDEText text) { Attach(text, ElementOwnership::Borrow); }

    // The number of text runs; 0 without an element.
    int32_t GetRunCount() const;
};
