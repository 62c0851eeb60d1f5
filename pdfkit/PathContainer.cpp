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
    host::CosObj properties = host::Cos::NullObj();
    if (!host::IsNull(m_cosDoc)) {
        properties = host::Cos::NewDict(m_cosDoc, false, 1);
        if (m_tag != host::kNullAtom)
            host::Cos::DictPut(properties, host::Core::AtomFromText("Tag"),
                               host::Cos::NewName(m_cosDoc, false, m_tag));
    }
    host::PDEContent inner = host::PDFEditWrite::ContentNew();
    host::PDEContainer container{};
    try {
        container = host::PDFEditWrite::ContainerNew(host::Core::AtomFromText(m_strName),
                                                     properties.IsNull() ? nullptr : &properties, true);
        for (INT_PTR i = 0; i < m_children.GetSize(); ++i)
            m_children[i]->Emit(inner);
        host::PDFEditWrite::ContainerSetContent(container, inner);
        host::PDFEditWrite::ContentAddElement(content, host::kPDEAfterLast, container);
    } catch (const host::HostError&) {
        if (!host::IsNull(container))
            host::PDFEditRead::Release(container);
        host::PDFEditRead::Release(inner);
        throw;
    }
    host::PDFEditRead::Release(container);
    host::PDFEditRead::Release(inner);
    return true;
}
