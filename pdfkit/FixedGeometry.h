// Helpers on the host's 16.16 fixed-point geometry: page rectangles, word
// quadrilaterals and content matrices.
//
// Rectangles are (left, top, right, bottom); in page space top >= bottom and
// right >= left once normalised, while view rectangles may have top < bottom.
// A stored area the user never drew has every coordinate 0x80000000
// (kFixedUnset); 0x7FFFFFFF counts as unset too when testing.
//
// Matrices are (a, b, c, d, h, v): a point (x, y) maps to
// (a*x + c*y + h, b*x + d*y + v). Conversions from doubles round half away
// from zero (DoubleToASFixed).
//
// ConcatMatrix and TransformRect call the host without a frame of their own;
// the other helpers do not call the host.
#pragma once

#include "host/Types.h"

// The four coordinates of a rectangle in points, ordered.
struct CFixedRectExtents {
    double minX = 0;
    double maxX = 0;
    double minY = 0;
    double maxY = 0;
};

// |right - left| and |top - bottom| (16.16).
host::ASFixed FixedRectWidth(const host::ASFixedRect& rect);
host::ASFixed FixedRectHeight(const host::ASFixedRect& rect);
// left = right or top = bottom.
bool IsRectEmpty(const host::ASFixedRect& rect);
// False when any coordinate is 0x80000000 or 0x7FFFFFFF.
bool IsRectSet(const host::ASFixedRect& rect);
// Every coordinate 0x80000000.
void SetRectUndefined(host::ASFixedRect& rect);
// Every coordinate 0.
void ClearFixedRect(host::ASFixedRect& rect);
// Left and right += dx, top and bottom += dy (16.16).
void OffsetFixedRect(host::ASFixedRect& rect, host::ASFixed dx, host::ASFixed dy);
// The two normalised rectangles meet; edges touching count as meeting.
bool FixedRectsIntersect(const host::ASFixedRect& a, const host::ASFixedRect& b);
// The outer rectangle holds the inner one (edges may coincide).
bool FixedRectContains(const host::ASFixedRect& inner, const host::ASFixedRect& outer);
CFixedRectExtents FixedRectExtents(const host::ASFixedRect& rect);
// The smallest rectangle holding the quadrilateral's four corners.
void QuadBoundingBox(const host::ASFixedQuad& quad, host::ASFixedRect& rect);
// How much two rectangles overlap: 0 when they do not meet; 1.0 when either
// is thinner than 1e-10 point in width or height; otherwise the larger of
// the two fractions intersection / own area (a word wholly inside a large
// area gives 1.0).
double FixedRectOverlapRatio(const host::ASFixedRect& a, const host::ASFixedRect& b);

void SetIdentityMatrix(host::ASFixedMatrix& matrix);
// Adds (dx, dy) points to the translation.
void TranslateMatrix(host::ASFixedMatrix& matrix, double dx, double dy);
// Multiplies a, c and h by sx, b, d and v by sy (scales the mapped result).
void ScaleMatrix(host::ASFixedMatrix& matrix, double sx, double sy);
// result = the host's concatenation of first and second (first applied
// after second: a point goes through second, then first). True.
bool ConcatMatrix(const host::ASFixedMatrix& first, const host::ASFixedMatrix& second, host::ASFixedMatrix& result);
// result = the normalised bounding rectangle of the rectangle's corners
// through the matrix (the host's transform). True.
bool TransformRect(const host::ASFixedRect& rect, host::ASFixedRect& result, const host::ASFixedMatrix& matrix);
// The matrix that maps the source rectangle (page space) into the target
// (a window rectangle, y growing downwards) with one uniform scale, centre on
// centre, the page turned by the rotation (0, 90, 180 or 270). False, with
// the identity, for any other rotation or a degenerate source.
bool ComputeFitMatrix(const host::ASFixedRect& target, const host::ASFixedRect& source, int rotation,
                      host::ASFixedMatrix& matrix);
