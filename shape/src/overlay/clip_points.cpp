// The points of a multipoint inside an area. Only the part of the area that
// the leftward ray from the points can cross is staged: from the area's left
// edge to the rightmost point, over the points' y range.
#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_constructive.h"
#include "hxs_kernel.h"

namespace {

// Ray parity over the shells. A windowed staging narrows each shell's
// envelope to the paths it kept, so the envelope gate of HxsPointInArea
// would turn away points whose ray crosses the shell; the groups' own boxes
// already skip what the ray cannot meet.
bool insideStaged(const HxSimpleIntPoint &p, const HxsStagedShape &staged) {
  bool odd = false;
  for (const HxsStagedShell *shell = staged.shellsBegin; shell != staged.shellsEnd; ++shell)
    if (HxsPointInShell(&p, shell) == 1) odd = !odd;
  return odd;
}

// Calls keep(i) for every point inside, in order; the number kept or a status.
template <class Keep>
int forEachInside(HxShape *area, HxShape *multipoint, Keep keep) {
  if (area == nullptr || multipoint == nullptr) return HX_E_NULL_ARGUMENT;
  if (!(area->entity & HX_ENTITY_AREA) || area->numPoints < 4) return HX_E_FALSE;
  if (!(multipoint->entity & HX_ENTITY_POINT) || multipoint->numPoints < 1) return HX_E_FALSE;

  const HxIntEnvelope &box = area->envelope;
  const HxIntEnvelope window{box.xmin, multipoint->envelope.ymin, multipoint->envelope.xmax,
                             multipoint->envelope.ymax};
  HxsStagedShape staged{};
  staged.shape = area;
  if (int rc = HxsStageShape(&staged, &window)) return rc;
  hxs::Block<void> work(staged.workBlock);

  int kept = 0;
  for (int32_t i = 0; i < multipoint->numPoints; ++i) {
    const HxSimpleIntPoint &p = multipoint->points[i];
    if (p.x < box.xmin || p.x > box.xmax || p.y < box.ymin || p.y > box.ymax) continue;
    if (!insideStaged(p, staged)) continue;
    keep(i, kept++);
  }
  return kept;
}

}  // namespace

int HxsPipClust(HxShape *area, HxShape *multipoint) {
  return forEachInside(area, multipoint, [multipoint](int32_t from, int to) {
    if (to == from) return;
    multipoint->points[to] = multipoint->points[from];
    if (multipoint->z) multipoint->z[to] = multipoint->z[from];
    if (multipoint->m) multipoint->m[to] = multipoint->m[from];
  });
}

int HxsClpip(HxShape *area, HxShape *multipoint, int32_t *indices) {
  if (indices == nullptr) return HX_E_NULL_ARGUMENT;
  return forEachInside(area, multipoint, [indices](int32_t from, int to) { indices[to] = from; });
}
