// The clip of a shape to the valid area of a coordinate system: the
// projected clip before unprojecting, the geographic clip before projecting
// (or writing a geographic target). Both turn the horizon into entries, drop
// those that cannot matter (disjoint from the shape, or inside an envelope
// entry of the same flag), and then cut: one entry by a plain envelope clip
// or one overlay, several by the union of the inclusive entries less the
// union of the cut-away ones. The table kProjected / kGeographic holds what
// differs between the two.
#include <atomic>
#include <cmath>
#include <numbers>
#include <vector>

#include "hx_coordref.h"
#include "hx_operations.h"
#include "hx_shape_edit.h"
#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_coordref.h"
#include "hxs_parametric.h"
#include "hxs_shape.h"
#include "qv_geogcs.h"
#include "qv_projcs.h"
#include "qv_units.h"
#include "reproject_internal.hpp"

namespace {

constexpr double kPi = std::numbers::pi;

std::atomic<long long> gOverlayCalls{0};

// What differs between the two clips.
struct ClipRoad {
  bool replicate;        // add the 360-degree copies the parts ask for
  bool lowerFalseOrigin; // move the shape's grid below the horizon's lowest corner
  bool shapeEntity;      // entries become areas for an area (else rectangles)
  bool sliverFlag;       // set flag 0x1 on the shape before each overlay
};
constexpr ClipRoad kProjected{false, true, false, false};
constexpr ClipRoad kGeographic{true, false, true, true};

struct ShapeDeleter {
  void operator()(HxShape *s) const { HxShapeFree(s); }
};
using OwnedShape = std::unique_ptr<HxShape, ShapeDeleter>;

struct HorizonDeleter {
  void operator()(qv_horizon *h) const { qv_horizon_del(h); }
};
using OwnedHorizon = std::unique_ptr<qv_horizon, HorizonDeleter>;

bool isArea(const HxShape *s) { return (s->entity & HX_ENTITY_CLASS_MASK) == HX_ENTITY_AREA; }

// The entry list with its two counters, released on every path.
class EntryList {
 public:
  ~EntryList() { S_FreeHorizonList(list_, count_); }
  EntryList() = default;
  EntryList(const EntryList &) = delete;
  EntryList &operator=(const EntryList &) = delete;

  // Room for one entry per part; one borrowed entry per envelope or polygon.
  int build(qv_horizon *horizon) {
    const int nparts = horizon->nparts;
    if (nparts <= 0) return HX_E_NO_MEMORY;
    size_t bytes = 0;
    if (!hxs::blockBytes(static_cast<size_t>(nparts), sizeof(HxsHorizonEntry), &bytes)) return HX_E_NO_MEMORY;
    list_ = static_cast<HxsHorizonEntry *>(HxsMalloc(bytes));
    if (list_ == nullptr) return HX_E_NO_MEMORY;
    for (int i = 0; i < nparts; ++i) {
      qv_horizon_part *part = &horizon[i];
      if (part->kind != QV_HORIZON_ENVELOPE && part->kind != QV_HORIZON_POLYGON) continue;
      S_MakeHorizonEntry(part, &list_[count_++]);
      tally(part, +1);
    }
    return HX_OK;
  }

  // The copies, west before east, of every entry made from a part. A copy
  // whose envelope misses the extent would be pruned at once, so it is not
  // made: the entries that remain, and their order, are the same.
  int replicate(double factor, const HxEnvelope &extent) {
    const int made = count_;
    for (int i = 0; i < made; ++i) {
      const int code = list_[i].part->replicate;
      for (int direction : {HXS_SHIFT_WEST, HXS_SHIFT_EAST}) {
        if ((code & direction) == 0) continue;
        HxsHorizonEntry shifted = list_[i];
        shifted.part = nullptr;  // the envelope alone, shifted as the copy's would be
        S_ShiftHorizonCoords(&shifted, direction, factor);
        if (misses(extent, shifted)) continue;
        if (int rc = S_ReplicateHorizon(i, direction, factor, &list_, &count_)) return rc;
        tally(list_[count_ - 1].part, +1);
      }
    }
    return HX_OK;
  }

  void remove(int i) {
    HxsHorizonEntry &e = list_[i];
    tally(e.part, -1);
    if (!e.borrowed) {
      HxsFree(e.part->points);
      HxsFree(e.part);
    }
    e.part = nullptr;
  }

  // Entries whose envelope misses the extent; touching ones stay.
  void prune(const HxEnvelope &x) {
    for (int i = 0; i < count_; ++i)
      if (list_[i].part && misses(x, list_[i])) remove(i);
  }

  // Each envelope entry, in list order, takes away the entries of its own
  // flag that lie within it: their area is already its own. An entry of the
  // other flag stays, since it changes what the envelope means.
  void removeContained() {
    if (envelopes_ == 0 || remaining() <= 1) return;
    for (int i = 0; i < count_; ++i) {
      const HxsHorizonEntry &a = list_[i];
      if (a.part == nullptr || a.part->kind != QV_HORIZON_ENVELOPE) continue;
      for (int j = 0; j < count_; ++j) {
        const HxsHorizonEntry &b = list_[j];
        if (j == i || b.part == nullptr || b.part->inclusive != a.part->inclusive) continue;
        if (b.xmin >= a.xmin && b.ymin >= a.ymin && b.xmax <= a.xmax && b.ymax <= a.ymax) remove(j);
      }
    }
  }

  int remaining() const { return envelopes_ + polygons_; }
  int count() const { return count_; }
  const HxsHorizonEntry &operator[](int i) const { return list_[i]; }

 private:
  static bool misses(const HxEnvelope &x, const HxsHorizonEntry &e) {
    return x.xmin > e.xmax || x.ymin > e.ymax || x.xmax < e.xmin || x.ymax < e.ymin;
  }
  void tally(const qv_horizon_part *part, int by) { (part->kind == QV_HORIZON_ENVELOPE ? envelopes_ : polygons_) += by; }

  HxsHorizonEntry *list_ = nullptr;
  int count_ = 0;
  int envelopes_ = 0, polygons_ = 0;
};

// The overlays, counted, with the sliver flag of the geographic clip set on
// the shape being cut. Parametric points are made first: the flag also marks
// them as made.
class Cutter {
 public:
  Cutter(const ClipRoad &road, double factor) : road_(road), factor_(factor) {}

  int prepare(HxShape *shape) const { return HxsShapeGenerateParametricPts(shape); }

  int clip(HxShape *shape, const HxsHorizonEntry &e, HxShape *out) const {
    const HxEnvelope env{e.xmin, e.ymin, e.xmax, e.ymax};
    ++gOverlayCalls;
    return HxShapeClip(shape, &env, out);
  }

  int entryShape(const HxShape *shape, const HxsHorizonEntry &e, OwnedShape *made) const {
    const int entity = road_.shapeEntity ? (shape->entity & HX_ENTITY_CLASS_MASK) : 0;
    HxShape *h = nullptr;
    const int rc = S_HorizonEntry2Shape(&e, shape->coordRef, entity, factor_, &h);
    made->reset(h);
    return rc;
  }

  // The union of the shapes of the entries of one flag, in list order; nil
  // when there is none. Each union goes into a shape of its own, which then
  // takes the place of the running union.
  int unionOf(HxShape *shape, const EntryList &entries, int inclusive, OwnedShape *p) const {
    OwnedShape r;
    for (int i = 0; i < entries.count(); ++i) {
      const HxsHorizonEntry &e = entries[i];
      if (e.part == nullptr || e.part->inclusive != inclusive) continue;
      OwnedShape q;
      if (int rc = entryShape(shape, e, &q)) return rc;
      if (!*p) {
        *p = std::move(q);
        continue;
      }
      if (!r) {
        HxShape *made = nullptr;
        if (int rc = HxShapeCreate(shape->coordRef, &made)) return rc;
        r.reset(made);
      }
      ++gOverlayCalls;
      if (int rc = HxShapeUnion(p->get(), q.get(), r.get())) return rc;
      p->swap(r);
    }
    return HX_OK;
  }

  // out = shape within h (the first result shape, or empty).
  int intersect(HxShape *shape, HxShape *h, HxShape *out) const {
    flag(shape);
    int count = 0;
    HxShape **results = nullptr;
    ++gOverlayCalls;
    int rc = HxShapeIntersect(shape, h, &count, &results);
    if (rc == HX_OK) {
      if (count > 0) rc = HxShapeDuplicate(results[0], out);
      else HxsShapeMakeEmpty(out);
    }
    HxShapeFreeArray(count, results);
    if (rc == HX_OK) rc = hxs::reproject::carryZM(shape, out);
    return rc;
  }

  int subtract(HxShape *shape, HxShape *h, HxShape *out) const {
    flag(shape);
    ++gOverlayCalls;
    const int rc = HxShapeDifference(shape, h, out);
    return rc == HX_OK ? hxs::reproject::carryZM(shape, out) : rc;
  }

 private:
  void flag(HxShape *shape) const {
    if (road_.sliverFlag) shape->flags = static_cast<int16_t>(shape->flags | HX_SHAPE_POINTS_GENERATED);
  }

  const ClipRoad &road_;
  double factor_;
};

// One entry left: an envelope clip for a shape that is not an area against
// an inclusive envelope, else one intersection or difference.
int cutBySingle(const Cutter &cut, HxShape *shape, const HxsHorizonEntry &e, HxShape *out) {
  if (e.part->kind == QV_HORIZON_ENVELOPE && e.part->inclusive && !isArea(shape)) return cut.clip(shape, e, out);
  OwnedShape h;
  if (int rc = cut.entryShape(shape, e, &h)) return rc;
  return e.part->inclusive ? cut.intersect(shape, h.get(), out) : cut.subtract(shape, h.get(), out);
}

// Several entries left: within the union of the inclusive ones, less the
// union of the cut-away ones. With one flag only this is a single overlay
// against the union, as before mixed horizons were considered.
int cutByUnion(const Cutter &cut, HxShape *shape, const EntryList &entries, HxShape *out) {
  OwnedShape in, away;
  if (int rc = cut.unionOf(shape, entries, 1, &in)) return rc;
  if (int rc = cut.unionOf(shape, entries, 0, &away)) return rc;
  if (!in) return cut.subtract(shape, away.get(), out);
  if (!away) return cut.intersect(shape, in.get(), out);
  HxShape *kept = nullptr;
  if (int rc = HxShapeCreate(shape->coordRef, &kept)) return rc;
  OwnedShape within(kept);
  if (int rc = cut.intersect(shape, in.get(), within.get())) return rc;
  if (HxShapeIsNil(within.get())) {
    HxsShapeMakeEmpty(out);
    return HX_OK;
  }
  return cut.subtract(within.get(), away.get(), out);
}

// The common steps once the horizon is made; the caller releases it.
int clipToHorizon(HxShape *shape, HxShape *output, qv_horizon *horizon, double factor, const ClipRoad &road) {
  EntryList entries;
  if (int rc = entries.build(horizon)) return rc;
  HxEnvelope extent;
  if (int rc = HxShapeGetExtent(shape, 0, &extent)) return rc;
  if (road.replicate)
    if (int rc = entries.replicate(factor, extent)) return rc;
  entries.prune(extent);
  if (entries.remaining() == 0) {
    // Outside every part: outside the valid area when the first part is
    // inclusive, untouched when the horizon only cuts areas away.
    if (horizon->inclusive) {
      HxsShapeMakeEmpty(output);
      return HX_OK;
    }
    return HxShapeDuplicate(shape, output);
  }
  entries.removeContained();

  HxShape *work = shape;
  OwnedShape lowered;
  if (road.lowerFalseOrigin) {
    double mx = INFINITY, my = INFINITY;
    for (int i = 0; i < entries.count(); ++i) {
      if (entries[i].part == nullptr) continue;
      mx = std::fmin(mx, entries[i].xmin);
      my = std::fmin(my, entries[i].ymin);
    }
    const double dx = std::fmax(0.0, shape->coordRef->falseX - mx);
    const double dy = std::fmax(0.0, shape->coordRef->falseY - my);
    if (dx > 0 || dy > 0) {
      HxShape *copy = nullptr;
      if (int rc = S_ShiftCoordsAndCopy(shape, &copy, dx, dy)) return rc;
      lowered.reset(copy);
      work = copy;
    }
  }

  const Cutter cut(road, factor);
  if (road.sliverFlag)
    if (int rc = cut.prepare(work)) return rc;
  int rc;
  if (entries.remaining() == 1) {
    int k = 0;
    while (entries[k].part == nullptr) ++k;
    rc = cutBySingle(cut, work, entries[k], output);
  } else {
    rc = cutByUnion(cut, work, entries, output);
  }
  // Whatever road cut it, the output's points are on the lowered grid.
  if (rc == HX_OK && lowered) rc = HxsCoordRefMemcpy(output->coordRef, work->coordRef);
  return rc;
}

// The world box of a geographic system, in its unit, with its lower corner
// never below the reference's false origin.
int clipToWorldBox(HxShape *shape, HxShape *output, double factor) {
  const HxCoordRef *ref = shape->coordRef;
  double box[2][2] = {{std::fmax(-kPi, ref->falseX * factor) / factor, std::fmax(-kPi / 2, ref->falseY * factor) / factor},
                      {kPi / factor, (kPi / 2) / factor}};
  qv_horizon_part part{1, QV_HORIZON_ENVELOPE, 1, QV_HORIZON_REPLICATE_NONE, 2, box};
  HxsHorizonEntry entry;
  S_MakeHorizonEntry(&part, &entry);
  const Cutter cut(kGeographic, factor);
  if (!isArea(shape)) return cut.clip(shape, entry, output);
  if (int rc = cut.prepare(shape)) return rc;
  OwnedShape h;
  if (int rc = cut.entryShape(shape, entry, &h)) return rc;
  return cut.intersect(shape, h.get(), output);
}

// Checks, the output's reference, and the output emptied on failure.
template <class Clip>
int runClip(HxShape *shape, HxShape *output, Clip &&clip) {
  if (!HxsShapeIsActive(shape) || !HxsShapeIsActive(output)) return HX_E_INVALID_SHAPE_OBJECT;
  if (S_ShapeIsReadOnly(output)) return HX_E_READ_ONLY;
  int rc = HxsCoordRefMemcpy(output->coordRef, shape->coordRef);
  if (rc == HX_OK) rc = clip();
  if (rc != HX_OK) HxsShapeMakeEmpty(output);
  return rc;
}

}  // namespace

int S_ClipProjectedToHorizon(HxShape *shape, HxShape *output) {
  return runClip(shape, output, [&]() -> int {
    const OwnedHorizon horizon(qv_horizon_pcs_generate(shape->coordRef->coordsys));
    if (!horizon) return HX_E_NO_MEMORY;
    return clipToHorizon(shape, output, horizon.get(), 0, kProjected);
  });
}

int S_ClipGeographicToHorizon(HxShape *shape, HxShape *output) {
  return runClip(shape, output, [&]() -> int {
    const void *cs = shape->coordRef->coordsys;
    if (qv_geogcs_p(cs)) {
      const qv_angunit *unit = qv_geogcs_unit(static_cast<const qv_geogcs *>(cs));
      return clipToWorldBox(shape, output, qv_angunit_factor(unit));
    }
    if (!qv_projcs_p(cs)) return HX_E_NO_MEMORY;  // no horizon to clip to
    const qv_geogcs *gcs = qv_projcs_geogcs(static_cast<const qv_projcs *>(cs));
    const double factor = qv_angunit_factor(gcs ? qv_geogcs_unit(gcs) : nullptr);
    const OwnedHorizon horizon(qv_generate_horizon(cs));
    if (!horizon) return HX_E_NO_MEMORY;
    return clipToHorizon(shape, output, horizon.get(), factor, kGeographic);
  });
}

int S_ClipShapeToHorizon(HxShape *shape, HxShape *output, qv_horizon *horizon, double factor, int geographic) {
  return runClip(shape, output, [&]() -> int {
    if (horizon == nullptr) return HX_E_NO_MEMORY;
    return clipToHorizon(shape, output, horizon, factor, geographic ? kGeographic : kProjected);
  });
}

long long hxs::reproject::horizonOverlayCalls() { return gOverlayCalls.load(); }
