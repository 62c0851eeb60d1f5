// A document's form fields (the Forms table and the script engine's
// getField): the terminal fields of /AcroForm /Fields, found by walking
// /Kids with a visited set, their full names, values and widgets.
//
// A terminal field is a field dictionary none of whose kids carries a /T
// (its kids, if any, are its widgets). The list is made by Prepare and kept
// with the document until the next Prepare; fields are borrowed engine
// objects of the document.
#pragma once

#include "internal/MuContext.h"

#include <string>
#include <vector>

namespace pdfhost {

class Document;

class FormFields {
public:
    // Whether the document has an /AcroForm with at least one field.
    static bool HasForm(Document& doc);
    // Walks the field tree again and keeps the terminal fields.
    static const std::vector<pdf_obj*>& Prepare(Document& doc);
    // The list of the last Prepare (made on first use).
    static const std::vector<pdf_obj*>& Fields(Document& doc);
    // Whether obj is one of the terminal fields.
    static bool IsField(Document& doc, pdf_obj* obj);
    // The full name ("parent.child") as UTF-8; empty when no /T is found.
    static std::string FullName(pdf_obj* field);
    // The full name as zero-terminated PDFDocEncoding (characters it lacks
    // become '?'), kept with the document; null when the field has none.
    static const char* FullNamePDFDoc(Document& doc, pdf_obj* field);
    // The field of a full name, or null.
    static pdf_obj* FindByName(Document& doc, const std::string& name);
    // The field's value as text: a string's text, a name's name, the
    // elements of an array joined by commas; empty when it has none.
    static std::string ValueText(pdf_obj* field);
    // The field's widget annotations: itself when it is one, and its kids
    // without /T.
    static int WidgetCount(pdf_obj* field);
    // The field flags (/Ff, inherited).
    static int Flags(pdf_obj* field);
};

}  // namespace pdfhost
