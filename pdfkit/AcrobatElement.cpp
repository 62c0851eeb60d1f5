/*
 * Changes the placement of one page-content element through its matrix. The public operations only
 * fill a CMatrixChange and pass it to the virtual Change, which hands ChangeContentElement a
 * callback that applies the change to a matrix. An override of Change therefore acts on all four
 * operations.
 */
#include "AcrobatElement.h"

#include "FixedGeometry.h"
#include "internal/ElementOffset.h"
#include "host/Host.h"

namespace {

const int32_t kNoElementType = 18;

}  // namespace

void CAcrobatElement::CMatrixChange::ApplyTo(host::ASFixedMatrix& target) const
{
    switch (kind) {
    case kMove:
        target.h += x;
        target.v += y;
        break;
    case kScale:
        ScaleMatrix(target, sx, sy);
        break;
    case kSetPosition:
        // Replaces where kMove adds: with h at 0x10000 (1 point) and x at 0x20000, this gives 2
        // points and kMove gives 3.
        target.h = x;
        target.v = y;
        break;
    case kTransform: {
        // The product needs a matrix of its own, because target is still an input while
        // ConcatMatrix fills the result.
        host::ASFixedMatrix result;
        ConcatMatrix(matrix, target, result);
        target = result;
        break;
    }
    }
}

void CAcrobatElement::Attach(host::PDEElement element, ElementOwnership ownership)
{
    // Reset runs for a borrowed element too, with a null one, so that an element adopted earlier
    // is not kept beside the new one.
    m_adopted.Reset(ownership == ElementOwnership::Adopt ? element : host::PDEElement{});
    m_element = element;
}

int32_t CAcrobatElement::GetType() const
{
    if (host::IsNull(m_element))
        return kNoElementType;
    return host::PDFEditRead::ElementType(m_element);
}

bool CAcrobatElement::Move(host::ASFixed dx, host::ASFixed dy)
{
    CMatrixChange change;
    change.kind = CMatrixChange::kMove;
    change.x = dx;
    change.y = dy;
    return Change(change);
}

bool CAcrobatElement::Scale(double sx, double sy)
{
    CMatrixChange change;
    change.kind = CMatrixChange::kScale;
    change.sx = sx;
    change.sy = sy;
    return Change(change);
}

bool CAcrobatElement::SetPosition(host::ASFixed x, host::ASFixed y)
{
    CMatrixChange change;
    change.kind = CMatrixChange::kSetPosition;
    change.x = x;
    change.y = y;
    return Change(change);
}

bool CAcrobatElement::Transform(const host::ASFixedMatrix& matrix)
{
    CMatrixChange change;
    change.kind = CMatrixChange::kTransform;
    change.matrix = matrix;
    return Change(change);
}

bool CAcrobatElement::Change(const CMatrixChange& change)
{
    if (host::IsNull(m_element))
        return false;
    // A change the host refuses leaves the matrix as the host left it; the caller learns it by the result.
    return host::RunInFrame([&] {
               ChangeContentElement(m_element, [&change](host::ASFixedMatrix& matrix) { change.ApplyTo(matrix); });
           })
        .Succeeded();
}
