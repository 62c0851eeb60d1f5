// A name tree of a document, read and written by hand (the engine cannot
// insert or remove): leaves' "Names" arrays of key / value pairs under
// "Kids", keys compared as raw bytes. Puts keep leaves sorted and every
// "Limits" right; walks keep a visited set and a depth cap, so a tree whose
// kids loop or repeat is read once and a damaged node is skipped.
//
// The catalog's older "Dests" dictionary (names to destinations) is handled
// through the same class: constructed on that dictionary, keys are names.
#pragma once

#include "internal/Document.h"
#include "internal/MuObjects.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pdfhost {

class NameTree {
public:
    // root is the tree's root dictionary (borrowed).
    NameTree(Document& doc, pdf_obj* root);

    // Whether this is the catalog's older "Dests" dictionary.
    bool IsPlainDictionary() const { return m_plain; }

    // The value of the key (borrowed), or null.
    pdf_obj* Lookup(std::string_view key) const;
    // Puts the value under the key (a string or a name; stored as a
    // string), replacing an entry of the same key.
    void Put(std::string_view key, pdf_obj* value);
    // Puts entries whose keys are not in the tree, sorted by key and each
    // key once, with the result of a Put of each in turn; when the root is
    // a leaf, in one pass over its pairs.
    void PutAbsentSorted(const std::vector<std::pair<std::string, MuObj>>& entries);
    // Whether an entry went.
    bool Remove(std::string_view key);

    struct Entry {
        pdf_obj* key;    // borrowed string (a name in a plain dictionary)
        pdf_obj* value;  // borrowed
    };
    // Every entry, sorted by key (stable for duplicates).
    std::vector<Entry> Entries() const;
    // The same entries. A tree of a document nothing changed since it was
    // opened is walked once, on the first of these or of Lookup, and its
    // entries kept until the document changes: a merge carries every name
    // of an input and resolves its named links against the same tree.
    std::vector<Entry> SortedEntries() const;

    // What a document nothing changed keeps of one of its trees.
    struct Index;

    static constexpr int kMaxDepth = 32;

private:
    // A leaf reached from the root, with the nodes on the way (root first).
    struct Path {
        std::vector<pdf_obj*> nodes;
        int pair = -1;   // index of the key's pair in the leaf, or -1
    };
    bool Find(std::string_view key, Path& path) const;
    bool FindIn(pdf_obj* node, std::string_view key, int depth, std::vector<int>& visited, Path& path) const;
    Path LeafFor(std::string_view key);
    void Collect(pdf_obj* node, int depth, std::vector<int>& visited, std::vector<Entry>& out) const;
    // The kept index of this tree, made on first use; null once the
    // document changed (or for the older dictionary).
    const Index* IndexOfUnchanged() const;
    void FixLimits(const std::vector<pdf_obj*>& nodes);

    Document& m_doc;
    pdf_obj* m_root;
    bool m_plain;
};

// The catalog's name tree of that name ("Dests", "EmbeddedFiles"), or
// null. For "Dests", the older "Dests" dictionary stands in when the
// catalog has no such tree.
pdf_obj* DocNameTreeRoot(Document& doc, const std::string& name);
// The same, made (empty, indirect, in the catalog's "Names") when missing.
pdf_obj* CreateDocNameTree(Document& doc, const std::string& name);

}  // namespace pdfhost
