/*
 * Moves or reshapes a page-content element by reading its matrix, letting a callback change it and
 * writing it back; OffsetContentElement is the callback that shifts the position.
 */
#include "internal/ElementOffset.h"

#include "host/Host.h"

void ChangeContentElement(host::PDEElement element, const std::function<void(host::ASFixedMatrix&)>& change)
{
    if (host::IsNull(element))
        return;
    const int32_t type = host::PDFEditRead::ElementType(element);
    if (type == host::kPDEContainer || type == host::kPDEGroup)
        return;
    if (type == host::kPDEText) {
        const int32_t runs = host::PDFEditRead::TextRunCount(element);
        for (int32_t i = 0; i < runs; ++i) {
            host::ASFixedMatrix matrix;
            host::PDFEditRead::TextRunMatrix(element, 1, i, &matrix);
            change(matrix);
            // The host filled a local copy, so the change takes effect only once it is written
            // back.
            host::PDFEditWrite::TextRunSetMatrix(element, i, &matrix);
        }
        return;
    }
    host::ASFixedMatrix matrix;
    host::PDFEditRead::ElementMatrix(element, &matrix);
    change(matrix);
    host::PDFEditWrite::ElementSetMatrix(element, &matrix);
}

void OffsetContentElement(host::PDEElement element, host::ASFixed dx, host::ASFixed dy)
{
    ChangeContentElement(element, [dx, dy](host::ASFixedMatrix& matrix) {
        // Only the translation changes, so scale and rotation stay.
        matrix.h += dx;
        matrix.v += dy;
    });
}
