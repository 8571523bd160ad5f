// EGM96_Natural_Spline's window: on the standard global quarter-degree
// EGM96 grid the four corners lie 0.5 degrees apart inside boxes of steep
// geoid, 1 degree apart between 60 S and 60 N and 2 degrees apart towards
// the poles; on any other grid they are a quarter degree apart. Columns
// wrap round the globe, rows stop at the last one.
#include <sys/types.h>

#include <cstdio>
#include <iterator>

#include "qv/src/engine/methods/vertical_internal.h"
#include "qv_util.h"

namespace {

struct box {
  double south, north, west, east;  // degrees, longitudes 0 to 360 east
};

// The boxes of steep geoid known here, tried in order. The complete list
// holds 53; only its first four and its last are known, and elsewhere the
// coarser windows apply.
constexpr box kSteepBoxes[] = {
    {74.5, 75.5, 273.5, 280.0}, {66.5, 67.5, 293.5, 295.0}, {62.5, 64.0, 133.0, 136.5},
    {60.5, 61.5, 208.5, 210.0}, {-73.0, -72.0, 24.5, 26.0},
};
constexpr size_t kSteepBoxCount = std::size(kSteepBoxes);

bool in_steep_box(double lon, double lat) {
  for (size_t i = 0; i < kSteepBoxCount; ++i) {
    const box &b = kSteepBoxes[i];
    if (b.south <= lat && lat < b.north && b.west <= lon && lon < b.east) return true;
  }
  return false;
}

bool standard_grid(const qv_vtm_hdr *h) {
  return h->lat_min == -90 && h->lat_max == 90 && h->lon_min == 0 && h->lon_max == 360 &&
         h->lon_inc == 0.25 && h->lat_inc == 0.25;
}

// Cells to a spacing of d degrees; a grid coarser than twice the spacing
// would round to no step at all and takes one cell.
int cells(double d, double inc) {
  const double q = d / inc + 0.5;
  if (!(q >= 1)) return 1;
  return q < 2147483647.0 ? static_cast<int>(q) : 2147483647;
}

int64_t corner_offset(const qv_vtm_hdr *h, int row, int col) {
  // The file holds the northmost row first.
  return h->header_length + (int64_t{h->nrows} - 1 - row) * h->record_length + 4 * int64_t{col};
}

bool heights_from_fp(const qv_vtm_hdr *h, const int (&at)[4][2], float *corners) {
  bool ok = true;
  {
    qv::vtm::held lock(h->lock);
    for (int i = 0; ok && i < 4; ++i) {
      // The file holds the northmost row first.
      if (const float *values = qv::vtm::file_row_values(h, int64_t{h->nrows} - 1 - at[i][0])) {
        corners[i] = values[at[i][1]];
        continue;
      }
      ok = fseeko(h->file, static_cast<off_t>(corner_offset(h, at[i][0], at[i][1])), SEEK_SET) == 0 &&
           std::fread(corners + i, sizeof(float), 1, h->file) == 1;
    }
    if (!ok) std::clearerr(h->file);
  }
  if (ok && h->flip) qv_swap4_flt(corners, 4);
  return ok;
}

}  // namespace

extern "C" {

int qv_vtm_egm96_transform(const qv_verttran *verttran, const qv_spheroid_pair *,
                           double angular_factor, double primem, double factor_a, double factor_b,
                           const double *, int direction, int n, const double (*xy)[2],
                           double *heights) {
  return qv_vtm_egm96_transform_data(qv::vtm::grid_of(verttran), angular_factor, primem, factor_a,
                                     factor_b, direction, n, xy, heights);
}

// Read at Greenwich longitudes, as in the standard loop.
int qv_vtm_egm96_transform_data(const qv_vtm_hdr *h, double angular_factor, double primem, double factor_a,
                                double factor_b, int direction, int n, const double (*xy)[2],
                                double *heights) {
  return qv::vtm::transform(h, qv_vtm_egm96_interpolate, angular_factor, primem, factor_a, factor_b,
                            direction, n, xy, heights);
}

int qv_vtm_egm96_delta(const qv_vtm_hdr *h, int type, double lon, double lat, int *col_step,
                       int *row_step) {
  if (!h || !col_step || !row_step) return 0;
  double d;
  switch (type) {
    case QV_VTM_BILINEAR:
      *col_step = *row_step = 1;
      return 1;
    case QV_VTM_SMOOTH_STEP:
      if (!standard_grid(h))
        d = 0.25;
      else if (in_steep_box(lon, lat))
        d = 0.5;
      else
        d = -60 <= lat && lat < 60 ? 1.0 : 2.0;
      *col_step = cells(d, h->lon_inc);
      *row_step = cells(d, h->lat_inc);
      return 1;
    default:
      return 0;
  }
}

int qv_vtm_egm96_interpolate(const qv_vtm_hdr *h, double lon, double lat, double *value) {
  int sc, sr;
  if (!h || !value || h->ncols < 1 || h->nrows < 1 ||
      !qv_vtm_egm96_delta(h, h->interpolation, lon, lat, &sc, &sr))
    return -1;
  const double gx = (lon - h->lon_min) / h->lon_inc, gy = (lat - h->lat_min) / h->lat_inc;
  // The window's south-west node is the step multiple at or below the point.
  const int col = static_cast<int>(sc * (qv::vtm::node_index(gx, h->ncols) / sc));
  const int row = static_cast<int>(sr * (qv::vtm::node_index(gy, h->nrows) / sr));
  const double fx = (gx - col) / sc, fy = (gy - row) / sr;
  float corners[4];
  if (qv_vtm_egm96_heights(h, col, row, sc, sr, corners) != 0) return -1;
  *value = qv_vtm_interpolate(h->interpolation, fx, fy, corners);
  return 0;
}

int qv_vtm_egm96_heights(const qv_vtm_hdr *h, int col, int row, int col_step, int row_step,
                         float corners[4]) {
  if (!h || !corners || col < 0 || row < 0 || col >= h->ncols || row >= h->nrows || col_step < 1 ||
      row_step < 1)
    return -1;
  const int col2 = static_cast<int>((int64_t{col} + col_step) % h->ncols);
  const int row2 = int64_t{row} + row_step >= h->nrows ? row : row + row_step;
  const int at[4][2] = {{row, col}, {row, col2}, {row2, col}, {row2, col2}};
  if (h->file) return heights_from_fp(h, at, corners) ? 0 : -1;
  if (!h->values) return -1;
  for (int i = 0; i < 4; ++i) corners[i] = h->values[int64_t{at[i][0]} * h->ncols + at[i][1]];
  return 0;
}

}  // extern "C"
