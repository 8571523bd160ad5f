// The points of SHAPE1 in world units with their part and ring offsets, in
// blocks of the geometry library sized in 64 bits, for the entry points
// that hand a geometry's structure to the database.
#pragma once

#include <cstdint>

#include "hx_shape.h"
#include "hx_status.h"
#include "hxs_alloc.h"

namespace mox {

struct ShapeArrays {
  int numPoints = 0, parts = 0, rings = 0;
  hxs::Block<int> partOffsets, ringOffsets;
  hxs::Block<HxSimplePoint> xy;
  hxs::Block<double> z, m;

  enum class Failure { None, Parts, Points, Memory, Read };
  Failure failure = Failure::None;
  int status = 0;

  // Offsets of parts (parts + 1) and, for an area, rings (rings + 1);
  // x,y pairs and the Z and M values the shape carries. false with the
  // failing step and its status.
  bool fetch(HxShape *shape) {
    if ((status = HxShapeGetNumParts(shape, &parts, &rings)) != 0) return fail(Failure::Parts);
    if ((status = HxShapeGetNumPoints(shape, 0, 0, &numPoints)) != 0) return fail(Failure::Points);
    const bool area = HxShapeIsPolygon(shape) != 0;
    const int64_t n = numPoints > 0 ? numPoints : 1;
    if (parts > 0 && !take(&partOffsets, int64_t(parts) + 1)) return fail(Failure::Memory);
    if (area && rings > 0 && !take(&ringOffsets, int64_t(rings) + 1)) return fail(Failure::Memory);
    if (!take(&xy, n) || (shape->z != nullptr && !take(&z, n)) ||
        (shape->m != nullptr && !take(&m, n)))
      return fail(Failure::Memory);
    if ((status = HxShapeGetAllPoints(shape, 1, partOffsets.get(), ringOffsets.get(), xy.get(),
                                      z.get(), m.get())) != 0)
      return fail(Failure::Read);
    return true;
  }

  // Start and end (past the last) point index of part k (from 0).
  void part_range(int k, int *first, int *end) const {
    const int *po = partOffsets.get();
    const int *ro = ringOffsets.get();
    auto start = [&](int j) { return j >= parts ? numPoints : ro ? ro[po[j]] : po[j]; };
    *first = start(k);
    *end = start(k + 1);
  }

 private:
  bool fail(Failure f) {
    failure = f;
    if (status == 0) status = HX_E_NO_MEMORY;
    return false;
  }
  template <class T>
  static bool take(hxs::Block<T> *block, int64_t count) {
    size_t bytes = 0;
    // The memory service's limit holds for every array, whatever its count.
    if (count < 0 || !hxs::blockBytes(static_cast<size_t>(count), sizeof(T), &bytes)) return false;
    block->reset(static_cast<T *>(HxsCalloc(static_cast<size_t>(count), sizeof(T))));
    return *block != nullptr;
  }
};

}  // namespace mox
