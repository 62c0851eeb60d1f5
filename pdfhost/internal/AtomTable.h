// Host atoms: 16-bit numbers for 8-bit texts. Atom 0 is the empty text; the
// others are numbered in the order their texts first arrive.
#pragma once

#include "host/Types.h"

#include <deque>
#include <string>
#include <unordered_map>

namespace pdfhost {

class AtomTable {
public:
    AtomTable();

    // The text's atom, made on first use; raises kErrAtomTableFull when
    // every atom below kNullAtom is taken.
    host::ASAtom FromText(const std::string& text);
    // The atom's text (stable for the table's life), or null for an atom
    // never made.
    const char* Text(host::ASAtom atom) const;
    // The atom of a text already made; false otherwise.
    bool Find(const std::string& text, host::ASAtom& atom) const;

private:
    std::deque<std::string> m_texts;
    std::unordered_map<std::string, host::ASAtom> m_atoms;
};

}  // namespace pdfhost
