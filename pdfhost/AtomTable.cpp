/*
 * Interns texts as small numbers: an atom is the index of its text in m_texts, and m_atoms leads
 * from a text back to its atom. Entries are appended, so an atom keeps its text.
 */
#include "internal/AtomTable.h"

#include "internal/Errors.h"

namespace pdfhost {

AtomTable::AtomTable()
{
    FromText(std::string());
}

host::ASAtom AtomTable::FromText(const std::string& text)
{
    auto found = m_atoms.find(text);
    if (found != m_atoms.end())
        return found->second;
    // Atoms stay below kNullAtom, so a real entry cannot be mistaken for "no atom".
    if (m_texts.size() >= host::kNullAtom)
        Raise(host::kErrAtomTableFull, "cannot make an atom of \"" + text + "\"");
    host::ASAtom atom = static_cast<host::ASAtom>(m_texts.size());
    m_texts.push_back(text);
    m_atoms.emplace(text, atom);
    return atom;
}

const char* AtomTable::Text(host::ASAtom atom) const
{
    return atom < m_texts.size() ? m_texts[atom].c_str() : nullptr;
}

bool AtomTable::Find(const std::string& text, host::ASAtom& atom) const
{
    auto found = m_atoms.find(text);
    if (found == m_atoms.end())
        return false;
    atom = found->second;
    return true;
}

}  // namespace pdfhost
