// The transform loop of the grid-based vertical methods: positions brought
// round the grid's central meridian and snapped onto its edges, a window of
// 2 x 2, 3 x 3 or 4 x 4 nodes fetched from memory or from the file, the
// surface of the grid's interpolation type through it, and the height
// corrected by the value.
#include <sys/types.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>

#include "qv/src/engine/methods/grid_rows.h"
#include "qv/src/engine/methods/vertical_internal.h"
#include "qv_constants.h"
#include "qv_spheroid_math.h"
#include "qv_util.h"
#include "qv_verttran.h"

namespace {

constexpr double kDegrees = 57.29577951308232;
constexpr double kRadians = 0.017453292519943295;
constexpr int kMaxWindow = 4;

// Nodes of the window an interpolation type spans; 0 for an unknown type.
int window_of(int type) {
  switch (type) {
    case QV_VTM_BILINEAR:
    case QV_VTM_SMOOTH_STEP:
      return 2;
    case QV_VTM_BIQUADRATIC:
      return 3;
    case QV_VTM_BICUBIC:
      return 4;
    default:
      return 0;
  }
}

// The first node of a k-node window about grid coordinate g on n nodes:
// the cell's own node for two (one before it on the last node), one before
// it for three and four, kept inside the grid.
int window_start(double g, int k, int32_t n) {
  const int64_t cell = qv::vtm::node_index(g, n);
  return static_cast<int>(std::clamp<int64_t>(cell - (k > 2 ? 1 : 0), 0, n - k));
}

bool holds_empty(const float *w, int count, double empty) {
  for (int i = 0; i < count; ++i)
    if (w[i] == empty) return true;
  return false;
}

// The tensor-product Lagrange surface on nodes 0, 1/(k-1), ..., 1 each way:
// the one polynomial with the terms fx^i fy^j (i, j < k) through the k x k
// window.
double lagrange(int k, double fx, double fy, const float *w) {
  double wx[kMaxWindow], wy[kMaxWindow];
  const double ux = fx * (k - 1), uy = fy * (k - 1);
  for (int i = 0; i < k; ++i) {
    double bx = 1, by = 1;
    for (int m = 0; m < k; ++m)
      if (m != i) {
        bx *= (ux - m) / (i - m);
        by *= (uy - m) / (i - m);
      }
    wx[i] = bx;
    wy[i] = by;
  }
  double value = 0;
  for (int j = 0; j < k; ++j) {
    double row = 0;
    for (int i = 0; i < k; ++i) row += wx[i] * w[j * k + i];
    value += wy[j] * row;
  }
  return value;
}

double bilinear(double fx, double fy, const float *w) {
  const float a = w[0], b = w[1], c = w[2], d = w[3];
  const float ba = b - a, ca = c - a;
  const float twist = (d - b) + (a - c);
  return a + ba * fx + ca * fy + twist * fx * fy;
}

double smooth(double t) { return t * t * (3 - 2 * t); }

double smooth_step(double fx, double fy, const float *w) {
  const double sx = smooth(fx), sy = smooth(fy), rx = smooth(1 - fx), ry = smooth(1 - fy);
  return w[0] * rx * ry + w[2] * rx * sy + w[1] * sx * ry + w[3] * sx * sy;
}

int64_t file_row(const qv_vtm_hdr *h, int64_t row) {
  return h->lat_direction == 1 ? std::min<int64_t>(row, h->nrows - 1)
                               : std::max<int64_t>(h->nrows - 1 - row, 0);
}

// One window row at a time from the grid's row cache (or, without one, a
// seek and one read of the columns the row holds); a window reaching past
// the last column repeats it.
bool heights_from_fp(const qv_vtm_hdr *h, int k, int col_start, int row_start, float *w) {
  const int64_t col = std::min<int64_t>(col_start, h->ncols - 1);
  const int64_t got = std::min<int64_t>(k, h->ncols - col);
  bool ok = true;
  {
    qv::vtm::held lock(h->lock);
    for (int j = 0; ok && j < k; ++j) {
      const int64_t row = file_row(h, int64_t{row_start} + j);
      float *to = w + j * k;
      if (const float *values = qv::vtm::file_row_values(h, row)) {
        std::memcpy(to, values + col, static_cast<size_t>(got) * sizeof(float));
      } else {
        const int64_t at = h->header_length + row * h->record_length + h->left_pad + 4 * col;
        ok = fseeko(h->file, static_cast<off_t>(at), SEEK_SET) == 0 &&
             std::fread(to, sizeof(float), static_cast<size_t>(got), h->file) == static_cast<size_t>(got);
      }
      if (ok && h->flip) qv_swap4_flt(to, static_cast<int>(got));
      for (int64_t i = got; ok && i < k; ++i) to[i] = to[got - 1];
    }
    if (!ok) std::clearerr(h->file);
  }
  if (!ok) return false;
  if (h->scale != 1.0)
    for (int i = 0; i < k * k; ++i) w[i] = qv::vtm::unscaled(w[i], h->scale);
  return true;
}

// Rows and columns past the grid repeat its last ones.
void heights_from_data(const qv_vtm_hdr *h, int k, int col_start, int row_start, float *w) {
  for (int j = 0; j < k; ++j) {
    const int64_t row = std::min<int64_t>(int64_t{row_start} + j, h->nrows - 1);
    const float *from = h->values + row * h->ncols;
    for (int i = 0; i < k; ++i)
      w[j * k + i] = from[std::min<int64_t>(int64_t{col_start} + i, h->ncols - 1)];
  }
}

// A window whose columns are taken modulo the grid's (a global grid
// without a closing column): from memory, or row by row from the file.
bool wrapped_window(const qv_vtm_hdr *h, int k, int col_start, int row_start, float *w) {
  const int64_t n = h->ncols;
  bool ok = true;
  qv::vtm::held lock(h->lock);
  for (int j = 0; ok && j < k; ++j) {
    const int64_t row = std::min<int64_t>(int64_t{row_start} + j, h->nrows - 1);
    const float *values = h->values ? h->values + row * n : nullptr;
    const float *stored = h->values ? nullptr : qv::vtm::file_row_values(h, file_row(h, row));
    for (int i = 0; ok && i < k; ++i) {
      const int64_t col = ((int64_t{col_start} + i) % n + n) % n;
      float &to = w[j * k + i];
      if (values) {
        to = values[col];
        continue;
      }
      if (stored) {
        to = stored[col];
      } else {
        const int64_t at = h->header_length + file_row(h, row) * h->record_length + h->left_pad + 4 * col;
        ok = h->file && fseeko(h->file, static_cast<off_t>(at), SEEK_SET) == 0 &&
             std::fread(&to, sizeof to, 1, h->file) == 1;
        if (!ok && h->file) std::clearerr(h->file);
      }
      if (ok && h->flip) qv_swap4_flt(&to, 1);
      if (ok && h->scale != 1.0) to = qv::vtm::unscaled(to, h->scale);
    }
  }
  return ok;
}

// A position equal to an edge within the library's tolerance is on it.
double snapped(double v, double lo, double hi) {
  if (qv_eq(v, lo)) return lo;
  if (qv_eq(v, hi)) return hi;
  return v;
}

}  // namespace

namespace qv::vtm {

int64_t node_index(double g, int32_t n) {
  if (!(g > 0)) return 0;
  return g < n - 1 ? static_cast<int64_t>(g) : n - 1;
}

const qv_vtm_hdr *grid_of(const qv_verttran *verttran) {
  const qv_constants *constants = verttran ? qv_verttran_constants(verttran) : nullptr;
  return constants ? static_cast<const qv_vtm_hdr *>(qv_constants_data(constants)) : nullptr;
}

bool open_global(const qv_vtm_hdr *h) {
  if (h->wrap || h->ncols < 2 || !(h->lon_inc > 0)) return false;
  return std::fabs(h->ncols * h->lon_inc - 360.0) <= 1e-9 * 360.0;
}

double east_edge(const qv_vtm_hdr *h) { return open_global(h) ? h->lon_min + 360.0 : h->lon_max; }

int transform(const qv_vtm_hdr *h, interpolate_fn interpolate, double angular_factor, double primem,
              double factor_a, double factor_b, int direction, int n, const double (*xy)[2],
              double *heights) {
  if (!h || !xy || !heights || n < 1 || (direction != 0 && direction != 1)) return 0;
  const double m = h->mode == 1 ? -1.0 : h->mode == 2 ? 1.0 : 0.0;
  if (m == 0) return 0;
  // A global grid without a closing column spans a whole turn from its
  // west edge: its window is centred half a turn east of it.
  const double centre = (open_global(h) ? h->lon_min + 180.0 : h->central_meridian) * kRadians;
  // Grids are read at Greenwich longitudes, whatever meridian the
  // horizontal system counts from.
  const double meridian = std::isfinite(primem) ? primem * kRadians : 0.0;
  // A global grid without a closing column reaches round to its first one.
  const double east = east_edge(h);
  int count = 0;
  // Read on demand, the grid's lock once per run of points.
  qv::grid::run_lock lock(h->lock);
  for (int i = 0; i < n; ++i, lock.next()) {
    const double lon = snapped(qv_delta_center(xy[i][0] * angular_factor + meridian, centre) * kDegrees,
                               h->lon_min, east);
    const double lat = snapped(xy[i][1] * angular_factor * kDegrees, h->lat_min, h->lat_max);
    // Written so that a NaN position is outside.
    if (!(lon >= h->lon_min && lon <= east && lat >= h->lat_min && lat <= h->lat_max)) continue;
    double value;
    if (interpolate(h, lon, lat, &value) != 0) continue;
    double &z = heights[i];
    z = direction == 0 ? (z * factor_a + m * value) * factor_b
                       : (z * factor_b - m * value) * factor_a;
    ++count;
  }
  return count;
}

}  // namespace qv::vtm

extern "C" {

int qv_vtm_std_transform(const qv_verttran *verttran, const qv_spheroid_pair *,
                         double angular_factor, double primem, double factor_a, double factor_b,
                         const double *, int direction, int n, const double (*xy)[2],
                         double *heights) {
  return qv_vtm_transform(qv::vtm::grid_of(verttran), angular_factor, primem, factor_a, factor_b,
                          direction, n, xy, heights);
}

int qv_vtm_transform(const qv_vtm_hdr *h, double angular_factor, double primem, double factor_a,
                     double factor_b, int direction, int n, const double (*xy)[2],
                     double *heights) {
  return qv::vtm::transform(h, qv_vtm_std_interpolate, angular_factor, primem, factor_a, factor_b,
                            direction, n, xy, heights);
}

int qv_vtm_std_interpolate(const qv_vtm_hdr *h, double lon, double lat, double *value) {
  if (!h || !value) return -1;
  const double gx = (lon - h->lon_min) / h->lon_inc, gy = (lat - h->lat_min) / h->lat_inc;
  int type = h->interpolation;
  for (;;) {
    const int k = window_of(type);
    if (k == 0) return -1;
    // A window wider than the grid, or one holding the empty value, falls
    // back to the bilinear cell; the cell itself has no fallback.
    const bool fits = h->ncols >= k && h->nrows >= k;
    float w[kMaxWindow * kMaxWindow];
    int col_start = 0, row_start = 0;
    bool usable = false;
    if (fits) {
      row_start = window_start(gy, k, h->nrows);
      if (qv::vtm::open_global(h)) {
        // Columns wrap round the globe instead of stopping at the edges.
        col_start = static_cast<int>(qv::vtm::node_index(gx, h->ncols + 1) - (k > 2 ? 1 : 0));
        if (std::min<int64_t>(col_start, h->ncols - 1) != col_start) col_start = h->ncols - 1;
        if (!wrapped_window(h, k, col_start, row_start, w)) return -1;
      } else {
        col_start = window_start(gx, k, h->ncols);
        if (qv_vtm_std_heights(h, k, col_start, row_start, w) != 0) return -1;
      }
      usable = !holds_empty(w, k * k, h->empty);
    }
    if (!usable) {
      if (k == 2) return -1;
      type = QV_VTM_BILINEAR;
      continue;
    }
    const double fx = static_cast<float>((gx - col_start) / (k - 1));
    const double fy = static_cast<float>((gy - row_start) / (k - 1));
    *value = qv_vtm_interpolate(type, fx, fy, w);
    return 0;
  }
}

int qv_vtm_std_heights(const qv_vtm_hdr *h, int k, int col_start, int row_start, float *window) {
  if (!h || !window || k < 2 || k > kMaxWindow || h->ncols < 1 || h->nrows < 1 || col_start < 0 ||
      row_start < 0)
    return -1;
  if (h->file) return heights_from_fp(h, k, col_start, row_start, window) ? 0 : -1;
  if (!h->values) return -1;
  heights_from_data(h, k, col_start, row_start, window);
  return 0;
}

double qv_vtm_interpolate(int type, double fx, double fy, const float *window) {
  if (!window) return 0;
  switch (type) {
    case QV_VTM_BILINEAR:
      return bilinear(fx, fy, window);
    case QV_VTM_SMOOTH_STEP:
      return smooth_step(fx, fy, window);
    case QV_VTM_BIQUADRATIC:
    case QV_VTM_BICUBIC:
      return lagrange(window_of(type), fx, fy, window);
    default:
      return 0;
  }
}

}  // extern "C"
