// CUserException: a refusal already shown to the user (a value that failed
// data exchange). Whoever catches it shows nothing more.
#pragma once

#include "mfc/Exception.h"

class CUserException : public CException {
};

[[noreturn]] void AfxThrowUserException();
