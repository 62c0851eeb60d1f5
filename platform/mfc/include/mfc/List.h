// CList: the class library's doubly linked list of values, walked with
// POSITION values, and its standard element kinds (CStringList, CPtrList,
// CObList). A POSITION stays valid until its own element is removed, so the
// element just passed by GetNext may be removed while walking.
//
// GetHead/GetTail/RemoveHead/RemoveTail on an empty list throw
// CInvalidArgException*; a null POSITION passed to GetAt, SetAt, RemoveAt or
// the Insert members does the same.
#pragma once

#include "mfc/Exception.h"
#include "mfc/Object.h"
#include "mfc/Position.h"
#include "mfc/String.h"
#include "win32/WinTypes.h"

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
public:
    CList() = default;
    CList(const CList& other) : CObject() { AddTail(&other); }
    CList& operator=(const CList& other)
    {
        if (&other != this) {
            RemoveAll();
            AddTail(&other);
        }
        return *this;
    }
    ~CList() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_count; }
    INT_PTR GetSize() const { return m_count; }
    BOOL IsEmpty() const { return m_count == 0; }

    TYPE& GetHead() { return Existing(m_head)->data; }
    const TYPE& GetHead() const { return Existing(m_head)->data; }
    TYPE& GetTail() { return Existing(m_tail)->data; }
    const TYPE& GetTail() const { return Existing(m_tail)->data; }

    TYPE RemoveHead()
    {
        Node* node = Existing(m_head);
        TYPE value = node->data;
        Unlink(node);
        return value;
    }
    TYPE RemoveTail()
    {
        Node* node = Existing(m_tail);
        TYPE value = node->data;
        Unlink(node);
        return value;
    }

    POSITION AddHead(ARG_TYPE newElement) { return InsertNode(nullptr, m_head, newElement); }
    POSITION AddTail(ARG_TYPE newElement) { return InsertNode(m_tail, nullptr, newElement); }
    void AddHead(const CList* pNewList)
    {
        if (pNewList == nullptr)
            return;
        CList copy(*pNewList);
        for (Node* node = copy.m_tail; node != nullptr; node = node->prev)
            AddHead(node->data);
    }
    void AddTail(const CList* pNewList)
    {
        if (pNewList == nullptr)
            return;
        if (pNewList == this) {
            CList copy(*pNewList);
            AddTail(&copy);
            return;
        }
        for (Node* node = pNewList->m_head; node != nullptr; node = node->next)
            AddTail(node->data);
    }
    void RemoveAll()
    {
        while (m_head != nullptr)
            Unlink(m_head);
    }

    POSITION GetHeadPosition() const { return ToPosition(m_head); }
    POSITION GetTailPosition() const { return ToPosition(m_tail); }
    // Return the element at rPosition and move rPosition on (null at the end).
    TYPE& GetNext(POSITION& rPosition)
    {
        Node* node = Existing(FromPosition(rPosition));
        rPosition = ToPosition(node->next);
        return node->data;
    }
    const TYPE& GetNext(POSITION& rPosition) const
    {
        Node* node = Existing(FromPosition(rPosition));
        rPosition = ToPosition(node->next);
        return node->data;
    }
    TYPE& GetPrev(POSITION& rPosition)
    {
        Node* node = Existing(FromPosition(rPosition));
        rPosition = ToPosition(node->prev);
        return node->data;
    }
    const TYPE& GetPrev(POSITION& rPosition) const
    {
        Node* node = Existing(FromPosition(rPosition));
        rPosition = ToPosition(node->prev);
        return node->data;
    }

    TYPE& GetAt(POSITION position) { return Existing(FromPosition(position))->data; }
    const TYPE& GetAt(POSITION position) const { return Existing(FromPosition(position))->data; }
    void SetAt(POSITION pos, ARG_TYPE newElement) { Existing(FromPosition(pos))->data = newElement; }
    void RemoveAt(POSITION position) { Unlink(Existing(FromPosition(position))); }

    POSITION InsertBefore(POSITION position, ARG_TYPE newElement)
    {
        if (position == nullptr)
            return AddHead(newElement);
        Node* node = FromPosition(position);
        return InsertNode(node->prev, node, newElement);
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement)
    {
        if (position == nullptr)
            return AddTail(newElement);
        Node* node = FromPosition(position);
        return InsertNode(node, node->next, newElement);
    }

    // The first element equal to searchValue after startAfter (from the head
    // when null), or null.
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const
    {
        Node* node = startAfter == nullptr ? m_head : FromPosition(startAfter)->next;
        for (; node != nullptr; node = node->next) {
            if (node->data == searchValue)
                return ToPosition(node);
        }
        return nullptr;
    }
    // The position of the zero-based nIndex-th element, or null.
    POSITION FindIndex(INT_PTR nIndex) const
    {
        if (nIndex < 0 || nIndex >= m_count)
            return nullptr;
        Node* node = m_head;
        while (nIndex-- > 0)
            node = node->next;
        return ToPosition(node);
    }

private:
    struct Node {
        Node* prev;
        Node* next;
        TYPE data;
    };

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    INT_PTR m_count = 0;

    static POSITION ToPosition(Node* node) { return reinterpret_cast<POSITION>(node); }
    static Node* FromPosition(POSITION position) { return reinterpret_cast<Node*>(position); }
    static Node* Existing(Node* node)
    {
        if (node == nullptr)
            AfxThrowInvalidArgException();
        return node;
    }

    POSITION InsertNode(Node* prev, Node* next, ARG_TYPE value)
    {
        Node* node = new Node{prev, next, TYPE(value)};
        (prev != nullptr ? prev->next : m_head) = node;
        (next != nullptr ? next->prev : m_tail) = node;
        ++m_count;
        return ToPosition(node);
    }
    void Unlink(Node* node)
    {
        (node->prev != nullptr ? node->prev->next : m_head) = node->next;
        (node->next != nullptr ? node->next->prev : m_tail) = node->prev;
        --m_count;
        delete node;
    }
};

class CStringList : public CList<CString, const CString&> {};
class CPtrList : public CList<void*, void*> {};
class CObList : public CList<CObject*, CObject*> {};
