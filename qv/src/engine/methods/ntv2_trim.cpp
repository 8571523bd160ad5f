// Trimming an NTv2 grid to a geographic extent: every active sub-grid is cut
// down in whole cells of its parent (a child's edges stay on parent grid
// lines) and those the extent misses are dropped with their descendants.
// The nodes stay where they lie in the file; the skips say how to reach the
// kept ones.
#include <cmath>
#include <cstring>

#include "qv/src/engine/methods/ntv2_internal.h"
#include "grid_bytes.h"
#include "qv_gcs_extent.h"

namespace {

constexpr double kDegrees = 57.29577951308232;
constexpr int kRec = QV_NTV2_RECORD_SIZE;
constexpr int kNode = 16;
// Sub-file header records the trimming rewrites, and NUM_FILE.
enum { kSLat = 4, kNLat, kELong, kWLong, kGsCount = 10 };
constexpr int kNumFile = 2;

// Whole steps from a to b; none for a negative or NaN quotient. A cut too
// large for 32 bits is taken as the largest, which drops the record.
int64_t steps(double from, double to, double step) {
  const double q = std::floor((to - from) / step);
  if (std::isnan(q)) return INT32_MAX;
  if (!(q > 0)) return 0;
  return q < INT32_MAX ? static_cast<int64_t>(q) : INT32_MAX;
}

void put_real(unsigned char *header, int record, double v) {
  std::memcpy(header + record * kRec + 8, &v, sizeof v);
}

void put_int(unsigned char *header, int record, int32_t v) {
  std::memcpy(header + record * kRec + 8, &v, sizeof v);
}

struct box {
  double x0, x1, y0, y1;
  bool across;  // east below west: the longitude limits are not cut
};

// 1 when kept (cut or not), 0 when dropped, or a reader code.
int trim(qv_ntv2 *h, qv_ntv2_rec *r, const box &b) {
  if ((!b.across && (b.x0 >= r->lon_max || b.x1 <= r->lon_min)) || b.y0 >= r->lat_max ||
      b.y1 <= r->lat_min)
    return 0;
  const qv_ntv2_rec *p = r->parent;
  const int64_t lat_multiple = p ? qv::ntv2::round_count(p->lat_inc / r->lat_inc) : 1;
  const int64_t lon_multiple = p ? qv::ntv2::round_count(p->lon_inc / r->lon_inc) : 1;
  const double lat_step = p ? p->lat_inc : r->lat_inc;
  const double lon_step = p ? p->lon_inc : r->lon_inc;
  int64_t w = 0, e = 0, s = 0, n = 0;
  if (!b.across && b.x0 > r->lon_min) w = steps(r->lon_min, b.x0, lon_step) * lon_multiple;
  if (!b.across && b.x1 < r->lon_max) e = steps(b.x1, r->lon_max, lon_step) * lon_multiple;
  if (b.y0 > r->lat_min) s = steps(r->lat_min, b.y0, lat_step) * lat_multiple;
  if (b.y1 < r->lat_max) n = steps(b.y1, r->lat_max, lat_step) * lat_multiple;
  if (w < 0) w = 0;
  if (e < 0) e = 0;
  if (s < 0) s = 0;
  if (n < 0) n = 0;
  const int64_t ncols = static_cast<int64_t>(r->ncols) - w - e;
  const int64_t nrows = static_cast<int64_t>(r->nrows) - s - n;
  if (ncols < 1 || nrows < 1) return 0;
  if (w == 0 && e == 0 && s == 0 && n == 0) return 1;

  // A file row keeps its width however often the record is cut: the skips
  // add up, measured on the row as it lies in the file.
  const int64_t row_bytes =
      int64_t{r->skip_before_row} + int64_t{r->ncols} * kNode + int64_t{r->skip_after_row};
  const int64_t skip_south = int64_t{r->skip_south} + s * row_bytes;
  const int64_t after = int64_t{r->skip_after_row} + w * kNode;
  const int64_t before = int64_t{r->skip_before_row} + e * kNode;
  if (skip_south > INT32_MAX || after > INT32_MAX || before > INT32_MAX || nrows * ncols > INT32_MAX)
    return QV_NTV2_E_SIZES;
  r->skip_south = static_cast<int32_t>(skip_south);
  r->skip_after_row = static_cast<int32_t>(after);
  r->skip_before_row = static_cast<int32_t>(before);
  r->lon_min += static_cast<double>(w) * r->lon_inc;
  r->lon_max -= static_cast<double>(e) * r->lon_inc;
  r->lat_min += static_cast<double>(s) * r->lat_inc;
  r->lat_max -= static_cast<double>(n) * r->lat_inc;
  r->ncols = static_cast<int32_t>(ncols);
  r->nrows = static_cast<int32_t>(nrows);
  r->count = static_cast<int32_t>(nrows * ncols);
  if (h->subfiles) {
    unsigned char *copy = h->subfiles + static_cast<int64_t>(r->index) * QV_NTV2_HEADER_SIZE;
    put_int(copy, kGsCount, r->count);
    put_real(copy, kSLat, r->lat_min / h->to_degrees);
    put_real(copy, kNLat, r->lat_max / h->to_degrees);
    put_real(copy, kELong, -(r->lon_max / h->to_degrees));
    put_real(copy, kWLong, -(r->lon_min / h->to_degrees));
  }
  return 1;
}

}  // namespace

extern "C" {

int qv_ntv2_inactivate(qv_ntv2 *h, qv_ntv2_rec *r, int active) {
  if (!h || !r || !r->active) return active;
  r->active = 0;
  --active;
  // Children are found by their parent link: chains may be stale mid-trim.
  for (int32_t i = 0; i < h->num_files; ++i)
    if (h->records[i].active && h->records[i].parent == r)
      active = qv_ntv2_inactivate(h, &h->records[i], active);
  return active;
}

int qv_ntv2_process_ext(qv_ntv2 *h, const qv_gcs_extent *extent) {
  if (!h) return QV_NTV2_E_NULL_HANDLE;
  if (!extent || qv_gcs_extent_is_empty(extent) || !h->records) return 0;
  const double d = extent->unit_factor * kDegrees;
  box b{extent->xmin * d + extent->primem, extent->xmax * d + extent->primem, extent->ymin * d,
        extent->ymax * d, false};
  b.across = b.x1 < b.x0;
  int active = h->num_files;
  for (int32_t i = 0; i < h->num_files; ++i)
    if (!h->records[i].active) --active;
  const int before = active;
  for (int32_t i = 0; i < h->num_files; ++i) {
    qv_ntv2_rec *r = &h->records[i];
    if (!r->active) continue;
    const int kept = trim(h, r, b);
    if (kept > 1) return kept;
    if (kept == 0) active = qv_ntv2_inactivate(h, r, active);
  }
  if (active == before) return 0;
  if (active == 0) return QV_NTV2_E_ALL_TRIMMED;
  if (h->overview) put_int(h->overview, kNumFile, active);
  return qv::ntv2::fix_ptrs(h);
}

}  // extern "C"
