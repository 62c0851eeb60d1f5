// The action of an object that holds one (a bookmark or a link annotation):
// its "A" dictionary, or, for a holder that only has a "Dest", a "GoTo"
// action made for it. The made action is not part of the document (editing
// it changes nothing); it is kept per holder while the holder's "Dest" stays
// the same object, so asking twice gives the same reference.
#pragma once

#include "internal/Document.h"

namespace pdfhost {

// The action (borrowed), or null when the holder has neither "A" nor
// "Dest".
pdf_obj* ActionOfHolder(Document& doc, pdf_obj* holder);

// Makes the action the holder's "A" (an indirect action is referred to, a
// direct one copied) and drops its "Dest"; a null action removes both.
void SetHolderAction(Document& doc, pdf_obj* holder, pdf_obj* action);

}  // namespace pdfhost
