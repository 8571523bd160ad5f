// What the vertical grid layer, its formats and the grid methods share: a
// format's fixed header values, the bounded byte writer of the header
// writers, the methods' load, unload and usable by format, and the
// transform loop with the methods' forward and inverse slots over it.
#ifndef HX_QV_METHODS_VERTICAL_INTERNAL_H
#define HX_QV_METHODS_VERTICAL_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "qv_vectors.h"
#include "qv_vtm.h"

namespace qv::vtm {

// The values a format fixes before any header value is known.
struct layout {
  const char *info;
  int32_t header_length;
  int32_t left_pad, right_pad;
  int32_t lat_direction;
  int32_t mode;
  double scale;
};

// Releases what the handle holds besides its file and path, then sets the
// layout's values and zero for every bound, increment and size.
void reset(qv_vtm_hdr *h, const layout &l, int interpolation, int file_type);

// Numbers in the file's byte order into a small fixed buffer.
template <size_t N>
struct byte_writer {
  unsigned char bytes[N] = {};
  size_t used = 0;
  bool flip;

  explicit byte_writer(bool f) : flip(f) {}
  template <class T>
  void put(T v) {
    if (used + sizeof v > N) return;
    unsigned char *at = bytes + used;
    std::memcpy(at, &v, sizeof v);
    if (flip)
      for (size_t i = 0; i < sizeof v / 2; ++i) {
        const unsigned char t = at[i];
        at[i] = at[sizeof v - 1 - i];
        at[sizeof v - 1 - i] = t;
      }
    used += sizeof v;
  }
  void text(const char *s, size_t n) {
    if (used + n > N) return;
    std::memcpy(bytes + used, s, strnlen(s, n));  // the rest stays zero
    used += n;
  }
  bool write(FILE *f) const { return std::fwrite(bytes, 1, used, f) == used; }
};

// A grid method's data: where its files live and how a header is read.
struct format {
  qv_vtm_hdr *(*open)(const char *name, FILE *stream);
  int (*from_file)(qv_vtm_hdr *h, int interpolation, int file_type);
  const char *directory;  // below "vertical"
  const char *extension;  // NULL: the name as given
};

extern const format kEgm84, kEgm96, kGeoid, kVertcon, kVtgridfile;

// Opens name under the data home's vertical/<directory>, or uses stream.
qv_vtm_hdr *open_grid(const char *name, FILE *stream, const format &f);

int load_grid(const format &f, int default_interpolation, qv_constants *constants,
              const char *dataset, int interpolation, int in_memory, const qv_gcs_extent *extent);
int usable_grid(const format &f, qv_parameter_slots parameters);
void unload(qv_constants *constants);

template <const format &F, int Default>
int load(qv_constants *constants, const char *dataset, int interpolation, int in_memory,
         const qv_gcs_extent *extent) {
  return load_grid(F, Default, constants, dataset, interpolation, in_memory, extent);
}
template <const format &F>
int usable(qv_parameter_slots parameters) {
  return usable_grid(F, parameters);
}

// A value as stored divided by the grid's scale, rounded as the values held
// in memory are.
inline float unscaled(float stored, double scale) { return static_cast<float>(stored / scale); }

// The grid's recursive lock held for a scope; a grid without one is read
// unlocked.
struct held {
  qv_mutex *m;
  explicit held(qv_mutex *mutex) : m(qv_mutex_enter(mutex)) {}
  ~held() { qv_mutex_leave(m); }
  held(const held &) = delete;
  held &operator=(const held &) = delete;
};

// Row `row` of the file (as stored, before any scale) from the grid's row
// cache, made on first use; NULL when it cannot be had. The caller holds
// the grid's lock.
const float *file_row_values(const qv_vtm_hdr *h, int64_t row);

// The cell index of grid coordinate g on n nodes, 0 .. n - 1 (0 for NaN).
int64_t node_index(double g, int32_t n);

// The grid of a transformation's constants, or NULL.
const qv_vtm_hdr *grid_of(const qv_verttran *verttran);

// The transform loop over a grid with the value at (longitude, latitude) in
// degrees from interpolate.
// Longitudes are read at Greenwich: primem (degrees) is added first. A
// global grid without a closing column (ncols x lon_inc = 360) reaches
// round to its first column.
using interpolate_fn = int (*)(const qv_vtm_hdr *h, double lon, double lat, double *value);
int transform(const qv_vtm_hdr *h, interpolate_fn interpolate, double angular_factor, double primem,
              double factor_a, double factor_b, int direction, int n, const double (*xy)[2],
              double *heights);

// A global grid without a closing column.
bool open_global(const qv_vtm_hdr *h);

// A method's forward (direction 0) and inverse (1) slots over one transform
// routine taking the direction before the count.
using transform_fn = int (*)(const qv_verttran *, const qv_spheroid_pair *, double, double, double,
                             double, const double *, int, int, const double (*)[2], double *);
template <transform_fn T, int Direction>
int run(const qv_verttran *verttran, const qv_spheroid_pair *spheroid, double angular_factor,
        double primem, double factor_a, double factor_b, const double *parms, int n,
        const double (*xy)[2], double *heights) {
  return T(verttran, spheroid, angular_factor, primem, factor_a, factor_b, parms, Direction, n, xy,
           heights);
}
template <transform_fn T>
inline constexpr qv_vtm_point_fn fwd = run<T, 0>;
template <transform_fn T>
inline constexpr qv_vtm_point_fn inv = run<T, 1>;

}  // namespace qv::vtm

#endif
