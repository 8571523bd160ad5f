// NTv2 (code 9615): loading a grid for a transformation, the sub-grid that
// holds a point, the bilinear shift from memory or from the file, and the
// shift both ways; the method's vector.
#include <sys/types.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "qv/src/engine/methods/grid_cache.h"
#include "qv/src/engine/methods/grid_rows.h"
#include "qv/src/engine/methods/method_vector.h"
#include "qv/src/engine/methods/ntv2_internal.h"
#include "qv_constants.h"
#include "qv_datahome.h"
#include "qv_geogtran.h"
#include "qv_ntv2.h"
#include "qv_generic.h"
#include "qv_spheroid_math.h"
#include "qv_util.h"

namespace {

constexpr double kDegrees = 57.29577951308232;
constexpr double kRadians = 0.017453292519943295;
constexpr double kSeconds = 3600.0;
constexpr double kTolerance = 3.552713678800501e-15;  // 2^-48 degrees
constexpr int kMaxCorrections = 50;
constexpr int kNode = 16;
constexpr int kShifts = 8;  // the two shifts that begin a node; its accuracies follow

enum search { kNone = 0, kInside = 1, kNorth = 2, kWest = 3, kNorthWest = 4, kNear = 5, kUnset = 6 };
enum component { kLon = 0, kLat = 1 };

// A sub-grid the shift can use: two nodes each way, positive finite steps.
bool usable_record(const qv_ntv2_rec &r) {
  return r.nrows >= 2 && r.ncols >= 2 && r.lat_inc > 0 && r.lon_inc > 0 && std::isfinite(r.lat_inc) &&
         std::isfinite(r.lon_inc);
}

// Every record holds the nodes its edges name. Validation returns the code
// of its last finding, so a warning on a later record hides this error; a
// record claiming more nodes than it holds would have its rows read from
// past its end (and a row buffer sized by a count no bytes back).
bool nodes_match_counts(const qv_ntv2 *h) {
  for (int32_t i = 0; i < h->num_files; ++i) {
    const qv_ntv2_rec &r = h->records[i];
    if (r.count < 1 || int64_t{r.nrows} * r.ncols != r.count) return false;
  }
  return true;
}

int fail(qv_ntv2 *h, int code) {
  qv_ntv2_close(h);
  return code;
}

// Where a point falls in a record: the cell's corner node, the fractions
// and, for code 5, on which side of the grid it lies.
struct cell {
  int code;
  int32_t row, col;
  int row_side, col_side;
  double fx, fy;
};

int32_t clamp(int32_t v, int32_t hi) { return v < 0 ? 0 : v > hi ? hi : v; }

int32_t whole(double g) {
  if (!(g > 0)) return 0;
  return g < INT32_MAX ? static_cast<int32_t>(g) : INT32_MAX;
}

cell locate(const qv_ntv2_rec *r, int code, double x, double y) {
  const double gy = (y - r->lat_min) / r->lat_inc;
  const double gx = (r->lon_max - x) / r->lon_inc;  // columns run westward
  cell c{code, 0, 0, 0, 0, 0, 0};
  if (code == kNear) {
    // The fractions are taken before the clamp: the taper measures them
    // from the edge node.
    c.row = gy < 0 ? -1 : whole(gy);
    c.col = gx < 0 ? -1 : whole(gx);
    c.fy = gy - c.row;
    c.fx = gx - c.col;
    c.col_side = c.col < 0 ? 1 : c.col > r->ncols - 2 ? -1 : 0;
    c.row_side = c.row < 0 ? -1 : c.row > r->nrows - 2 ? 1 : 0;
    c.row = clamp(c.row, r->nrows - 2);
    c.col = clamp(c.col, r->ncols - 2);
    return c;
  }
  c.row = whole(gy);
  c.col = whole(gx);
  // On a top-level grid's north edge the cell above does not exist.
  if (code == kInside && c.row == r->nrows - 1 && gy == c.row) c.code = kNorth;
  // No node beyond the grid is fetched, whatever the ranges: rows and
  // columns the code reads past are clamped (a range that is not a whole
  // number of increments only warns).
  const bool next_row = c.code == kInside || c.code == kWest;
  const bool next_col = c.code == kInside || c.code == kNorth;
  c.row = clamp(c.row, r->nrows - (next_row ? 2 : 1));
  c.col = clamp(c.col, r->ncols - (next_col ? 2 : 1));
  c.fy = gy - c.row;
  c.fx = gx - c.col;
  return c;
}

// The longest row of nodes of the active sub-grids, in bytes.
int64_t widest_row(const qv_ntv2 *h) {
  int64_t widest = 0;
  for (int32_t i = 0; i < h->num_files; ++i)
    if (h->records[i].active) widest = std::max<int64_t>(widest, int64_t{h->records[i].ncols} * kNode);
  return widest;
}

// Where row `row` of a record's nodes begins in the file.
int64_t row_offset(const qv_ntv2_rec *r, int32_t row) {
  const int64_t row_bytes =
      int64_t{r->skip_before_row} + int64_t{r->ncols} * kNode + int64_t{r->skip_after_row};
  return r->data_offset + r->skip_south + row * row_bytes + r->skip_before_row;
}

// Both shifts of a node as the file holds it (latitude, then longitude).
void node_from_bytes(const qv_ntv2 *h, const unsigned char *at, double node[2]) {
  float v[2];
  std::memcpy(v, at, sizeof v);
  if (h->swapped) qv_swap4_flt(v, 2);
  node[kLat] = v[0] * h->to_seconds;
  node[kLon] = v[1] * h->to_seconds;
}

// The corner nodes a, b, c, d of the cell, both shifts in arc-seconds: the
// nodes the code reads, the others copied from them (an edge code reads one
// row or one column). On demand the rows come from the handle's row cache,
// under the lock the caller holds; without one (no memory for it) each node
// is read alone.
bool cell_nodes(const qv_ntv2 *h, const qv_ntv2_rec *r, const cell &c, double node[4][2]) {
  const bool two_rows = c.code == kInside || c.code == kNear || c.code == kWest;
  const bool two_cols = c.code == kInside || c.code == kNear || c.code == kNorth;
  const int32_t rows[2] = {c.row, c.row + (two_rows ? 1 : 0)}, cols[2] = {c.col, c.col + (two_cols ? 1 : 0)};
  if (r->shifts) {
    const double to = h->converted ? 1.0 : h->to_seconds;
    for (int k = 0; k < 4; ++k) {
      const float *at = r->shifts + (int64_t{rows[k / 2]} * r->ncols + cols[k % 2]) * 2;
      node[k][kLon] = at[kLon] * to;
      node[k][kLat] = at[kLat] * to;
    }
    return true;
  }
  if (!h->file) return false;
  bool ok = true;
  auto **cache = reinterpret_cast<qv::grid::row_cache **>(const_cast<void **>(&h->rows));
  // Each node kept as its two shifts, without the accuracies.
  if (!*cache) *cache = qv::grid::rows_create(widest_row(h), {kNode, kShifts});
  const int64_t bytes = int64_t{r->ncols} * kNode;
  for (int j = 0; ok && j < 2; ++j) {
    const uint64_t key = (uint64_t(uint32_t(r->index)) << 32) | uint32_t(rows[j]);
    // Consecutive rows of a record never share a slot, so the first row
    // stays in place while the second is read.
    const unsigned char *nodes = qv::grid::rows_get(*cache, h->file, key, row_offset(r, rows[j]), bytes);
    for (int i = 0; ok && i < 2; ++i) {
      if (nodes) {
        node_from_bytes(h, nodes + int64_t{cols[i]} * kShifts, node[j * 2 + i]);
        continue;
      }
      unsigned char raw[8];
      ok = fseeko(h->file, static_cast<off_t>(row_offset(r, rows[j]) + int64_t{cols[i]} * kNode), SEEK_SET) == 0 &&
           std::fread(raw, sizeof raw, 1, h->file) == 1;
      if (ok) node_from_bytes(h, raw, node[j * 2 + i]);
    }
  }
  if (!ok) std::clearerr(h->file);
  return ok;
}

// One shift component interpolated in the cell from its corner nodes.
double interpolate(const cell &c, const double node[4][2], int which) {
  double a = node[0][which], b = node[1][which], cc = node[2][which], d = node[3][which];
  if (c.code == kNear) {
    // Outside the grid the shifts taper to zero one increment away.
    if (c.col_side == -1) {
      a = b, cc = d, b = d = 0;
    } else if (c.col_side == 1) {
      b = a, d = cc, a = cc = 0;
    }
    if (c.row_side == -1) {
      cc = a, d = b, a = b = 0;
    } else if (c.row_side == 1) {
      a = cc, b = d, cc = d = 0;
    }
  }
  return a + (b - a) * c.fx + (cc - a) * c.fy + ((d - b) - (cc - a)) * c.fx * c.fy;
}

enum reach { kShifted, kOffGrid, kUnread };

// The shifts at (x, y) in degrees.
reach shifts_at(const qv_ntv2 *h, double x, double y, double *s_lon, double *s_lat) {
  int code;
  const qv_ntv2_rec *r = qv_ntv2_find_rec(h, x, y, &code);
  if (!r) return kOffGrid;
  const cell c = locate(r, code, x, y);
  if (c.code < kInside || c.code > kNear) {
    *s_lon = *s_lat = 0;
    return kShifted;
  }
  double node[4][2];
  if (!cell_nodes(h, r, c, node)) return kUnread;
  *s_lon = interpolate(c, node, kLon);
  *s_lat = interpolate(c, node, kLat);
  return kShifted;
}

bool converged(double d) { return d == 0 || std::fabs(d) <= kTolerance; }

qv_ntv2 *handle_of(const qv_geogtran *geogtran) {
  qv_constants *constants = geogtran ? qv_geogtran_constants(geogtran) : nullptr;
  return constants ? static_cast<qv_ntv2 *>(qv_constants_data(constants)) : nullptr;
}

int fwd(const qv_geogtran *geogtran, const qv_spheroid_pair *, const qv_spheroid_pair *, const double *,
        int n, double (*xy)[2], double *) {
  qv_ntv2 *h = handle_of(geogtran);
  return h ? qv_ntv2_fwd(h, n, xy) : 0;
}

int inv(const qv_geogtran *geogtran, const qv_spheroid_pair *, const qv_spheroid_pair *, const double *,
        int n, double (*xy)[2], double *) {
  qv_ntv2 *h = handle_of(geogtran);
  return h ? qv_ntv2_inv(h, n, xy) : 0;
}

void close(void *handle) { qv_ntv2_close(static_cast<qv_ntv2 *>(handle)); }

// The grid from the process's cache, read only when no transformation
// loaded the same file with the same extent and mode before.
int load(qv_constants *constants, const char *dataset, int in_memory, const qv_gcs_extent *extent) {
  if (!constants || !dataset) return -1;
  qv::grid::cache_key key;
  qv::grid::set_request(&key, 'n', "ntv2", nullptr, dataset, "gsb", in_memory, 0, extent);
  void *h = nullptr;
  const int status = qv::grid::acquire(
      key,
      [&](qv::grid::cache_key &k) { return qv_datahome_find(k.paths[0], "ntv2", nullptr, dataset, "gsb", 1) != 0; },
      [&](void **out) {
        qv_ntv2 *opened = qv_ntv2_open(key.paths[0], 0);
        const int code = opened ? qv_ntv2_load(nullptr, opened, in_memory, extent) : -1;
        if (code == 1) *out = opened;
        return code;
      },
      close, &h);
  if (status == 1) qv_constants_data_set(constants, h);
  return status;
}

void unload(qv_constants *constants) {
  if (!constants) return;
  qv::grid::release(qv_constants_data(constants), close);
  qv_constants_data_set(constants, nullptr);
}

int usable(qv_parameter_slots parameters) {
  char name[80] = "";
  if (!parameters || !parameters[15] || !qv_object_name(parameters[15], name)) return 0;
  return qv_datahome_find(nullptr, "ntv2", nullptr, name, "gsb", 1) ? 1 : 0;
}

using namespace qv::parm;
constexpr int32_t kParameters[] = {kDataset};

}  // namespace

extern "C" {

int qv_ntv2_load(qv_constants *constants, qv_ntv2 *h, int in_memory, const qv_gcs_extent *extent) {
  if (!h) return -1;
  if (qv_ntv2_hdrs_read(h, 0) != 0 || qv_ntv2_validate(h, nullptr) >= 200 || !nodes_match_counts(h))
    return fail(h, -1);
  if (qv_ntv2_process_ext(h, extent) != 0) return fail(h, -2);
  // A sub-grid the shift cannot interpolate in (warnings let it through).
  for (int32_t i = 0; i < h->num_files; ++i)
    if (h->records[i].active && !usable_record(h->records[i])) return fail(h, -1);
  if (in_memory) {
    if (qv_ntv2_data_read(h, 1) != 0) return fail(h, -1);
    std::fclose(h->file);
    h->file = nullptr;
  } else {
    h->lock = qv_mutex_create();
    if (!h->lock) return fail(h, -1);
  }
  if (constants) qv_constants_data_set(constants, h);
  return 1;
}

void qv_ntv2_unload(qv_constants *constants) {
  if (!constants) return;
  qv_ntv2_close(static_cast<qv_ntv2 *>(qv_constants_data(constants)));
  qv_constants_data_set(constants, nullptr);
}

qv_ntv2_rec *qv_ntv2_find_rec(const qv_ntv2 *h, double x, double y, int *code) {
  int found = kUnset;
  qv_ntv2_rec *best = nullptr;
  if (h)
    for (qv_ntv2_rec *p = h->first_parent; p; p = p->next_sibling) {
      const bool in_lon = p->lon_min < x && x <= p->lon_max;
      if (in_lon && p->lat_min < y && y <= p->lat_max) {
        best = p, found = kInside;
        break;
      }
      if (in_lon && y == p->lat_max) {
        if (found > kNorth) best = p, found = kNorth;
      } else if (x == p->lon_min && y == p->lat_max) {
        if (found > kNorthWest) best = p, found = kNorthWest;
      } else if (p->lon_min - p->lon_inc < x && x < p->lon_max + p->lon_inc &&
                 p->lat_min - p->lat_inc < y && y < p->lat_max + p->lat_inc && found > kNear) {
        best = p, found = kNear;
      }
    }
  if (!best) {
    if (code) *code = kNone;
    return nullptr;
  }
  // Children own their south and east edges; their north and west edges
  // only when nothing finer does (codes 2 to 4).
  for (qv_ntv2_rec *parent = best; found != kNear && parent->first_child;) {
    int local = kUnset;
    qv_ntv2_rec *taken = nullptr;
    for (qv_ntv2_rec *c = parent->first_child; c; c = c->next_sibling) {
      const bool in_lon = c->lon_min < x && x <= c->lon_max;
      const bool in_lat = c->lat_min <= y && y < c->lat_max;
      if (in_lon && in_lat) {
        taken = c, local = kInside;
        break;
      }
      if (in_lon && y == c->lat_max) {
        if (local > kNorth) taken = c, local = kNorth;
      } else if (x == c->lon_min && in_lat) {
        if (local > kWest) taken = c, local = kWest;
      } else if (x == c->lon_min && y == c->lat_max) {
        if (local > kNorthWest) taken = c, local = kNorthWest;
      }
    }
    if (!taken) break;
    best = taken, found = local;
    parent = taken;
  }
  if (code) *code = found;
  return best;
}

int qv_ntv2_fwd(qv_ntv2 *h, int n, double (*xy)[2]) {
  if (!h || n < 1 || !xy) return 0;
  int count = 0;
  qv::grid::run_lock lock(h->lock);
  for (int i = 0; i < n; ++i, lock.next()) {
    const double x = xy[i][0] * kDegrees, y = xy[i][1] * kDegrees;
    double s_lon, s_lat;
    if (shifts_at(h, x, y, &s_lon, &s_lat) != kShifted) continue;
    xy[i][0] = qv_delta((x - s_lon / kSeconds) * kRadians);
    xy[i][1] = (y + s_lat / kSeconds) * kRadians;
    ++count;
  }
  return count;
}

int qv_ntv2_inv(qv_ntv2 *h, int n, double (*xy)[2]) {
  if (!h || n < 1 || !xy) return 0;
  int count = 0;
  qv::grid::run_lock lock(h->lock);
  for (int i = 0; i < n; ++i, lock.next()) {
    const double x0 = xy[i][0] * kDegrees, y0 = xy[i][1] * kDegrees;
    double x = x0, y = y0;
    bool reached = true;
    for (int corrections = 0;; ++corrections) {
      double s_lon, s_lat;
      const reach got = shifts_at(h, x, y, &s_lon, &s_lat);
      if (got != kShifted) {
        // Off the grid after a correction the last estimate stands; a
        // failed read leaves the point as it was.
        reached = got == kOffGrid && corrections > 0;
        break;
      }
      const double dlon = (x - s_lon / kSeconds) - x0, dlat = (y + s_lat / kSeconds) - y0;
      if ((converged(dlon) && converged(dlat)) || corrections == kMaxCorrections) break;
      x -= dlon;
      y -= dlat;
    }
    if (!reached) continue;
    xy[i][0] = qv_delta(x * kRadians);
    xy[i][1] = y * kRadians;
    ++count;
  }
  return count;
}

}  // extern "C"

extern "C" const qv_mth_vector qv_mth_ntv2_vector = {.code = 9615,
                                                     .reserved = 0,
                                                     QV_EPSG_IDENTITY("NTv2"),
                                                     .fwd = fwd,
                                                     .inv = inv,
                                                     .load = load,
                                                     .unload = unload,
                                                     .dflts = qv::mth::dflts<kParameters>,
                                                     .valid = qv::mth::valid<kParameters>,
                                                     .usable = usable};
