// Point in area by the parity of a ray towards decreasing x, counted over
// half-open y intervals: the left and lower boundary of an area lie inside
// it, the right and upper boundary outside.
#include <algorithm>

#include "boxes.hpp"
#include "hxs_kernel.h"

namespace {

// The ray from p crosses the segment a-b (non-horizontal, p.y inside its
// half-open y range, p.x inside its x range): p lies on or right of the
// segment directed upwards. Exact on the grid.
bool onOrRight(const HxSimpleIntPoint &p, const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) {
  const HxSimpleIntPoint &lo = a.y < b.y ? a : b;
  const HxSimpleIntPoint &up = a.y < b.y ? b : a;
  const __int128 side = static_cast<__int128>(p.x - lo.x) * (up.y - lo.y) -
                        static_cast<__int128>(p.y - lo.y) * (up.x - lo.x);
  return side >= 0;
}

bool crossesPath(const HxSimpleIntPoint &p, const HxsMonotonePath &path) {
  const HxIntEnvelope box = hxs::kernel::endBox(*path.first, *path.last);
  if (p.y < box.ymin || p.y >= box.ymax || p.x < box.xmin) return false;
  if (p.x >= box.xmax) return true;  // the whole path lies left of p: one crossing
  // The path is monotone in y, so the half-open y ranges of its segments
  // do not overlap: one segment holds p.y. Horizontal ones hold none.
  const HxSimpleIntPoint *lo = path.first, *hi = path.last;
  const bool rising = path.last->y > path.first->y;
  while (hi - lo > 1) {
    const HxSimpleIntPoint *mid = lo + (hi - lo) / 2;
    if (rising ? mid->y <= p.y : mid->y > p.y)
      lo = mid;
    else
      hi = mid;
  }
  const HxIntEnvelope seg = hxs::kernel::segmentBox(lo);
  if (p.x < seg.xmin) return false;
  return p.x >= seg.xmax || onOrRight(p, lo[0], lo[1]);
}

}  // namespace

int HxsPointInShell(const HxSimpleIntPoint *point, const HxsStagedShell *shell) {
  const HxSimpleIntPoint &p = *point;
  bool odd = false;
  for (const HxsPathGroup *g = shell->groupsBegin; g != shell->groupsEnd; ++g) {
    if (p.y >= g->box.ymax || p.y < g->box.ymin || p.x < g->box.xmin) continue;
    for (const HxsMonotonePath *path = g->first; path != g->end; ++path)
      if (crossesPath(p, *path)) odd = !odd;
  }
  return odd ? 1 : 0;
}

int HxsPointInArea(const HxSimpleIntPoint *point, const HxsStagedShape *staged) {
  // A point in a hole sees its outer ring and the hole: two toggles. The
  // ray runs towards decreasing x, so only a shell's y range and left edge
  // can rule it out: a windowed staging keeps just the paths the ray can
  // meet, and the shell's envelope may then end left of a point inside it.
  const HxSimpleIntPoint &p = *point;
  bool odd = false;
  for (const HxsStagedShell *shell = staged->shellsBegin; shell != staged->shellsEnd; ++shell) {
    const HxIntEnvelope &box = shell->envelope;
    if (p.y < box.ymin || p.y > box.ymax || p.x < box.xmin) continue;
    if (HxsPointInShell(point, shell)) odd = !odd;
  }
  return odd ? 1 : 0;
}
