// World points out of a laid-out shape and into a generated one.
#include "shape/src/formats/world_points.hpp"

#include <algorithm>
#include <utility>

#include "hx_generate.h"
#include "hx_status.h"

namespace hx::formats {

namespace {

template <class T>
hxs::Block<T> zeroed(size_t count) {
  // Asking for at least one element keeps an empty count from being mistaken for a failed
  // allocation.
  return hxs::Block<T>(static_cast<T *>(HxsCalloc(std::max<size_t>(count, 1), sizeof(T))));
}

}  // namespace

int fetchWorldPoints(const wkb::Layout &l, bool swapXY, WorldPoints *out) {
  // The bit test covers multipoints as well. layoutOf leaves their rings and parts at 0, so the
  // point count stands in: three points give three rings and three parts.
  const bool pointKind = (l.entity & HX_ENTITY_POINT) != 0;
  out->points = l.points;
  out->rings = pointKind ? l.points : l.rings;
  out->parts = pointKind ? l.points : l.parts;
  const size_t n = static_cast<size_t>(l.points);
  out->xy = zeroed<HxSimplePoint>(n);
  if (l.hasZ) out->z = zeroed<double>(n);
  if (l.hasM) out->m = zeroed<double>(n);
  out->ringStarts = zeroed<int>(static_cast<size_t>(out->rings) + 1);
  out->partStarts = zeroed<int>(static_cast<size_t>(out->parts) + 1);
  if (!out->xy || (l.hasZ && !out->z) || (l.hasM && !out->m) || !out->ringStarts || !out->partStarts)
    return HX_E_NO_MEMORY;
  if (int rc = HxShapeGetAllPoints(l.shape, 1, out->partStarts.get(), out->ringStarts.get(), out->xy.get(),
                                   out->z.get(), out->m.get()))
    return rc;
  // Closes both tables, so the length of entry i is start[i + 1] - start[i] for the last one too.
  out->ringStarts.get()[out->rings] = out->points;
  out->partStarts.get()[out->parts] = out->rings;
  if (swapXY)
    for (size_t i = 0; i < n; ++i) std::swap(out->xy.get()[i].x, out->xy.get()[i].y);
  return 0;
}

// Without hasZ or hasM the block is left alone, null in a fresh WorldInput, and generateLines
// passes it on as null.
int WorldInput::allocatePoints(int n, bool hasZ, bool hasM) {
  points = n;
  xy = zeroed<HxSimplePoint>(static_cast<size_t>(n));
  if (hasZ) z = zeroed<double>(static_cast<size_t>(n));
  if (hasM) m = zeroed<double>(static_cast<size_t>(n));
  return !xy || (hasZ && !z) || (hasM && !m) ? HX_E_NO_MEMORY : 0;
}

// Unlike partStarts in WorldPoints, offsets has no end entry; the last part runs to the end of the
// points.
int WorldInput::allocateParts(int count) {
  parts = count;
  offsets = zeroed<int>(static_cast<size_t>(count));
  return offsets ? 0 : HX_E_NO_MEMORY;
}

int generateLines(const WorldInput &in, HxShape *shape) {
  const int rc =
      HxShapeGenerateSimpleLine(in.points, in.parts, in.offsets.get(), in.xy.get(), in.z.get(), in.m.get(), shape);
  // Any other failure leads to the second attempt, and its code replaces the first, so invalid
  // input is reported as the plain line generator sees it.
  if (rc == 0 || rc == HX_E_NO_MEMORY) return rc;
  return HxShapeGenerateLine(in.points, in.parts, in.offsets.get(), in.xy.get(), in.z.get(), in.m.get(), shape);
}

}  // namespace hx::formats
