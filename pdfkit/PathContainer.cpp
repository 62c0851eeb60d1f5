/*
 * Emits a group of shapes as one element: the children write into a content of their own, which is
 * put into a container that then joins the page content. Children may be containers themselves, so
 * both emitting and deleting recurse.
 */
#include "PathContainer.h"

#include "host/Host.h"

CPathContainer::~CPathContainer()
{
    RemoveAllChildren();
}

void CPathContainer::AddChild(CPathObject* child)
{
    if (child != nullptr)
        m_children.Add(child);
}

void CPathContainer::RemoveAllChildren()
{
    for (INT_PTR i = 0; i < m_children.GetSize(); ++i)
        delete m_children[i];
    m_children.RemoveAll();
}

bool CPathContainer::Emit(host::PDEContent content)
{
    // Stays null without a Cos document, and the container then gets no dictionary; with a
    // document but no tag it gets an empty one.
    host::CosObj properties = host::Cos::NullObj();
    if (!host::IsNull(m_cosDoc)) {
        properties = host::Cos::NewDict(m_cosDoc, false, 1);
        if (m_tag != host::kNullAtom)
            host::Cos::DictPut(properties, host::Core::AtomFromText("Tag"),
                               host::Cos::NewName(m_cosDoc, false, m_tag));
    }
    host::PDEObjectHolder inner(host::PDFEditWrite::ContentNew());
    host::PDEObjectHolder container(host::PDFEditWrite::ContainerNew(
        host::Core::AtomFromText(m_strName), properties.IsNull() ? nullptr : &properties, true));
    // The children's results are ignored, so a child that emits nothing does not stop the group.
    for (INT_PTR i = 0; i < m_children.GetSize(); ++i)
        m_children[i]->Emit(inner.Get());
    host::PDFEditWrite::ContainerSetContent(container.Get(), inner.Get());
    host::PDFEditWrite::ContentAddElement(content, host::kPDEAfterLast, container.Get());
    return true;
}
