// Gen_Cell_Array: each part of a stored geometry staged once and tested
// against the cells of every grid level its envelope covers, the touched
// cells refined into sub-cells, the records appended to the database's
// collections. A failure takes back every element appended, so that a
// partial list can never be stored as a complete index entry.
#include "server/sql3/oracle/mox_cell_array.h"

#include <cmath>
#include <memory>
#include <vector>

#include "hx_generate.h"
#include "hx_relation.h"
#include "hxs_parametric.h"
#include "hxs_relate.h"
#include "hxs_shape.h"
#include "server/sql3/oracle/mox_accessors.h"
#include "server/sql3/oracle/mox_cell_raster.hpp"
#include "server/sql3/oracle/mox_entry_blocks.hpp"
#include "server/sql3/oracle/mox_operation_routines.h"
#include "server/sql3/oracle/mox_relation_search.h"
#include "server/sql3/oracle/mox_shape_arrays.hpp"

namespace {

using mox::raise_fixed;

// A level's size in system units stays below 2^53, where every coordinate
// sum of the cell arithmetic is exact in 64 bits and in a double.
constexpr double kMaxLevelUnits = 9007199254740992.0;
// The first enlargement of a grid too fine for a part, the step of the
// following ones, and that of a part that meets no sub-cell of its one cell.
constexpr double kFirstEnlargement = 1000.0;
constexpr double kEnlargementStep = 10.0;
constexpr double kSingleCellEnlargement = 100.0;
// A sub-cell is an eighth of its cell on each axis.
constexpr double kSubcellFraction = 0.125;

// Bits of a cell test that list the cell, and those that list a sub-cell.
constexpr int32_t kCellListed = HX_REL_CROSS | HX_REL_INTERIORS_MEET | HX_REL_BOUNDARIES_MEET;
constexpr int32_t kSubcellListed =
    HX_REL_COMMON_VERTEX | HX_REL_VERTEX_ON_SEGMENT | HX_REL_INTERIORS_MEET | HX_REL_BOUNDARIES_MEET;

// The level size in system units of a grid size, or false for one below a
// unit (zero, negative, tiny, NaN) or past 2^53.
bool level_units(double grid, double units, int64_t *g) {
  const double v = grid * units + 0.5;
  if (!(v >= 1.0) || !(v < kMaxLevelUnits)) return false;
  *g = static_cast<int64_t>(v);
  return true;
}

struct Level {
  double grid;
  int64_t g;
  int64_t offset;
  const char *argument;
  OCINumber *out;
  short *outInd;
};

// A cell of (x0, y0, x1, y1) in system units as a five-point area, its
// envelope cached, reused for every test.
class CellShape {
 public:
  explicit CellShape(HxCoordRef *ref) {
    MoxActivateShape(&shape_);
    shape_.coordRef = ref;
    shape_.entity = HX_ENTITY_AREA;
    shape_.points = points_;
    shape_.numPoints = shape_.capacity = 5;
  }
  HxShape *set(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    const HxSimpleIntPoint ring[5] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    std::copy(ring, ring + 5, points_);
    shape_.numPoints = 5;
    shape_.entity = HX_ENTITY_AREA;
    shape_.envelope = {x0, y0, x1, y1};
    HxsShapeSetCalcFlags(&shape_, 0);
    HxsShapeSetExtentFlag(&shape_, 1);
    return &shape_;
  }

 private:
  HxSimpleIntPoint points_[5];
  HxShape shape_;
};

struct ShapeDeleter {
  void operator()(HxShape *s) const { HxShapeFree(s); }
};

struct StagedPart {
  HxsStagedShape staged{};
  void hold(HxShape *shape) {
    HxsFree(staged.workBlock);
    staged = HxsStagedShape{};
    staged.shape = shape;
  }
  ~StagedPart() { HxsFree(staged.workBlock); }
};

// Operation 12 builds the buffer of the shape by the distance. Only its
// failure shows: the cells are listed for the parts themselves.
int buffer_of(ZuvContext *ctx, HxShape *shape, double distance) {
  HxShape *buffer = nullptr;
  if (HxShapeCreate(shape->coordRef, &buffer) != HX_OK) return MOX_E_MEMORY;
  const int rc = YqST_Buffer(ctx, shape, distance, buffer);
  HxShapeFree(buffer);
  return rc;
}

class CellRun {
 public:
  CellRun(ZuvContext *ctx, HxCoordRef *ref, OCIColl **cells, OCIColl **subcells)
      : ctx_(ctx), ref_(ref), cells_(ctx, cells), subcells_(ctx, subcells), cell_(ref) {}

  // Every failure raises once and takes back what was appended; false.
  bool fail_raised() {
    cells_.trim_all();
    subcells_.trim_all();
    return false;
  }
  bool fail_status(int status) {
    mox::raise_status(ctx_, status);
    return fail_raised();
  }
  bool fail_service() {
    mox::raise_service_failure(ctx_);
    return fail_raised();
  }
  bool fail_grid(const Level &l) {
    ZUV_raise_application_error(ctx_, MOX_E_DATATYPE, MOX_MSG_CELL_GRID, l.argument);
    return fail_raised();
  }

  bool run(HxShape *shape, const mox::ShapeArrays &a, Level *levels, int nLevels, bool area) {
    std::unique_ptr<HxShape, ShapeDeleter> part;
    {
      HxShape *made = nullptr;
      if (HxShapeCreate(ref_, &made) != 0) return fail_status(HX_E_NO_MEMORY);
      part.reset(made);
    }
    StagedPart staged;
    for (int k = 0; k < a.parts; ++k) {
      if (const int rc = HxShapeGenerateFromPart(shape, k + 1, part.get()); rc != 0)
        return fail_status(rc);
      if (part->entity == HX_ENTITY_NIL || part->numPoints == 0) continue;  // nothing to list
      HxEnvelope world{};  // makes the part's envelope valid
      if (const int rc = HxShapeGetExtent(part.get(), 0, &world); rc != 0) return fail_status(rc);
      holes_of_part(a, k);
      staged.hold(part.get());
      raster_.build(part.get());
      if (!enlarge(part->envelope, levels, nLevels)) return false;
      bool fits = false;
      for (int l = 0; l < nLevels; ++l)
        if (!level(staged, part->envelope, levels[l], l + 1 == nLevels, area, &fits)) return false;
    }
    return true;
  }

  int64_t cells() const { return cellCount_; }
  int64_t subcells() const { return subcellCount_; }

 private:
  // The envelopes in system units of the part's holes (its rings after the
  // first), whose cells are touched on the boundary without a test.
  void holes_of_part(const mox::ShapeArrays &a, int k) {
    holes_.clear();
    if (!a.ringOffsets) return;
    const int *po = a.partOffsets.get(), *ro = a.ringOffsets.get();
    const int firstRing = po[k], endRing = k + 1 < a.parts ? po[k + 1] : a.rings;
    for (int r = firstRing + 1; r < endRing; ++r) {
      const int first = ro[r], end = r + 1 < a.rings ? ro[r + 1] : a.numPoints;
      if (first >= end) continue;
      HxEnvelope w{a.xy.get()[first].x, a.xy.get()[first].y, a.xy.get()[first].x,
                   a.xy.get()[first].y};
      for (int i = first + 1; i < end; ++i) {
        w.xmin = std::min(w.xmin, a.xy.get()[i].x);
        w.ymin = std::min(w.ymin, a.xy.get()[i].y);
        w.xmax = std::max(w.xmax, a.xy.get()[i].x);
        w.ymax = std::max(w.ymax, a.xy.get()[i].y);
      }
      holes_.push_back({system_x(w.xmin), system_y(w.ymin), system_x(w.xmax), system_y(w.ymax)});
    }
  }
  int64_t system_x(double v) const {
    return static_cast<int64_t>((v - ref_->falseX) * ref_->xyUnits + 0.5);
  }
  int64_t system_y(double v) const {
    return static_cast<int64_t>((v - ref_->falseY) * ref_->xyUnits + 0.5);
  }

  static int64_t span(const HxIntEnvelope &e, int64_t g) {
    return std::max(e.xmax / g - e.xmin / g, e.ymax / g - e.ymin / g);
  }

  bool write_grid(Level &l) {
    if (mox::try_set_real(ctx_, l.out, l.grid) != 0) return fail_service();
    *l.outInd = OCI_IND_NOTNULL;
    return true;
  }

  // A level too fine for the part takes the grid times 1000, 10000, ...:
  // the first that spans at most 200 cells stays for the following parts.
  bool enlarge(const HxIntEnvelope &e, Level *levels, int nLevels) {
    for (int l = 0; l < nLevels; ++l) {
      Level &lv = levels[l];
      if (span(e, lv.g) <= MOX_CELL_MAX_SPAN) continue;
      for (double factor = kFirstEnlargement;; factor *= kEnlargementStep) {
        int64_t g = 0;
        if (!level_units(lv.grid * factor, ref_->xyUnits, &g)) return fail_grid(lv);
        if (span(e, g) <= MOX_CELL_MAX_SPAN) {
          lv.grid *= factor;
          lv.g = g;
          if (!write_grid(lv)) return false;
          break;
        }
      }
    }
    return true;
  }

  bool hole_cell(const Level &l, int64_t cx, int64_t cy) const {
    for (const HxIntEnvelope &h : holes_) {
      const int64_t x = h.xmin / l.g, y = h.ymin / l.g;
      if (x == h.xmax / l.g && y == h.ymax / l.g && x + l.offset == cx && y + l.offset == cy)
        return true;
    }
    return false;
  }

  // 1 the shapes interact, 0 they do not, -1 after a raise.
  int test(StagedPart &part, HxShape *cell, int32_t *bits) {
    HxRelationMatrix matrix;
    *bits = 0;
    const int rc = Hx_SrchComp(ctx_, &part.staged, cell, HXS_SEARCH_INTERSECT, bits, &matrix, 0);
    if (rc == 0) return 1;
    if (rc == HX_E_FALSE) return 0;
    fail_status(rc);
    return -1;
  }

  bool append(mox::Appender &to, std::initializer_list<int64_t> values) {
    for (int64_t v : values)
      if (!to.append(v)) return fail_service();
    return true;
  }

  bool level(StagedPart &part, const HxIntEnvelope &e, Level &l, bool last, bool area,
             bool *fits) {
    for (;;) {
      const int64_t g = l.g, off = l.offset;
      const int64_t cx0 = e.xmin / g + off, cx1 = e.xmax / g + off;
      const int64_t cy0 = e.ymin / g + off, cy1 = e.ymax / g + off;
      if (cx0 == cx1 && cy0 == cy1) *fits = true;
      raster_.level(g, cx0 - off, cy0 - off, cx1 - off, cy1 - off);
      bool rerun = false;
      for (int64_t cx = cx0; cx <= cx1 && !rerun; ++cx)
        for (int64_t cy = cy0; cy <= cy1 && !rerun; ++cy) {
          const int64_t x0 = (cx - off) * g, y0 = (cy - off) * g;
          const int64_t x1 = x0 + g, y1 = y0 + g;
          int32_t bits = HX_REL_BOUNDARIES_MEET;
          if (!*fits && !hole_cell(l, cx, cy)) {
            if (raster_.on() && !raster_.cell_near(cx - off, cy - off)) {
              if (!raster_.cell_inside(cx - off, cy - off)) continue;
              bits = HX_REL_INTERIORS_MEET;
            } else {
              const int met = test(part, cell_.set(x0, y0, x1, y1), &bits);
              if (met < 0) return false;
              if (met == 0) continue;
            }
          }
          if ((bits & kCellListed) == 0) continue;
          if (!append(cells_, {cx, cy})) return false;
          if ((bits & HX_REL_BOUNDARIES_MEET) == 0 && area) {
            if (!append(cells_, {MOX_CELL_INSIDE, 0, 0})) return false;
            ++cellCount_;
            continue;
          }
          if (!append(cells_, {MOX_CELL_BOUNDARY})) return false;
          const int64_t first = subcellCount_;
          bool anyMet = false;
          if (!refine(part, l, cx, cy, cx - off, cy - off, x0, y0, x1, y1, &anyMet)) return false;
          if (!anyMet && *fits) {
            // The part fits one cell of an earlier level but not this one.
            if (!cells_.trim(3)) return fail_service();
            if (last) {
              l.grid *= kSingleCellEnlargement;
              if (!level_units(l.grid, ref_->xyUnits, &l.g)) return fail_grid(l);
              if (!write_grid(l)) return false;
              rerun = true;
            }
            continue;
          }
          const bool none = subcellCount_ == first;
          if (!append(cells_, {none ? 0 : first, none ? 0 : subcellCount_})) return false;
          ++cellCount_;
        }
      if (!rerun) return true;
    }
  }

  bool refine(StagedPart &part, const Level &l, int64_t cx, int64_t cy, int64_t rx, int64_t ry,
              int64_t x0, int64_t y0, int64_t x1, int64_t y1, bool *anyMet) {
    const double units = ref_->xyUnits;
    int64_t s = static_cast<int64_t>(l.grid * kSubcellFraction * units);
    if (s == 0) s = static_cast<int64_t>(l.grid * units);
    if (s < 1) s = 1;  // a level of one unit has sub-cells of one unit
    for (int64_t sx = x0 / s; sx <= x1 / s; ++sx)
      for (int64_t sy = y0 / s; sy <= y1 / s; ++sy) {
        const int64_t a = sx * s, b = sy * s;
        int32_t bits = 0;
        if (raster_.on() && !raster_.rect_near(rx, ry, a, b, a + s, b + s)) {
          if (!raster_.sub_inside(sx, sy, s)) continue;
          bits = HX_REL_INTERIORS_MEET;
        } else {
          const int met = test(part, cell_.set(a, b, a + s, b + s), &bits);
          if (met < 0) return false;
          if (met == 0) continue;
        }
        *anyMet = true;
        if ((bits & kSubcellListed) == 0) continue;
        if (!append(subcells_, {cx, cy, MOX_CELL_BOUNDARY, a, b, a + s, b + s})) return false;
        ++subcellCount_;
      }
    return true;
  }

  ZuvContext *ctx_;
  HxCoordRef *ref_;
  mox::Appender cells_, subcells_;
  CellShape cell_;
  mox::CellRaster raster_;
  std::vector<HxIntEnvelope> holes_;
  int64_t cellCount_ = 0, subcellCount_ = 0;
};

}  // namespace

extern "C" {

void Gen_Cell_Array(OCIExtProcContext *callCtx, MOX_SPATIAL_REF_PARAMS, OCINumber *numPoints,
                    OCINumber *entity, OCINumber *minx, OCINumber *miny, OCINumber *maxx,
                    OCINumber *maxy, OCILobLocator *points, short pointsInd, OCINumber *operation,
                    OCINumber *distance, OCINumber *grid1, OCINumber *grid2, OCINumber *grid3,
                    OCINumber *outNumCells, short *outNumCellsInd, OCIColl **cells,
                    short *cellsInd, OCINumber *outNumSubcells, short *outNumSubcellsInd,
                    OCIColl **subcells, OCINumber *, OCINumber *grid1Out, short *grid1OutInd,
                    OCINumber *grid2Out, short *grid2OutInd, OCINumber *grid3Out,
                    short *grid3OutInd) {
  ZuvContext *ctx = ZUV_init_ctx(callCtx);
  if (ctx == nullptr) return;
  const mox::CallEnd end_of_call(ctx);
  // Until the counts are written the answer is NULL.
  *outNumCellsInd = *outNumSubcellsInd = OCI_IND_NULL;
  mox::CallCoordRef cref;
  HxShape *shape = &ctx->slots[0].feature.shape;
  mox::SortCacheRelease cache{shape};
  int32_t n = 0, kind = 0, op = 0;
  double env[4] = {}, grid[MOX_CELL_LEVELS] = {}, dist = 0;
  const mox::NumberArg numbers[] = {
      {numPoints, &n, nullptr, MOX_MSG_NUMPTS1_ARG},
      {entity, &kind, nullptr, MOX_MSG_ENTITY_S1_ARG},
      {minx, nullptr, &env[0], "Error converting OCI datatype (s1_minx)"},
      {miny, nullptr, &env[1], "Error converting OCI datatype (s1_miny)"},
      {maxx, nullptr, &env[2], "Error converting OCI datatype (s1_maxx)"},
      {maxy, nullptr, &env[3], "Error converting OCI datatype (s1_maxy)"},
      {grid1, nullptr, &grid[0], "Error converting OCI datatype (grid)"},
      {grid2, nullptr, &grid[1], "Error converting OCI datatype (grid2)"},
      {grid3, nullptr, &grid[2], "Error converting OCI datatype (grid3)"},
      {operation, &op, nullptr, "Error converting OCI datatype (operation)"},
      {distance, nullptr, &dist, "Error converting OCI datatype (distance)"},
  };
  const mox::ShapeInput in{MOX_SPATIAL_REF_ARGS, points, pointsInd, false,
                           MOX_MSG_SPATIAL_REF_SHAPE1};
  if (!mox::prepare_shape1(ctx, in, numbers, &cref.ref) ||
      !mox::decode_shape1(ctx, &cref.ref, ctx->points.ptr, n, kind))
    return;
  if (HxsShapeGenerateParametricPts(shape) != 0) {
    raise_fixed(callCtx, MOX_E_GENERATE_SHAPE, MOX_MSG_GENERATE_SHAPE1);
    return;
  }

  // Level 1 always; levels 2 and 3 when the third size is positive, else
  // level 2 alone when the second is.
  Level levels[MOX_CELL_LEVELS] = {
      {grid[0], 0, 0, "grid", grid1Out, grid1OutInd},
      {grid[1], 0, MOX_CELL_LEVEL2_OFFSET, "grid2", grid2Out, grid2OutInd},
      {grid[2], 0, MOX_CELL_LEVEL3_OFFSET, "grid3", grid3Out, grid3OutInd},
  };
  const int nLevels = grid[2] > 0 ? 3 : grid[1] > 0 ? 2 : 1;
  for (int l = 0; l < nLevels; ++l)
    if (!level_units(levels[l].grid, cref.ref.xyUnits, &levels[l].g)) {
      ZUV_raise_application_error(ctx, MOX_E_DATATYPE, MOX_MSG_CELL_GRID, levels[l].argument);
      return;
    }
  // An enlarged size is reported whatever part enlarged it.
  for (Level &l : levels) *l.outInd = OCI_IND_NULL;

  mox::ShapeArrays a;
  if (!a.fetch(shape)) {
    using F = mox::ShapeArrays::Failure;
    if (a.failure == F::Parts)
      raise_fixed(callCtx, MOX_E_GENERATE_SHAPE, MOX_MSG_GENERATE_SHAPE1);
    else if (a.failure == F::Memory)
      raise_fixed(callCtx, MOX_E_MEMORY, MOX_MSG_ALLOCATING_MEMORY);
    else
      mox::raise_status(ctx, a.status);
    return;
  }
  if (op == MOX_CELL_OPERATION_BUFFER) {
    if (const int rc = buffer_of(ctx, shape, dist); rc != 0) {
      mox::raise_number(ctx, rc);
      return;
    }
  }

  const bool area = kind == HX_ENTITY_AREA || kind == HX_ENTITY_AREA + HX_ENTITY_MULTIPART;
  CellRun run(ctx, &cref.ref, cells, subcells);
  if (!run.run(shape, a, levels, nLevels, area)) return;
  if (run.cells() == 0) {
    ZUV_OciTerminate(ctx);
    return;
  }
  if (mox::try_set_int64(ctx, outNumCells, run.cells()) != 0 ||
      (run.subcells() > 0 && mox::try_set_int64(ctx, outNumSubcells, run.subcells()) != 0)) {
    run.fail_service();
    *outNumCellsInd = *outNumSubcellsInd = OCI_IND_NULL;
    return;
  }
  *outNumCellsInd = *cellsInd = OCI_IND_NOTNULL;
  if (run.subcells() > 0) *outNumSubcellsInd = OCI_IND_NOTNULL;
  ZUV_OciTerminate(ctx);
}

}  // extern "C"
