// CPageRangeListReader: the page-range list file that the split settings
// dialog imports. Each line is trimmed, then read as:
//   empty, "//..." or "|...": nothing;
//   "Document=<name>": a new output document with that name;
//   "Title=", "Keywords=", "Subject=", "Author=": document information for
//     the documents that follow (it also sets their overwrite flag);
//   "DefaultMatchCase=", "DefaultMatchWholeWords=": the process-wide match
//     switches of quoted text items ("yes" in any case: on, else off);
//   anything else: a list of page-range items separated by ",", parsed by
//     CGroupOfPageRanges::ParseRangeList; a line that does not parse is
//     skipped without a message.
// A key counts wherever it stands in the line, when a value follows it (the
// text after the key and any tabs, up to the next tab, trimmed); the keys
// are tried in the order above. Lines are read whole, however long.
//
// The reader keeps one description that the key lines write into and never
// resets, so a value stays in force until it is given again; what it finds
// goes to a sink.
#pragma once

#include "OutputDocumentInfo.h"

#include "mfc/String.h"

class CGroupOfPageRanges;

class CPageRangeListReader {
public:
    class Sink {
    public:
        virtual ~Sink() = default;
        // A "Document=" line: the description with its name given.
        virtual void AddDocument(const COutputDocumentInfo& description) = 0;
        // A range line that parsed, with the description in force.
        virtual void AddRanges(const COutputDocumentInfo& description, const CGroupOfPageRanges& ranges) = 0;
    };

    explicit CPageRangeListReader(Sink& sink) : m_sink(sink) {}

    // One line of the file (its line end removed).
    void ReadLine(CString line);
    // Every line of the file, read as text. False when it cannot be opened;
    // an error while reading ends the reading, and what was read stays.
    bool ReadFile(LPCSTR path);

private:
    Sink& m_sink;
    COutputDocumentInfo m_description;
};
