/*
 * Turns a sequence's cabinet into what the run loop works on: the command, input and output parts,
 * the list of input paths, and the converters the sequence may use. LoadSequenceParts refuses an
 * unsuitable host or a malformed sequence first, then gathers the allowed formats, and the input
 * files after them, since folder listings filter by those extensions. For each input,
 * OpenInputDocument then opens a PDF directly or walks the host's converters against the same
 * allowed list. Trouble on the way is kept in shared outcome members, from which GetOutcomeReason
 * builds a single line.
 */
#include "BatchSequenceRunner.h"

#include <cstring>

#include "AcrobatDoc.h"
#include "Cabinet.h"
#include "ConversionRequest.h"
#include "FileOperations.h"
#include "HostFileSystem.h"
#include "HostText.h"
#include "MessagePumps.h"
#include "PathText.h"
#include "ProgramLog.h"
#include "SettingsCabinet.h"

#include "host/AcroSupport.h"
#include "host/AcroView.h"
#include "host/Host.h"

namespace {

// The most "Formats" entries a sequence allows.
const int kMaxAllowedFormats = 100;

// The alternative handler names, one way: the name in the sequence first.
const char* const kAlternativeNames[][2] = {
    {"COMP:AddHeadFoot", "HeadFootCmd"},
    {"COMP:RemoveHeadFoot", "RemoveHeadFootCmd"},
    {"COMP:UpdateHeadFoot", "UpdateHeadFootCmd"},
    {"COMP:AddBackground", "BackgroundCmd"},
    {"COMP:RemoveBackground", "RemoveBackgroundCmd"},
    {"COMP:UpdateBackground", "UpdateBackgroundCmd"},
    {"COMP:AddWatermark", "WatermarkCmd"},
    {"COMP:RemoveWatermark", "RemoveWatermarkCmd"},
    {"COMP:UpdateWatermark", "UpdateWatermarkCmd"},
    {"COMP:AddBates", "BatesCmd"},
    {"COMP:RemoveBates", "RemoveBatesCmd"},
    {"Cpt:CapturePages", "PaperCapture"},
    {"CALS:Preflight", "CALS_PREFLIGHT_CMD"},
    {"Adobe:FindsFormFields", "FindsFormFields"},
    {"DIGSIG:SanitizeDocument", "SanitizeDocument"},
    {"Scan:OPT", "OptimizeScan"},
    {"Annots:Tool:ApplyRedactionsMenuItem", "ApplyRedactionsCmd"},
    {"RemoveHiddenInfo", "ExamineDocCmd"},
    {"AddFileAttachment", "AttachFilesCmd"},
    {"AccCheck:DoCheck", "AccessibilityCheck"},
    {"Adobe:MakeAccessible", "MakeAccessible"},
    {"FlattenLayers", "FlattenOCGs"},
    {"ImportAsLayer", "OptContImport"},
};

// The keys of "Input" and "Output" the run reads, with the types it takes
// for each and how to write one in the JSON form of a sequence.
struct TypedKey {
    // True for a key of "Output", false for one of "Input"; LoadSequenceParts picks the cabinet to
    // check by it.
    bool output;
    const char* key;
    host::ASCabValueType type;
    // A second type that is also accepted, or kCabNone when there is just one. The text keys use
    // it to take both kCabString and kCabText.
    host::ASCabValueType orType;
    const char* typing;
};

// These phrases end the message LoadSequenceParts builds, after "that is not ", so each must read
// on from there: the sequence's "Output" has a "DontOverwrite" that is not true or false.
const char kInteger[] = "an integer (a number such as 0 in the JSON form, not \"0\")";
const char kFlag[] = "true or false (in the JSON form true or false, not \"true\" or 1)";
const char kText[] = "a text (a string in the JSON form)";
const char kCabinet[] = "a cabinet (an object in the JSON form)";

// "FileVariation" stands here twice because each of the two parts has its own. A key read
// elsewhere with a default belongs in this table too, or a value of the wrong type would silently
// become that default.
const TypedKey kTypedKeys[] = {
    {false, "FileVariation", host::kCabInteger, host::kCabNone, kInteger},
    {false, "PreselectedFilesPaths", host::kCabCabinet, host::kCabNone, kCabinet},
    {false, "PreselectedFolderPath", host::kCabCabinet, host::kCabNone, kCabinet},
    {false, "SourceFileOptions", host::kCabCabinet, host::kCabNone, kCabinet},
    {true, "FileVariation", host::kCabInteger, host::kCabNone, kInteger},
    {true, "PreselectedFolderPath", host::kCabCabinet, host::kCabNone, kCabinet},
    {true, "AddToBaseName", host::kCabBool, host::kCabNone, kFlag},
    {true, "InsertBeforeBaseName", host::kCabString, host::kCabText, kText},
    {true, "InsertAfterBaseName", host::kCabString, host::kCabText, kText},
    {true, "DontOverwrite", host::kCabBool, host::kCabNone, kFlag},
    {true, "OptimizePDF", host::kCabBool, host::kCabNone, kFlag},
    {true, "RunPDFOptimizer", host::kCabBool, host::kCabNone, kFlag},
    {true, "PresetName", host::kCabString, host::kCabText, kText},
    {true, "HandlerUniqueID", host::kCabString, host::kCabText, kText},
};

// The host gives equal texts the same atom, which is what lets the alternative names be looked up
// by atom instead of by text.
host::ASAtom Atom(const char* text)
{
    return host::Core::AtomFromText(text);
}

// The report procedure wrapped for the host with the plug-in's identifier.
host::AVConversionReportProc WrapReportProc(host::AVConversionReportProc proc)
{
    // The host wraps procedures of one generic type, so the pointer is cast there and back. The
    // casts check nothing; the typed parameter is what makes the compiler hold the passed
    // procedure to the right signature.
    return reinterpret_cast<host::AVConversionReportProc>(
        host::Core::WrapCallback(reinterpret_cast<host::HostProc>(proc), host::GetExtensionId()));
}

// Makes a host path of the text with the file-system name and takes its
// display text (which may be empty). False when the host makes no path of
// it: a text it refuses (an empty one raises) is no path, not an error of
// the run.
bool DisplayPathOf(LPCSTR text, LPCSTR pathType, CString& display)
{
    // Cleared first, so that a failed call leaves an empty text and not one from an earlier call.
    display.Empty();
    // Needed beside the frame's result: a null path ends the lambda normally, so the frame alone
    // would count it as a success.
    bool made = false;
    const host::FrameResult result = host::RunInFrame([&] {
        host::PathHolder path(
            host::AcroSupport::PathFromText(host::ASFileSys{}, Atom(pathType), text, host::ASPath{}));
        if (path.IsNull())
            return;
        made = true;
        display = TakeHostMemoryText(host::AcroSupport::PathDisplayText(host::ASFileSys{}, path.Get()));
    });
    return result.Succeeded() && made;
}

CString HandlerIdOf(const host::AVConversionHandlerRecord* handler)
{
    // The identifier sits in an array of fixed size. Bounding the length by that size keeps the
    // read inside the array even when no terminating zero is in it.
    return CString(handler->uniqueId, static_cast<int>(strnlen(handler->uniqueId, sizeof handler->uniqueId)));
}

bool ContainsNoCase(const CStringArray& list, LPCSTR text)
{
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (list[i].CompareNoCase(text) == 0)
            return true;
    return false;
}

// What the walk over the converters fills for CollectAllowedFormats. With allowAll the handlers
// are a result of the walk; without it they are the filter, and only the extensions are gathered.
struct AllowedFormatsRecord {
    CStringArray* extensions;
    CStringArray* handlers;
    bool allowAll;
};

// Returns true in every case, so the walk sees all converters. An identifier the sequence names
// but no converter has stays in the handlers and simply brings no extension.
bool AllowedFormatsEnumProc(const host::AVConversionHandlerRecord* handler, void* client)
{
    AllowedFormatsRecord* record = static_cast<AllowedFormatsRecord*>(client);
    if (handler == nullptr || record == nullptr)
        return true;
    CString id = HandlerIdOf(handler);
    if (record->allowAll) {
        // Each identifier is written down although all are allowed, because ConvertToPdfEnumProc
        // knows no "allow all" and converts only with handlers it finds in this list.
        record->handlers->Add(id);
        CollectConverterExtensions(handler, *record->extensions);
    } else if (ContainsNoCase(*record->handlers, id)) {
        CollectConverterExtensions(handler, *record->extensions);
    }
    return true;
}

// What the to-PDF walk of one input carries, and what it learnt when the
// input was not converted.
struct SequenceConversion {
    CBatchSequenceRunner* runner;
    CAcrobatDoc* document;
    // The whole path of the input. It stays the same while the extension below changes from one
    // walk to the next.
    CString path;
    // Borrowed from the caller, like the runner and the document, so all three must outlive the
    // walk.
    const CStringArray* allowedHandlers;
    // The extension this walk looks for; OpenInputDocument replaces it before walking again.
    CString extension;
    // Set only when the document really holds a PDF after the conversion, not merely when a
    // converter reported success.
    bool done;
    // An allowed converter took the extension (and did not convert it).
    bool matched = false;
    // Why that converter did not: the error it reported, or the host's.
    CString failure;
    // A converter that takes the extension, which the sequence does not allow.
    CString notAllowed;
};

// The handler's report, in the log; an error it reports (the file and why,
// such as an image over the memory budget) is the conversion's reason.
void SequenceReportProc(int32_t reportType, host::ASErrorCode, host::ASText message, void* client)
{
    const char* text = ASTextToHostText(message);
    const char* label = reportType == 0 ? "Note" : (reportType == 1 ? "Warning" : "Error");
    // Type 0 is a note and 1 a warning; whatever other value comes is labelled an error.
    WriteLogValue(label, text != nullptr ? text : "", 2);
    SequenceConversion* request = static_cast<SequenceConversion*>(client);
    // Only errors with a text are kept, and a later one replaces an earlier one. An empty error
    // thus cannot wipe out a reason already known.
    if (request != nullptr && reportType >= 2 && text != nullptr && *text != '\0')
        request->failure = text;
}

// Message files are read as attachments of a PDF (an extraction expands
// them), never opened as documents.
bool IsMessageFileExtension(const CString& extension)
{
    return extension.CompareNoCase("msg") == 0 || extension.CompareNoCase("eml") == 0;
}

// Why the input was not converted, as the menu and the batch say it: the
// converter's reason (without the input's path in front, which the problem
// line gives), the converter the sequence leaves out, or that none takes
// the file.
CString ConversionFailure(const SequenceConversion& request, const CString& extension)
{
    // The reasons go from the most specific to the most general: a converter that tried and failed
    // says more than one that was left out, and that says more than none being found.
    if (request.matched) {
        CString reason = request.failure;
        // For the path "C:\in\a.png", the reason "C:\in\a.png: too large" becomes "too large". A
        // reason that does not begin with exactly this path stays whole.
        const CString named = request.path + ": ";
        if (reason.Left(named.GetLength()) == named)
            reason = reason.Mid(named.GetLength());
        return reason.IsEmpty() ? CString("the converter did not convert it") : reason;
    }
    if (!request.notAllowed.IsEmpty())
        return "the sequence's allowed input formats leave out the converter \"" + request.notAllowed +
               "\", which takes \"" + extension + "\" files";
    if (IsMessageFileExtension(extension))
        return "an e-mail message file does not open as a document: messages are read as attachments of a PDF, "
               "which an extraction expands";
    CString lower = extension;
    lower.MakeLower();
    return "not a PDF file, and no conversion takes \"" + lower + "\" files";
}

// Called for each converter of the host; true goes on to the next and false ends the walk. It ends
// at the first allowed converter that takes the extension, whether or not that one succeeds, so no
// second converter is tried for the same extension.
bool ConvertToPdfEnumProc(const host::AVConversionHandlerRecord* handler, void* client)
{
    SequenceConversion* request = static_cast<SequenceConversion*>(client);
    if (handler == nullptr || request == nullptr || handler->canConvert == 0)
        return true;
    CStringArray extensions;
    CollectConverterExtensions(handler, extensions);
    // Tested before the extension, so that a converter the sequence leaves out can still be
    // remembered for the message. Only the first such converter is kept, also across later walks
    // for other extensions of the name.
    if (!ContainsNoCase(*request->allowedHandlers, HandlerIdOf(handler))) {
        if (request->notAllowed.IsEmpty() && ContainsNoCase(extensions, request->extension))
            request->notAllowed = HandlerIdOf(handler);
        return true;
    }
    if (!ContainsNoCase(extensions, request->extension))
        return true;
    WriteLogValue("File extension has been matched", request->extension, 1);
    // The first converter that failed tells why; another extension of the
    // name tried after it does not replace its reason.
    const bool first = !request->matched;
    request->matched = true;
    // Serves twice below: to see whether this converter reported an error of its own, and to put
    // back the reason of an earlier converter.
    const CString failureBefore = request->failure;
    // A conversion that raised leaves the request not done, its error the
    // reason; the walk ends at the matching handler either way.
    const host::FrameResult converted = host::RunInFrame([&] {
        host::PathHolder path(
            host::AcroSupport::PathFromText(host::ASFileSys{}, Atom("Cstring"), request->path, host::ASPath{}));
        if (path.IsNull())
            return;
        // The match above proves the list is not empty. The first entry names the converter's kind
        // of file and need not be the input's own extension.
        WriteLogValue("Converting to PDF from", extensions[0], 1);
        host::AVConversionStatus status;
        // The host tells by the size which layout of the structure it was given, so it must be set
        // before the call.
        status.size = sizeof status;
        status.report = WrapReportProc(&SequenceReportProc);
        status.reportClient = request;
        host::DocHolder doc;
        const int32_t result = host::AcroView::ConvertToPDF(handler, host::ASCab{}, 0, path.Get(), host::ASFileSys{},
                                                            doc.Receive(), &status);
        // A conversion that fails without raising leaves only what the report procedure noted. If
        // that is nothing, ConversionFailure falls back to its general sentence.
        if (result != host::kConversionSuccess)
            return;
        // The holder gives the document up in the same step in which the wrapper adopts it, so
        // that it has one owner.
        request->document->Attach(doc.Detach(), DocOwnership::Adopt);
        request->runner->SaveTemporaryDocument(*request->document, GetFileNameWithoutExtension(request->path));
        request->done = request->document->HasDocument();
    });
    // The host's text is taken only when the converter reported nothing new, since the converter's
    // own message names the cause more closely.
    if (converted.Failed() && request->failure == failureBefore)
        request->failure = converted.Text();
    if (!first)
        request->failure = failureBefore;
    return false;
}

}  // namespace

CBatchSequenceRunner::CBatchSequenceRunner()
{
    // The map goes one way: "COMP:AddBates" leads to "BatesCmd", but looking up "BatesCmd" finds
    // nothing. Making the atoms calls the host, so a runner can only be constructed once the
    // host's calls are available.
    for (const auto& pair : kAlternativeNames)
        m_alternatives[Atom(pair[0])] = Atom(pair[1]);
}

CBatchSequenceRunner::~CBatchSequenceRunner() = default;

// Gives kNullAtom when the name has no alternative; callers must test for it before using the
// result.
host::ASAtom CBatchSequenceRunner::LookupAlternativeName(host::ASAtom name) const
{
    auto found = m_alternatives.find(name);
    return found == m_alternatives.end() ? host::kNullAtom : found->second;
}

bool CBatchSequenceRunner::Run(CCabinet& sequence, CProgressMonitorWrapper* monitor)
{
    return RunSequence(sequence, kFinalActionNone, "", monitor);
}

// Adds a line for every call, but counts an input at most once. While no input is in hand, as
// during loading, the line has no path in front and no file is counted, yet the run still ends as
// Failed.
void CBatchSequenceRunner::NoteProblem(LPCSTR text)
{
    CString line = m_strCurrentInput.IsEmpty() ? CString(text) : m_strCurrentInput + ": " + text;
    m_arrProblems.Add(line);
    // Two failing commands on one input give two lines and a count of one. This relies on
    // RunSequence clearing the flag whenever it moves to another input.
    if (!m_strCurrentInput.IsEmpty() && !m_bCurrentFileFailed) {
        m_bCurrentFileFailed = true;
        ++m_nFilesWithProblems;
    }
    // Only Done turns into Failed. An Aborted run therefore stays Aborted while RunSequence notes
    // each later file as not processed.
    if (m_outcome == SequenceRunOutcome::Done)
        m_outcome = SequenceRunOutcome::Failed;
}

// Replaces whatever outcome was there, including a Failed set by NoteProblem: if every input entry
// was skipped with a problem, the run still ends as BadSequence.
void CBatchSequenceRunner::NoteNotRun(SequenceRunOutcome outcome, LPCSTR reason)
{
    m_outcome = outcome;
    m_strNotRunReason = reason;
}

// The index counts from 0. An empty place means the input was not begun; otherwise the text tells
// where in it the cancel came, and the current input must still be set because the message names
// it.
void CBatchSequenceRunner::NoteCancelled(int nFileIndex, LPCSTR where)
{
    WriteLogValue("Processing has been canceled by the user", "", 1);
    CString reason;
    // With 5 inputs and index 2, two are later. Cancelled before that input, 3 are not processed
    // and the text says "after 2 of 5"; cancelled within it, the text says "input file 3 of 5" and
    // 2 were not opened.
    const int later = m_nInputFiles - nFileIndex - 1;
    if (where == nullptr || *where == '\0') {
        m_nFilesNotProcessed = m_nInputFiles - nFileIndex;
        reason.Format("the run was cancelled after %d of %d input files", nFileIndex, m_nInputFiles);
    } else {
        // The input in hand was not processed, unless a problem of its own
        // already counts it.
        m_nFilesNotProcessed = later + (m_bCurrentFileFailed ? 0 : 1);
        reason.Format("the run was cancelled in input file %d of %d (%s) %s; %d later input file(s) were not opened",
                      nFileIndex + 1, m_nInputFiles, m_strCurrentInput.GetString(), where, later);
    }
    NoteNotRun(SequenceRunOutcome::Cancelled, reason);
    // Cleared only after the message has used it, so that nothing noted afterwards is put down to
    // this input.
    m_strCurrentInput.Empty();
}

// Empty for a run that is Done. The other outcomes give either the stored reason or the first
// problem, with the count of files in front.
CString CBatchSequenceRunner::GetOutcomeReason() const
{
    CString reason;
    switch (m_outcome) {
    case SequenceRunOutcome::Done:
        break;
    case SequenceRunOutcome::NothingRun:
    case SequenceRunOutcome::BadSequence:
    case SequenceRunOutcome::Cancelled:
        reason = m_strNotRunReason;
        break;
    case SequenceRunOutcome::Failed:
    case SequenceRunOutcome::Aborted:
        // The count is left out when no input was charged with a problem, which happens when the
        // problems were all noted before the first input.
        if (m_nFilesWithProblems > 0)
            reason.Format("%d of %d input files had problems; the first: ", m_nFilesWithProblems, m_nInputFiles);
        if (!m_arrProblems.IsEmpty())
            reason += m_arrProblems[0];
        break;
    }
    return reason;
}

// Each return of false has set the outcome and its reason first, so the caller just leaves. True
// does not promise any input: the list may be empty, which RunSequence reports as nothing run.
bool CBatchSequenceRunner::LoadSequenceParts(CCabinet& sequence, CCabinet& commands, CCabinet& input,
                                             CCabinet& output, CStringArray& inputFiles,
                                             CStringArray& allowedHandlers)
{
    int16_t major = 0;
    int16_t minor = 0;
    host::AcroView::AppVersion(&major, &minor);
    // Kept in a member because RunSequence later decides by it whether to show the document in a
    // window.
    m_nHostMajor = major;
    if (m_nHostMajor < kSequenceMinimumHostVersion) {
        CString reason;
        reason.Format("the host's version %d is older than %d, which batch sequences need", m_nHostMajor,
                      kSequenceMinimumHostVersion);
        NoteNotRun(SequenceRunOutcome::NothingRun, reason);
        return false;
    }
    WriteMemoryUsageToLog(1, true);
    for (const char* part : {"Commands", "Input", "Output"}) {
        CCabinet& holder = part[0] == 'C' ? commands : (part[0] == 'I' ? input : output);
        if (!sequence.GetSubCabinet(part, holder)) {
            NoteNotRun(SequenceRunOutcome::BadSequence, CString("the sequence has no \"") + part + "\" part");
            return false;
        }
    }
    WriteLogValue("Sequence information has been successfully loaded.", "", 1);
    // A value of another type would read as the key's default: an output
    // saved elsewhere than asked, a file replaced or affixes left out.
    for (const TypedKey& typed : kTypedKeys) {
        const CCabinet& part = typed.output ? output : input;
        if (part.HoldsOtherThan(typed.key, typed.type, typed.orType)) {
            NoteNotRun(SequenceRunOutcome::BadSequence, CString("the sequence's \"") +
                                                            (typed.output ? "Output" : "Input") + "\" has a \"" +
                                                            typed.key + "\" that is not " + typed.typing);
            return false;
        }
    }

    CStringArray extensions;
    // PDF is allowed whatever the sequence's formats say, since it needs no converter, and being
    // first it is also listed first in a folder.
    extensions.Add("PDF");
    // Must come before the switch, whose folder listings look only for the extensions gathered
    // here.
    CollectAllowedFormats(input, allowedHandlers, extensions);

    // Stays -1 when the key is absent, which leads to the default branch; there Has tells an
    // absent key from an unknown number.
    int32_t variation = -1;
    input.GetInt("FileVariation", variation, -1);
    switch (variation) {
    case 0: {
        CCabinet list(true);
        if (!input.GetSubCabinet("PreselectedFilesPaths", list)) {
            NoteNotRun(SequenceRunOutcome::BadSequence, "the sequence's \"Input\" has no \"PreselectedFilesPaths\"");
            return false;
        }
        if (!AddPreselectedFiles(list, extensions, inputFiles)) {
            WriteLogValue("No pre-selected file paths available", "", 1);
            NoteNotRun(SequenceRunOutcome::BadSequence, "the sequence's \"PreselectedFilesPaths\" name no usable path");
            return false;
        }
        return true;
    }
    case 1:
        if (!AddPreselectedFolder(input, extensions, inputFiles)) {
            WriteLogValue("No pre-selected folder/file paths available", "", 1);
            NoteNotRun(SequenceRunOutcome::BadSequence, "the sequence's input folder names no usable path");
            return false;
        }
        return true;
    // The files the user picks are not filtered by the allowed extensions. One whose converter the
    // sequence leaves out fails when it is opened, with that as its reason.
    case 2: {
        WriteLogValue("Prompting user for the input document.", "", 1);
        host::AVOpenFileDialogParams params;
        params.size = sizeof params;
        params.flags = host::kOpenDialogMultiple | host::kOpenDialogMustExist;
        host::ASFileSys fileSys{};
        host::ASPath* paths = nullptr;
        uint16_t count = 0;
        if (!host::AcroView::FileOpenDialog(&params, &fileSys, &paths, &count) || paths == nullptr) {
            NoteNotRun(SequenceRunOutcome::Cancelled, "the dialog asking for the input files was cancelled");
            return false;
        }
        // The path is released only after its text is taken, and the array is freed only after the
        // loop has gone through its entries.
        for (uint16_t i = 0; i < count; ++i) {
            if (host::IsNull(paths[i]))
                continue;
            CString text = TakeHostMemoryText(host::AcroSupport::PathDisplayText(host::ASFileSys{}, paths[i]));
            if (!text.IsEmpty())
                inputFiles.Add(text);
            host::AcroSupport::ReleasePath(fileSys, paths[i]);
        }
        host::AcroSupport::MemFree(paths);
        return true;
    }
    default: {
        WriteLogNumber("ERROR: Unknown input option", 1709, 1);
        CString reason;
        if (input.Has("FileVariation"))
            reason.Format("the sequence's \"Input\" has the unknown \"FileVariation\" %d", variation);
        else
            reason = "the sequence's \"Input\" has no \"FileVariation\"";
        NoteNotRun(SequenceRunOutcome::BadSequence, reason);
        return false;
    }
    }
}

// Adds to both lists and always returns true. A missing "SourceFileOptions" or "Formats" allows
// every converter, whereas a "Formats" without entries allows none and leaves only PDF files.
bool CBatchSequenceRunner::CollectAllowedFormats(const CCabinet& input, CStringArray& allowedHandlers,
                                                 CStringArray& allowedExtensions)
{
    CStringArray handlers;
    bool allowAll = false;
    CCabinet options(true);
    CCabinet formats(true);
    if (!input.GetSubCabinet("SourceFileOptions", options)) {
        WriteLogValue("SourceFileOptions is missing. Allowing all input file types.", "", 1);
        allowAll = true;
    } else if (!options.GetSubCabinet("Formats", formats)) {
        WriteLogLine("\tNo <Format> section is found in SEQU file. Allowing all input file types.");
        allowAll = true;
    } else {
        // The numbers count up from 0 and the first one not found ends the list: of entries 0, 1
        // and 3, the last is not read. An empty entry is passed over without ending it.
        for (int i = 0; i < kMaxAllowedFormats; ++i) {
            CString id;
            if (!formats.GetString(NumberedKey("", i), id))
                break;
            if (id.IsEmpty())
                continue;
            handlers.Add(id);
            WriteLogValue("Allowed input file handler", id, 1);
        }
    }
    WriteLogLine("\tEnumerating PDF converters.");
    CStringArray extensions;
    AllowedFormatsRecord record{&extensions, &handlers, allowAll};
    // A failing handler ends the walk; what was gathered so far is allowed.
    host::RunInFrame(
        [&] { host::AcroView::EnumToPDFConverters(WrapConversionEnumProc(&AllowedFormatsEnumProc), &record); });
    allowedExtensions.Append(extensions);
    allowedHandlers.Append(handlers);
    for (INT_PTR i = 0; i < allowedExtensions.GetSize(); ++i)
        WriteLogValue("ALLOWED FILE EXTENSION", allowedExtensions[i], 1);
    for (INT_PTR i = 0; i < handlers.GetSize(); ++i)
        WriteLogValue("ALLOWED FILE TYPE HANDLERS", handlers[i], 1);
    if (handlers.GetSize() == 0)
        WriteLogLine("\tWARNING: List of allowed PDF converters is empty.");
    return true;
}

// A folder is listed once for each extension, so its files come grouped by extension. Anything
// that is not a folder is added unchecked; a missing file is then reported as a problem of that
// input when its turn comes.
bool CBatchSequenceRunner::AddSourcePath(LPCSTR path, const CStringArray& extensions, CStringArray& inputFiles)
{
    if (FolderExists(path)) {
        for (INT_PTR i = 0; i < extensions.GetSize(); ++i)
            ListFilesInFolder(path, extensions[i], inputFiles, true);
    } else {
        inputFiles.Add(path);
    }
    return true;
}

bool CBatchSequenceRunner::AddPreselectedFiles(const CCabinet& list, const CStringArray& extensions,
                                               CStringArray& inputFiles)
{
    // An entry that names a path counts whether or not files are found
    // there: a folder without a file the host reads leaves the run with
    // no input, which is not a sequence that cannot be used.
    bool named = false;
    const int count = list.GetCount();
    // Unlike the formats, a number without an entry is only passed over here, because the
    // cabinet's count bounds the loop.
    for (int i = 0; i < count; ++i) {
        CCabinet entry(true);
        if (!list.GetSubCabinet(NumberedKey("", i), entry))
            continue;
        CString di;
        CString display;
        if (!entry.GetString("DI", di) || !DisplayPathOf(di, "DIPath", display) || display.IsEmpty()) {
            // The entry is skipped; the files of the others are processed.
            CString problem;
            problem.Format("input entry %d (\"%s\") names no usable path", i, di.GetString());
            WriteLogValue("Skipping input entry", problem, 1);
            // No input is in hand yet, so this is not counted as a file with problems, but it does
            // keep the run from ending as Done.
            NoteProblem(problem);
            continue;
        }
        AddSourcePath(display, extensions, inputFiles);
        named = true;
    }
    return named;
}

// The folder comes first and the list of files is used only when there is no folder part. A folder
// part that names no usable path fails at once and does not fall back to the list.
bool CBatchSequenceRunner::AddPreselectedFolder(const CCabinet& input, const CStringArray& extensions,
                                                CStringArray& inputFiles)
{
    CCabinet folder(true);
    if (input.GetSubCabinet("PreselectedFolderPath", folder)) {
        CString di;
        if (!folder.GetString("DI", di)) {
            WriteLogValue("Missing DI in pre-selected folder path", "", 1);
            return false;
        }
        WriteLogValue("Source folder path", di, 1);
        CString display;
        if (!DisplayPathOf(di, "DIPath", display) || display.IsEmpty())
            return false;
        AddSourcePath(display, extensions, inputFiles);
        return true;
    }
    CCabinet list(true);
    if (input.GetSubCabinet("PreselectedFilesPaths", list))
        return AddPreselectedFiles(list, extensions, inputFiles);
    return false;
}

// The reason stays empty when the file is missing, or when a real PDF does not open; RunSequence
// then uses its own test or the host's error for the message.
bool CBatchSequenceRunner::OpenInputDocument(LPCSTR path, CAcrobatDoc& document, const CStringArray& allowedHandlers,
                                             CString* pReason)
{
    if (pReason != nullptr)
        pReason->Empty();
    if (!FileExists(path)) {
        WriteLogValue("File does not exist or is exclusively used by another application.", path, 1);
        return false;
    }
    CString extension = GetFileExtension(path);
    // A PDF never goes through the converters, so the sequence's allowed formats do not affect it.
    if (extension.CompareNoCase("PDF") == 0) {
        if (document.Open(path))
            return true;
        // A file the host refused leaves its reason as the host's error.
        if (pReason != nullptr && !IsPdfFile(path)) {
            const CString header = DescribeOtherPdfHeader(path);
            *pReason = header.IsEmpty()
                           ? CString("it is not a PDF file (it does not begin with \"%PDF-1.\" or \"%PDF-2.\")")
                           : "it is " + header + ", which no command reads";
        }
        return false;
    }

    WriteLogValue("Preparing to convert from non-PDF file type", path, 1);
    SequenceConversion request{this, &document, path, &allowedHandlers, extension, false, false, CString(), CString()};
    CString name = GetFileName(path);
    // Each turn drops the last extension of the name: "plan.dwg.bak" is tried as "bak", then as
    // "dwg", and "plan" has none left, which ends the loop. The converter still gets the full,
    // unchanged path.
    while (true) {
        // An error raised by the walk is not looked at here; whether the document was converted is
        // told by the request alone.
        host::RunInFrame([&] {
            host::AcroView::EnumToPDFConverters(WrapConversionEnumProc(&ConvertToPdfEnumProc), &request);
        });
        if (request.done)
            break;
        name = GetFileNameWithoutExtension(name);
        request.extension = GetFileExtension(name);
        if (request.extension.IsEmpty())
            break;
    }
    WriteLogLine(request.done ? "\tFile conversion status is ok."
                              : "\tFile conversion failed. No file convertor found or invalid file format.");
    // Uses the extension the file came with, because the request's own is empty once the loop has
    // run out of extensions.
    if (!request.done && pReason != nullptr)
        *pReason = ConversionFailure(request, extension);
    return request.done;
}
