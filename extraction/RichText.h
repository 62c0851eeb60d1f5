// The readable text of a rich-text (RTF) document, as a reader of it shows
// the text without its formatting: what a message whose only body is rich
// text says, for its text body.
//
// Paragraph and line breaks, rows and page breaks become CR LF, tabs and
// table cells a TAB; "\'hh" bytes are read in the document's code page
// ("\ansicpg", or a font's "\fcharset" where the text uses that font),
// "\uN" characters as Unicode with their "\ucN" fallback skipped. Groups the
// reader does not show (font, colour and style tables, document
// information, pictures, objects, field instructions, headers and footers,
// and every "\*" destination, the HTML tags of an encapsulated HTML body
// among them) are left out. A text that does not begin "{\rtf" is taken as
// rich text all the same; nothing in it is refused.
#pragma once

#include "mfc/Array.h"
#include "mfc/StringW.h"

CStringW RichTextToPlainText(const CByteArray& rtf);
