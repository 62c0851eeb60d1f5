// The page-subset choice (all, odd or even pages) the dialogs offer and the
// engines apply.
#pragma once

// Page subsets (FillPageSubsetCombo's item data).
const int kPageSubsetAll = 0;
const int kPageSubsetOdd = 1;
const int kPageSubsetEven = 2;

// Subset 1: the page number (index + 1) is odd; 2: it is even; any other
// subset: true.
bool IsPageInSubset(int pageIndex, int subset);
