// CAcrobatElement: one existing page-content element of the host, moved,
// scaled, placed or transformed through its matrix. A text element is
// changed run by run (CPDEText); containers and groups are left as they are
// (their own elements are changed one by one by whoever walks them).
//
// Ownership: the wrapper says how it holds an element by ElementOwnership;
// an adopted element is released (PDFEditRead Release) when another is
// attached and when the wrapper is destroyed, a borrowed one is left to the
// content that holds it.
//
// Each change runs in a host exception frame: false without an element or
// on a host error (the matrix then stays as the host left it).
#pragma once

#include <cstdint>

#include "host/HostHolders.h"
#include "host/Types.h"

// How a CAcrobatElement holds an element it is given.
enum class ElementOwnership {
    // The content holding the element releases it.
    Borrow,
    // The wrapper releases it.
    Adopt,
};

class CAcrobatElement {
public:
    CAcrobatElement() = default;
    // Borrows the element.
    explicit CAcrobatElement(host::PDEElement element) { Attach(element, ElementOwnership::Borrow); }
    virtual ~CAcrobatElement() = default;
    CAcrobatElement(const CAcrobatElement&) = delete;
    CAcrobatElement& operator=(const CAcrobatElement&) = delete;

    // Releases the element held when adopted, then holds the new one as the
    // ownership says.
    void Attach(host::PDEElement element, ElementOwnership ownership);
    host::PDEElement GetElement() const { return m_element; }
    // The host's element type; 18 without an element.
    int32_t GetType() const;

    // Adds (dx, dy) (16.16 points) to the translation.
    virtual bool Move(host::ASFixed dx, host::ASFixed dy);
    // Scales the mapped result (ScaleMatrix).
    virtual bool Scale(double sx, double sy);
    // Sets the translation to (x, y) (16.16 points).
    virtual bool SetPosition(host::ASFixed x, host::ASFixed y);
    // The matrix becomes the given one applied after the element's own.
    virtual bool Transform(const host::ASFixedMatrix& matrix);

protected:
    // What a change does to one matrix.
    struct CMatrixChange {
        enum EKind { kMove, kScale, kSetPosition, kTransform } kind = kMove;
        host::ASFixed x = 0;
        host::ASFixed y = 0;
        double sx = 1;
        double sy = 1;
        host::ASFixedMatrix matrix;

        void ApplyTo(host::ASFixedMatrix& target) const;
    };

    // Applies the change to the element by its type, inside a frame.
    virtual bool Change(const CMatrixChange& change);

    host::PDEElement m_element{};
    // The element again when adopted, else nothing.
    host::PDEObjectHolder m_adopted;
};
