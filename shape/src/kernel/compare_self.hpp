// A staged shape against itself, each candidate pair once.
#pragma once

#include "hxs_kernel.h"

namespace hxs::kernel {

// Shapes of at most this many paths are walked by a sweep over their path
// boxes, larger ones by their shells and groups.
constexpr int kSweptPaths = 768;

// The segment pairs HxsCompareShapes(staged, staged, ...) hands, each
// unordered pair once instead of once in each order, in an order of the
// walk's choosing. Which segment of a pair comes as A is the walk's choice
// too; shellA and shellB are those of segA and segB.
// With skipJoints, a pair of paths whose only segment pair with meeting
// boxes is a joint (segments that follow each other in storage, or the
// first and last segment of a shell) is left out when the walk sees that
// cheaply, for a callback that ignores joints; other joints still come.
int compareWithItself(HxsStagedShape *staged, HxsPairCallback callback, int degenerate, void *user,
                      bool skipJoints = false);

}  // namespace hxs::kernel
