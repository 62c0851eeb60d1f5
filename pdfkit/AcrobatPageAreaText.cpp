// CAcrobatPage: the text inside page areas (words, annotation texts) and
// the text of Bates-number stamps.
#include "AcrobatPage.h"

#include <memory>
#include <vector>

#include "FixedGeometry.h"
#include "NamedDestinations.h"
#include "TextInAreaRequest.h"
#include "TextRunText.h"
#include "host/Host.h"

namespace {

// Gathers text from a page by three routes: words listed by the host's word finder, the Subj and
// Contents strings of annotations, and text elements inside forms marked as Bates stamps. Callers
// give areas in view space; these are turned into page space before they are compared with word
// quads or annotation rectangles. The word and stamp routes run through callbacks that carry their
// result in a client pointer, while annotations are read in a plain loop. The two area methods
// take the words first and append the annotation text after them.
const uint32_t kWordBlankFollows = 0x800;
const uint32_t kWordLineEnds = 0x8000;
const int32_t kWordBufferSize = 512;
const double kWordTakenRatio = 0.5;

// What the word callback works with: page-space areas, whether they count,
// and the text gathered so far.
struct CWordEnumState {
    std::vector<host::ASFixedRect> areas;
    // While false the areas are not looked at and each word is taken; true with an empty list
    // takes none.
    bool bUseArea = false;
    CString text;
};

// One quad that overlaps one area by the ratio is enough, and overlaps are not added up: a quad
// with ratio 0.4 in each of two areas is left out, as 0.4 is under 0.5 both times. A word without
// quads is in no area.
bool WordInAreas(host::PDWord word, const std::vector<host::ASFixedRect>& areas)
{
    const int32_t quadCount = host::PDModel::WordQuadCount(word);
    for (int32_t k = 0; k < quadCount; ++k) {
        host::ASFixedQuad quad;
        if (!host::PDModel::WordQuad(word, k, &quad))
            continue;
        host::ASFixedRect box;
        QuadBoundingBox(quad, box);
        for (const host::ASFixedRect& area : areas)
            if (FixedRectOverlapRatio(area, box) >= kWordTakenRatio)
                return true;
    }
    return false;
}

// Returns true for skipped words too, so that the enumeration runs on to the page's end. A skipped
// word adds neither blank nor line end, so the breaks in the text come from the taken words alone.
bool WordProc(host::PDWordFinder, host::PDWord word, int32_t, void* client)
{
    CWordEnumState* state = static_cast<CWordEnumState*>(client);
    if (state->bUseArea && !WordInAreas(word, state->areas))
        return true;
    // The host ends the text it writes; only the first byte needs setting
    // beforehand, for a host that writes nothing.
    char buffer[kWordBufferSize];
    buffer[0] = '\0';
    host::PDModel::WordText(word, buffer, kWordBufferSize);
    state->text += buffer;
    // The two bits are tested apart: flags of 0x8800 add a blank and then a line end.
    const uint32_t flags = host::PDModel::WordFlags(word);
    if (flags & kWordBlankFollows)
        state->text += ' ';
    if (flags & kWordLineEnds)
        state->text += '\n';
    return true;
}

void AppendEntryText(host::CosObj dict, const char* key, CString& output)
{
    const host::ASAtom atom = host::Core::AtomFromText(key);
    if (!host::Cos::DictKnown(dict, atom))
        return;
    CString text;
    if (!CosStringToText(host::Cos::DictGet(dict, atom), text, true, true) || text.IsEmpty())
        return;
    // The separator goes in only between texts, so a Subj of "Note" and Contents of "Check" give
    // two lines with no break before the first or after the second.
    if (!output.IsEmpty())
        output += "\r\n";
    output += text;
}

// The subject and contents texts of the page's annotations, optionally only
// those meeting the area, skipping free-text annotations, or only those of
// the listed subtypes.
bool CollectAnnotationText(CAcrobatPage& page, CString& output, const host::ASFixedRect& area, bool bUseArea,
                           bool bSkipFreeText, const CArray<host::ASAtom, host::ASAtom>* subtypes)
{
    // The output is replaced, not extended, so a caller that gathers text over several calls needs
    // a separate string to receive each result.
    output.Empty();
    if (!page.HasPage())
        return false;
    host::ASFixedRect pageArea = area;
    if (bUseArea && !page.ViewToPageRect(area, pageArea))
        return false;
    const host::ASAtom freeText = host::Core::AtomFromText("FreeText");
    const int count = page.GetNumAnnots();
    for (int i = 0; i < count; ++i) {
        host::PDAnnot annot = page.GetAnnot(i);
        if (!host::PDModel::AnnotIsValid(annot))
            continue;
        const host::ASAtom subtype = host::PDModel::AnnotSubtype(annot);
        // A list given here decides alone and the free-text flag is not read; an empty list lets
        // no annotation through.
        if (subtypes != nullptr) {
            bool listed = false;
            for (INT_PTR k = 0; k < subtypes->GetSize() && !listed; ++k)
                listed = subtypes->GetAt(k) == subtype;
            if (!listed)
                continue;
        } else if (bSkipFreeText && subtype == freeText) {
            continue;
        }
        if (bUseArea) {
            host::ASFixedRect rect;
            host::PDModel::AnnotRect(annot, &rect);
            if (!FixedRectsIntersect(rect, pageArea))
                continue;
        }
        host::CosObj dict = host::PDModel::AnnotCosObj(annot);
        AppendEntryText(dict, "Subj", output);
        AppendEntryText(dict, "Contents", output);
    }
    return !output.IsEmpty();
}

// Runs the word enumeration of the page over the areas (already in page
// space).
bool EnumerateWords(CAcrobatPage& page, host::PDWordFinder finder, CWordEnumState& state)
{
    return host::PDModel::WordFinderEnumPage(finder, page.GetPageNumber(), &WordProc, &state);
}

// The text of every text element met in the content, forms walked into and
// containers and groups entered; each text element replaces the text
// gathered before it.
void CollectLastText(host::PDEContent content, CString& text, int depth)
{
    // Ends the recursion for forms nested in themselves: with the first call at depth 0, levels 0
    // to 32 are read.
    if (depth > 32)
        return;
    const int32_t count = host::PDFEditRead::ContentCount(content);
    for (int32_t i = 0; i < count; ++i) {
        host::PDEElement element = host::PDFEditRead::ContentElement(content, i);
        const int32_t type = host::PDFEditRead::ElementType(element);
        if (type == host::kPDEText) {
            text.Empty();
            const int32_t runs = host::PDFEditRead::TextRunCount(element);
            for (int32_t r = 0; r < runs; ++r) {
                int32_t length = 0;
                std::unique_ptr<char[]> runText(GetTextRunText(element, r, length));
                if (runText && length > 0)
                    text += runText.get();
            }
        } else if (type == host::kPDEForm) {
            // The holder must outlive the recursive call, which reads the content it holds.
            host::PDEObjectHolder formContent(host::PDFEditWrite::FormContent(element));
            CollectLastText(formContent.Get(), text, depth + 1);
        } else if (type == host::kPDEContainer) {
            CollectLastText(host::PDFEditRead::ContainerContent(element), text, depth + 1);
        } else if (type == host::kPDEGroup) {
            CollectLastText(host::PDFEditRead::GroupContent(element), text, depth + 1);
        }
    }
}

// A form whose stream dictionary says /PieceInfo /ADBE_CompoundType
// /Private /BatesN.
bool IsBatesStamp(host::PDEForm form)
{
    bool isBates = false;
    const host::FrameResult result = host::RunInFrame([&] {
        host::CosObj object = host::PDFEditRead::FormCosObj(form);
        if (host::Cos::ObjType(object) == host::kCosStream) {
            host::CosObj value = host::Cos::StreamDict(object);
            for (const char* key : {"PieceInfo", "ADBE_CompoundType", "Private"}) {
                if (host::Cos::ObjType(value) != host::kCosDict) {
                    // Without this reset a name BatesN sitting directly under PieceInfo would
                    // leave the loop as the value and pass the test below.
                    value = host::Cos::NullObj();
                    break;
                }
                value = host::Cos::DictGet(value, host::Core::AtomFromText(key));
            }
            isBates = host::Cos::ObjType(value) == host::kCosName &&
                      host::Cos::NameAtom(value) == host::Core::AtomFromText("BatesN");
        }
    });
    // A form the host cannot read is no stamp.
    return result.Succeeded() && isBates;
}

// Each stamp with a text element replaces the text of the one before, so stamps reading 000001 and
// then 000002 leave 000002. Returning true keeps the walk going to find later ones.
bool BatesFormProc(const CContentElementVisit&, host::PDEElement element, int32_t type, void* clientData)
{
    if (type != host::kPDEForm || !IsBatesStamp(element))
        return true;
    CString* text = static_cast<CString*>(clientData);
    host::PDEObjectHolder formContent(host::PDFEditWrite::FormContent(element));
    CollectLastText(formContent.Get(), *text, 0);
    return true;
}

}  // namespace

bool CAcrobatPage::GetTextInArea(CTextInAreaRequest& request)
{
    request.text.Empty();
    if (host::IsNull(request.wordFinder))
        return false;
    CWordEnumState state;
    state.bUseArea = request.bUseArea;
    if (request.bUseArea) {
        host::ASFixedRect pageArea;
        if (!ViewToPageRect(request.area, pageArea))
            return false;
        state.areas.push_back(pageArea);
    }
    // The return value speaks for the words alone; missing annotation text does not turn it to
    // false.
    const bool result = EnumerateWords(*this, request.wordFinder, state);
    request.text = state.text;
    if (request.bAnnotations) {
        if (!request.text.IsEmpty())
            request.text += "\r\n";
        CString annotText;
        // Takes the area in view space, as CollectAnnotationText converts it itself; the
        // page-space one would be converted twice.
        if (GetAreaAnnotationText(annotText, request.area, request.bUseArea, true))
            request.text += annotText;
    }
    return result;
}

// Words are enumerated once over all areas, so a word lying in two of them appears once, and the
// text keeps the finder's order rather than that of the areas. One area that cannot be converted
// fails the call before any word is read.
bool CAcrobatPage::GetTextInAreas(CTextInAreasRequest& request)
{
    request.text.Empty();
    if (host::IsNull(request.wordFinder))
        return false;
    CWordEnumState state;
    state.bUseArea = request.bUseArea;
    if (request.bUseArea) {
        for (INT_PTR i = 0; i < request.areas.GetSize(); ++i) {
            host::ASFixedRect pageArea;
            if (!ViewToPageRect(request.areas[i], pageArea))
                return false;
            state.areas.push_back(pageArea);
        }
    }
    const bool result = EnumerateWords(*this, request.wordFinder, state);
    request.text = state.text;
    if (request.bAnnotations) {
        if (!request.text.IsEmpty())
            request.text += "\r\n";
        CString annotText;
        if (!request.bUseArea) {
            // Without areas every annotation of the page counts, once.
            host::ASFixedRect wholePage;
            if (GetAreaAnnotationText(annotText, wholePage, false, true))
                request.text += annotText;
        } else {
            for (INT_PTR i = 0; i < request.areas.GetSize(); ++i)
                if (GetAreaAnnotationText(annotText, request.areas[i], true, true))
                    request.text += annotText;
        }
    }
    return result;
}

bool CAcrobatPage::GetAreaAnnotationText(CString& text, const host::ASFixedRect& area, bool bUseArea,
                                         bool bSkipFreeText)
{
    return CollectAnnotationText(*this, text, area, bUseArea, bSkipFreeText, nullptr);
}

bool CAcrobatPage::GetAnnotationTextInArea(CString& text, const host::ASFixedRect& area, bool bUseArea,
                                           const CArray<host::ASAtom, host::ASAtom>& subtypes)
{
    return CollectAnnotationText(*this, text, area, bUseArea, false, &subtypes);
}

bool CAcrobatPage::GetBatesNumberText(CString& text)
{
    text.Empty();
    // Forms are entered by this walk, so a stamp inside another form is found too.
    EnumerateElements(&BatesFormProc, &text);
    return !text.IsEmpty();
}
