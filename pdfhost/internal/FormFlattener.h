// Turns the form fields and annotations of pages into page content (the
// scripts' this.flattenPages).
//
// On each page: widgets and other annotations (links and pop-ups aside)
// are drawn from their normal appearance (the state /AS selects) into the
// page's content and taken off the page; hidden ones (flags Hidden or
// NoView) go without being drawn; a pop-up goes with its parent. Widgets
// without an appearance get one made by the engine first. The page's own
// streams are left untouched: they are wrapped in q/Q by two new streams,
// the second of which draws the appearances. Flattened widgets leave the
// field tree; when no widget is left in the document, /AcroForm goes.
#pragma once

namespace pdfhost {

class Document;

class FormFlattener {
public:
    // Flattens pages first .. last (0-based, inclusive, clamped to the
    // document); returns how many annotations were taken off.
    static int FlattenPages(Document& doc, int first, int last);
};

}  // namespace pdfhost
