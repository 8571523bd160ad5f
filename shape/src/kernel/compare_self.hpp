// A staged shape against itself, each candidate pair once.
#pragma once

#include "hxs_kernel.h"

namespace hxs::kernel {

// The segment pairs HxsCompareShapes(staged, staged, ...) hands, each
// unordered pair once instead of once in each order: shells, groups of a
// shell and paths of a group are paired only with themselves and later
// ones. Which segment of a pair comes as A is the walk's choice; shellA
// and shellB are those of segA and segB.
int compareWithItself(HxsStagedShape *staged, HxsPairCallback callback, int degenerate, void *user);

}  // namespace hxs::kernel
