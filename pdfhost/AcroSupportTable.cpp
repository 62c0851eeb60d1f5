// AcroSupport: host memory, error texts, fixed-point matrices and table
// versions. Paths, files and streams are in AcroSupportFiles.cpp.
#include "internal/HostImpl.h"
#include "internal/TableRegistry.h"
#include "internal/TextEncoding.h"

#include "host/AcroSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace pdfhost {

namespace {

// Supplies plug-in code with heap blocks, error texts, 16.16 fixed-point geometry and table
// versions. Memory and matrix calls depend only on their arguments, while error texts and versions
// come from the current host. The geometry shares one convention, x' = a*x + c*y + h and y' = b*x
// + d*y + v. Concatenation and rectangles go through FixedSum and AddFixed, which saturate at the
// 32-bit limits; inversion goes through double and clamps at the end.
void* MemAlloc(size_t size)
{
    // A request for 0 bytes still takes one, because malloc(0) may return null and callers would
    // take that for a lack of memory.
    return std::malloc(size == 0 ? 1 : size);
}

void MemFree(void* block)
{
    std::free(block);
}

// Returns the caller's buffer, filled and terminated. One byte is held back for the terminator, so
// a size of 1 gives an empty string; a null buffer or a size below 1 is left alone.
char* ErrorText(host::ASErrorCode code, char* buffer, int32_t bufferSize)
{
    if (buffer == nullptr || bufferSize <= 0)
        return buffer;
    std::string text = CurrentHost().errors.Text(code);
    size_t length = Utf8PrefixLength(text, static_cast<size_t>(bufferSize) - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return buffer;
}

host::ASErrorCode RegisterErrorText(int32_t severity, const char* text)
{
    if (text == nullptr)
        RaiseBadParameter("RegisterErrorText", "no text");
    if (severity < 0 || severity > 15)
        RaiseBadParameter("RegisterErrorText", "severity " + std::to_string(severity) + " out of 0..15");
    return CurrentHost().errors.Register(severity, text);
}

// 16.16 product of sums of 16.16 products, rounded to nearest.
host::ASFixed FixedSum(int64_t productsSum)
{
    // A product of two 16.16 values carries 32 fraction bits; adding half a unit and shifting by
    // 16 brings it back to 16. For 1.5 * 2.0, 98304 * 131072 = 12884901888 becomes 196608, which
    // is 3.0. Rounding the sum once loses less than rounding each product.
    int64_t value = (productsSum + 0x8000) >> 16;
    value = std::clamp<int64_t>(value, INT32_MIN, INT32_MAX);
    return static_cast<host::ASFixed>(value);
}

// Adds in 64 bits and then clamps, as a signed 32-bit overflow would be undefined.
host::ASFixed AddFixed(host::ASFixed x, host::ASFixed y)
{
    return static_cast<host::ASFixed>(
        std::clamp<int64_t>(static_cast<int64_t>(x) + y, INT32_MIN, INT32_MAX));
}

// Order matters: with first scaling by 2 and second moving by 10 in x, h is 2 * 10 = 20; swapped,
// it is 10. The result is built in a local matrix, so it may be the same object as either input.
void MatrixConcat(host::ASFixedMatrix* result, const host::ASFixedMatrix* first,
                  const host::ASFixedMatrix* second)
{
    if (result == nullptr || first == nullptr || second == nullptr)
        RaiseBadParameter("MatrixConcat", "missing matrix");
    const host::ASFixedMatrix& m1 = *first;
    const host::ASFixedMatrix& m2 = *second;
    auto mul = [](host::ASFixed x, host::ASFixed y) { return static_cast<int64_t>(x) * y; };
    // second applies first: p' = m1(m2(p)).
    host::ASFixedMatrix r;
    r.a = FixedSum(mul(m1.a, m2.a) + mul(m1.c, m2.b));
    r.b = FixedSum(mul(m1.b, m2.a) + mul(m1.d, m2.b));
    r.c = FixedSum(mul(m1.a, m2.c) + mul(m1.c, m2.d));
    r.d = FixedSum(mul(m1.b, m2.c) + mul(m1.d, m2.d));
    r.h = AddFixed(FixedSum(mul(m1.a, m2.h) + mul(m1.c, m2.v)), m1.h);
    r.v = AddFixed(FixedSum(mul(m1.b, m2.h) + mul(m1.d, m2.v)), m1.v);
    *result = r;
}

// Returns false and leaves the result untouched when the matrix has no inverse.
bool MatrixInvert(host::ASFixedMatrix* result, const host::ASFixedMatrix* matrix)
{
    if (result == nullptr || matrix == nullptr)
        RaiseBadParameter("MatrixInvert", "missing matrix");
    auto value = [](host::ASFixed x) { return static_cast<double>(x) / 65536.0; };
    const double a = value(matrix->a), b = value(matrix->b), c = value(matrix->c);
    const double d = value(matrix->d), h = value(matrix->h), v = value(matrix->v);
    const double det = a * d - b * c;
    // Products of 16.16 values are multiples of 2^-32, about 2.3e-10, so a true determinant other
    // than zero lies well above this limit.
    if (std::fabs(det) < 1e-12)
        return false;
    auto fixed = [](double x) {
        const double scaled = std::round(x * 65536.0);
        // Clamps before the cast, since converting a double outside the integer range is
        // undefined.
        return static_cast<host::ASFixed>(std::clamp(scaled, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
    };
    host::ASFixedMatrix r;
    r.a = fixed(d / det);
    r.b = fixed(-b / det);
    r.c = fixed(-c / det);
    r.d = fixed(a / det);
    // Moves the offset back through the inverse: with a = d = 2, b = c = 0 and h = 10, this is -20
    // / 4 = -5, matching x = x'/2 - 5.
    r.h = fixed((c * v - d * h) / det);
    r.v = fixed((b * h - a * v) / det);
    *result = r;
    return true;
}

// Gives the upright box around the four transformed corners, since a turn or a flip can make any
// corner the outermost. A quarter turn (a = 0, b = 1, c = -1, d = 0) takes x 0..10, y 0..20 to x
// -20..0, y 0..10.
void TransformRect(host::ASFixedRect* result, const host::ASFixedMatrix* matrix,
                   const host::ASFixedRect* rect)
{
    if (result == nullptr || matrix == nullptr || rect == nullptr)
        RaiseBadParameter("TransformRect", "missing matrix or rectangle");
    const host::ASFixedMatrix& m = *matrix;
    auto mul = [](host::ASFixed x, host::ASFixed y) { return static_cast<int64_t>(x) * y; };
    const host::ASFixed xs[2] = {rect->left, rect->right};
    const host::ASFixed ys[2] = {rect->top, rect->bottom};
    host::ASFixed minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
    for (host::ASFixed x : xs) {
        for (host::ASFixed y : ys) {
            host::ASFixed tx = AddFixed(FixedSum(mul(m.a, x) + mul(m.c, y)), m.h);
            host::ASFixed ty = AddFixed(FixedSum(mul(m.b, x) + mul(m.d, y)), m.v);
            minX = std::min(minX, tx);
            maxX = std::max(maxX, tx);
            minY = std::min(minY, ty);
            maxY = std::max(maxY, ty);
        }
    }
    result->left = minX;
    result->right = maxX;
    // Top is the larger y, as in PDF space with y pointing up. The inputs have all been read by
    // now, so result and rect may be the same object.
    result->top = maxY;
    result->bottom = minY;
}

// The version comes from the host's configuration, looked up by table name. An unrecognized table
// and one whose offer states no version give the same unknown value.
uint32_t TableRealVersion(host::HFT table)
{
    Host::Impl& impl = CurrentHost();
    host::TableId id;
    if (!impl.tables.IdOf(table, id))
        return host::kUnknownTableVersion;
    TableOffer offer = impl.config.OfferFor(host::TableName(id));
    return offer.versionKnown ? offer.version : host::kUnknownTableVersion;
}

}  // namespace

// FixedSum and AddFixed are internal steps and get no table entry.
PDFHOST_AREA(AcroSupport)
{
    registry.Register(host::AcroSupport::MemAlloc, &MemAlloc);
    registry.Register(host::AcroSupport::MemFree, &MemFree);
    registry.Register(host::AcroSupport::ErrorText, &ErrorText);
    registry.Register(host::AcroSupport::RegisterErrorText, &RegisterErrorText);
    registry.Register(host::AcroSupport::MatrixConcat, &MatrixConcat);
    registry.Register(host::AcroSupport::MatrixInvert, &MatrixInvert);
    registry.Register(host::AcroSupport::TransformRect, &TransformRect);
    registry.Register(host::AcroSupport::TableRealVersion, &TableRealVersion);
}

}  // namespace pdfhost
