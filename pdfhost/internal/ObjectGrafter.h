// Copies objects of one document into another, following references the
// way page copying needs: every indirect object is copied once per pair of
// documents (the copies are remembered in the target, so later copies share
// fonts, images and the like), and references to pages are re-pointed to
// the copies of those pages made by page insertion, or become null when the
// page was not copied (a graft never pulls in a page or the page tree).
//
//     ObjectGrafter grafter(source, target);
//     grafter.MapPage(sourcePageNum, newPageNum);
//     MuObj copy = grafter.Copy(obj);          // owned by the caller
//     if (grafter.DroppedPage()) ...           // a page reference went
//
// With TrimResources, content copied along (forms, tiling patterns, Type 3
// fonts) takes only the resources its content names (ResourceUse.h), so a
// resource dictionary that a whole book shares is not copied whole.
//
// The remembered copies go when either document closes and when the target
// is saved (a save may free objects no longer used).
#pragma once

#include "internal/Document.h"
#include "internal/MuObjects.h"
#include "internal/ResourceUse.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pdfhost {

// The copies a target holds of one source's objects: source object number
// to target object number, for objects and for pages.
struct GraftCopies {
    std::unordered_map<int, int> objects;
    std::unordered_map<int, int> pages;
};

class ObjectGrafter {
public:
    // Both documents stay open while the grafter lives.
    ObjectGrafter(Document& source, Document& target);

    // A copy of obj (an object of the source) in the target: a reference to
    // the copy of an indirect object, a new object for a direct one; null
    // for null, for a reference to a page not copied and for a page-tree
    // node.
    MuObj Copy(pdf_obj* obj);
    // A copy of obj's direct structure only: entries and elements that refer
    // to indirect objects are left out (array elements become null).
    MuObj CopyShallow(pdf_obj* obj);
    // The same as Copy for a direct explicit destination to a copied page:
    // an array of a reference to the page and plain values (numbers,
    // names, null), or a dictionary of plain values with such an array
    // under "D". Such a destination is made in one go of the engine without
    // a walk for references; anything else is copied by Copy.
    MuObj CopyDestination(pdf_obj* dest);

    // Records that the source page (object number) was copied as the target
    // page (object number).
    void MapPage(int sourcePage, int targetPage);
    // Makes a fresh copy of the source object: from now on it is copied as
    // a new object (filled by the next Copy), not as the one remembered.
    // Annotations use this, since every page needs its own.
    int CopyAfresh(int sourceNumber);

    // A copy of a resource dictionary with only the named resources the
    // content uses (every one when used.whole); entries of other kinds
    // (/ProcSet) are copied as they are. Null for null.
    MuObj CopyResources(pdf_obj* resources, const ResourceNames& used);
    // Forms, tiling patterns and Type 3 fonts copied from now on take only
    // the resources their content uses.
    void TrimResources(bool trim) { m_trimResources = trim; }

    // What is being copied, for the errors ("page 3"); an object by default.
    void SetWhat(std::string what) { m_what = std::move(what); }

    // Whether a page reference became null since the last ResetDropped.
    bool DroppedPage() const { return m_droppedPage; }
    void ResetDropped() { m_droppedPage = false; }

    // Forgets the copies remembered in target for every source, or for
    // objects of one source document.
    static void Forget(Document& target);
    static void ForgetSource(Document& target, host::PDDoc source);

private:
    ObjectGrafter(Document& source, Document& target, GraftCopies& copies);
    MuObj CopyValue(pdf_obj* obj, int depth, bool shallow);
    // The target number of the copied page an explicit destination array
    // leads to, when every other element is a plain value; 0 otherwise.
    int CopiedPageOfPlainArray(pdf_obj* array);
    // The target object number of every reference in obj's direct
    // structure, in order (0: left out), copies made as Reference makes them.
    void CollectTargets(pdf_obj* obj, int depth, bool shallow, std::vector<int>& targets);
    MuObj Reference(pdf_obj* ref);
    // The number of ref's copy in the target (made or found), or 0 when the
    // reference is left out (null, a page not copied, a page-tree node).
    int TargetOf(pdf_obj* ref);
    void CopyPending();
    // Runs body, then copies what it left pending; on a failure nothing of
    // it stays remembered.
    template <class Body>
    MuObj Completed(Body body);
    MuObj TrimmedResources(pdf_obj* resources, const ResourceNames& used);
    // The copy of an indirect object's value: a form, tiling pattern or Type
    // 3 font with its resources trimmed when asked, else CopyValue.
    MuObj CopyIndirectValue(pdf_obj* ref, pdf_obj* value);

    Document& m_source;
    Document& m_target;
    std::unordered_map<int, int>& m_copies;
    std::unordered_map<int, int>& m_pages;
    std::vector<std::pair<int, int>> m_pending;
    std::vector<int> m_targets;   // CopyValue's list of target numbers
    bool m_droppedPage = false;
    bool m_trimResources = false;
    std::string m_what;
};

}  // namespace pdfhost
