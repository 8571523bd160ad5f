// A staged shape against itself, each candidate pair once.
#pragma once

#include "hxs_kernel.h"

namespace hxs::kernel {

// The segment pairs HxsCompareShapes(staged, staged, ...) hands, each
// unordered pair once instead of once in each order: shells, groups of a
// shell and paths of a group are paired only with themselves and later
// ones. Which segment of a pair comes as A is the walk's choice; shellA
// and shellB are those of segA and segB.
// With skipJoints, a pair of paths whose only segment pair with meeting
// boxes is a joint (segments that follow each other in storage, or the
// first and last segment of a shell) is left out when the walk sees that
// cheaply, for a callback that ignores joints; other joints still come.
int compareWithItself(HxsStagedShape *staged, HxsPairCallback callback, int degenerate, void *user,
                      bool skipJoints = false);

}  // namespace hxs::kernel
