// What the oblique Mercator and two-point horizons share: a growable array
// of (x, y) points in library memory for working rings whose length depends
// on the detours and refinements they take (every append is checked, sizes
// are 64-bit, the array grows or the append fails; nothing is written past
// its end), the reversal of a geographic ring into the outline that the
// projected horizons project, and the band that the projections through a
// conformal sphere map twice.
#ifndef QV_HORIZONS_OBLIQUE_PARTS_H
#define QV_HORIZONS_OBLIQUE_PARTS_H

#include <cstdint>
#include <cstring>

#include "qv/src/engine/horizons/horizon_parts.h"
#include "qv_memory.h"

namespace qv::hzn {

class point_buffer {
 public:
  point_buffer() = default;
  point_buffer(const point_buffer &) = delete;
  point_buffer &operator=(const point_buffer &) = delete;
  ~point_buffer() { qv_deallocate_rtn(p_); }

  // Room for at least n points; false when memory runs out or n is past a part.
  bool reserve(int64_t n) {
    if (n <= cap_) return true;
    if (n > kMaxPoints) return false;
    int64_t cap = cap_ > 0 ? cap_ : 16;
    while (cap < n) cap = cap > kMaxPoints / 2 ? kMaxPoints : cap * 2;
    void *q = qv_reallocate_rtn(p_, static_cast<size_t>(cap) * sizeof(double[2]));
    if (!q) return false;
    p_ = static_cast<double(*)[2]>(q);
    cap_ = cap;
    return true;
  }
  bool push(double x, double y) {
    if (n_ == cap_ && !reserve(n_ + 1)) return false;
    p_[n_][0] = x;
    p_[n_][1] = y;
    ++n_;
    return true;
  }
  void erase(int64_t i) {
    std::memmove(p_ + i, p_ + i + 1, static_cast<size_t>(n_ - i - 1) * sizeof(double[2]));
    --n_;
  }
  void pop() { --n_; }
  void clear() { n_ = 0; }
  int64_t size() const { return n_; }
  double *operator[](int64_t i) { return p_[i]; }
  const double *operator[](int64_t i) const { return p_[i]; }
  double (*data())[2] { return p_; }

 private:
  double (*p_)[2] = nullptr;
  int64_t n_ = 0;
  int64_t cap_ = 0;
};

// A copy of the n points as a one-part polygon horizon; NULL when memory
// runs out or a point is not finite.
inline qv_horizon *ring_horizon(int inclusive, int replicate, const point_buffer &b) {
  return polygon(inclusive, replicate, b.size(), [&](ring_writer &w) {
    for (int64_t i = 0; i < b.size(); ++i) w.put(b[i][0], b[i][1]);
  });
}

// The ring of part g reversed for projection (inclusive, no copies): walked
// from its last point to its second, a point at a pole followed by one at
// the same pole latitude is dropped with it (the pair would project to a
// spike), then the first point kept closes the ring. NULL when memory runs
// out or nothing is left.
qv_horizon *reversed_outline(const qv_horizon_part &g);

// A conformal sphere whose longitude is B (lambda - lambda0), B > 1, passes
// a half turn at pi / B from lambda0: the points of the band beyond, about
// the meridian opposite lambda0 and pi (1 - 1/B) to either side, share their
// images with points the other way round. The half width of that band.
double shared_band_half_width(double b);

// The horizon h, whose parts are all cut away from the world, with the band
// of longitudes within half_width of lon_centre (radians) cut away too, from
// pole to pole with its copies a turn to either side (an inclusive part
// before it would decide a point test first, and the clip reads one flag).
// h is released; NULL when h is NULL or memory runs out.
qv_horizon *with_band_cut(qv_horizon *h, double lon_centre, double half_width);

// Projects the horizon's first part in place with the forward; the horizon,
// or NULL (h released) when h is NULL or a point came out not finite (the
// forward failed there, and an outline through it bounds nothing).
qv_horizon *projected_with(const qv_prj_vector &prj, const qv_spheroid_pair *pair,
                           double *parms, qv_horizon *h);

// The pole byte from the CS's geographic horizon (angular unit of factor
// radians): each half 0x9 (a point inside) when the horizon's first part
// reaches that pole exactly when it is inclusive, else 0. False when the
// horizon cannot be made.
bool pole_byte_of_horizon(const qv_projcs *pcs, double factor, uint8_t *pole);

}  // namespace qv::hzn

#endif
