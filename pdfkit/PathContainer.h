// CPathContainer: a group of shapes emitted as one marked-content container
// named m_strName ("Container" by default), with a property dictionary
// holding /Tag (the tag atom as a name) when a Cos document is set.
//
// Ownership: the container owns its children; RemoveAllChildren and the
// destructor delete them.
#pragma once

#include "PathObject.h"
#include "mfc/Array.h"
#include "mfc/String.h"

class CPathContainer : public CPathObject {
public:
    CPathContainer() = default;
    ~CPathContainer() override;

    // Takes ownership of the child (a null child is ignored).
    void AddChild(CPathObject* child);
    int GetChildCount() const { return static_cast<int>(m_children.GetSize()); }
    void RemoveAllChildren();

    // A new content holding every child in order, wrapped in the tagged
    // container, added after the last element of the page content. True.
    bool Emit(host::PDEContent content) override;

    // Written under /Tag of the property dictionary; kNullAtom = none.
    host::ASAtom m_tag = host::kNullAtom;
    CString m_strName = "Container";

private:
    CArray<CPathObject*, CPathObject*> m_children;
};
