// What the horizon family files share: the owner of a horizon under
// construction (its part array and every point array, released on every
// early return), a writer that fills one ring without passing its end, the
// world envelope about a central meridian, the saturating reading of the
// integer-valued parameter slots, the default-parameter table, and the clone
// of a projected CS that the projected extents work on.
#ifndef QV_HORIZONS_HORIZON_PARTS_H
#define QV_HORIZONS_HORIZON_PARTS_H

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>

#include "qv/src/engine/math/math_internal.h"
#include "qv_horizon.h"
#include "qv_vectors.h"

namespace qv::hzn {

using math::kHalfPi;
using math::kPi;
inline constexpr double kTwoPi = 2.0 * math::kPi;

// The strip left out on each side of the antimeridian of a world horizon.
inline constexpr double kAntimeridianInset = 2e-7;

// The most points one part may hold: npts is a 32-bit count.
inline constexpr int64_t kMaxPoints = INT32_MAX;

// The count (int)(q + 0.5) of a step quotient q, or -1 when q is not a
// finite value whose count fits a part.
int64_t step_count(double q);

// A new horizon under construction and the owner that releases it (with
// whatever point arrays it has so far) unless it is handed on.
struct horizon_deleter {
  void operator()(qv_horizon *h) const;
};
using horizon_ptr = std::unique_ptr<qv_horizon, horizon_deleter>;

// The layout of one part before its points are known.
struct part_shape {
  int kind;
  int inclusive;
  int replicate;
  int64_t npts;
};

// A horizon of the given parts, every point array allocated (zero-filled)
// at its count; NULL when a count is out of range or memory runs out.
horizon_ptr new_horizon(std::initializer_list<part_shape> parts);
// The same for a count of parts known only at run time.
horizon_ptr new_horizon(std::span<const part_shape> parts);
inline horizon_ptr new_part(int kind, int inclusive, int replicate, int64_t npts) {
  return new_horizon({{kind, inclusive, replicate, npts}});
}

// True when every coordinate of the n points is finite.
bool all_finite(const double (*points)[2], int64_t n);

// The horizon when every point of every part is finite; otherwise it is
// deleted and NULL returned (figures or slots that are not numbers).
qv_horizon *finite_or_null(qv_horizon *h);

// A semi-major axis that can scale an outline: positive and finite.
inline bool usable_axis(double a) { return a > 0.0 && std::isfinite(a); }

// One inclusive envelope part; NULL when a corner is not finite.
qv_horizon *envelope(int replicate, double xmin, double ymin, double xmax, double ymax);

// The longitude range of the world about a central meridian, cut at its
// antimeridian, and the copies that also belong.
struct world_range {
  double xmin, xmax;
  int replicate;
};
world_range world_longitudes(double central_meridian);
// The same with another inset from the antimeridian.
world_range world_longitudes(double central_meridian, double inset);

// Appends points to a fixed array and refuses to write past its end; a ring
// is complete only when exactly its capacity has been written.
class ring_writer {
 public:
  ring_writer(double (*points)[2], int64_t capacity) : p_(points), cap_(capacity) {}
  void put(double x, double y) {
    if (n_ < cap_) {
      p_[n_][0] = x;
      p_[n_][1] = y;
    }
    ++n_;
  }
  void repeat_first() { put(p_[0][0], p_[0][1]); }
  int64_t count() const { return n_; }
  bool full() const { return n_ == cap_; }
  const double *last() const { return n_ > 0 && n_ <= cap_ ? p_[n_ - 1] : nullptr; }

 private:
  double (*p_)[2];
  int64_t cap_;
  int64_t n_ = 0;
};

// A one-part polygon horizon of exactly npts points drawn by draw(writer);
// NULL when the count is out of range, memory runs out, draw did not fill
// the ring exactly or a point is not finite.
template <class Draw>
qv_horizon *polygon(int inclusive, int replicate, int64_t npts, Draw draw) {
  horizon_ptr h = new_part(QV_HORIZON_POLYGON, inclusive, replicate, npts);
  if (!h) return nullptr;
  ring_writer w(h->points, npts);
  draw(w);
  return w.full() && all_finite(h->points, npts) ? h.release() : nullptr;
}

// The integer value of an integer-valued slot (auxiliary sphere type,
// option), (int)(value + 0.001); NaN, infinities and values beyond the int
// range read as -1, which every reader takes as "any other value".
int slot_int(double value);

// One default parameter a dflts routine makes: registry code and slot.
struct default_parameter {
  int code;
  int slot;
};
// Puts a new parameter from its registry code at each row's slot; the
// number made.
int make_defaults(qv_parameter *parameters[QV_PARM_SLOTS],
                  std::initializer_list<default_parameter> rows);

// A clone of a projected CS with its central meridian set to 0 (a new,
// unnamed parameter where the slot is empty), deleted with the owner.
struct projcs_deleter {
  void operator()(qv_projcs *pcs) const;
};
using projcs_ptr = std::unique_ptr<qv_projcs, projcs_deleter>;
projcs_ptr clone_at_meridian_zero(const qv_projcs *pcs);
// The same with each of the given slots set to 0.
projcs_ptr clone_with_zero_slots(const qv_projcs *pcs, std::initializer_list<int> slots);

// Radians per unit of the CS's geographic angular unit.
double angular_factor(const qv_projcs *pcs);

// Projects the n points (angular unit) with the CS and stores their extent;
// false when the projection did not run (no forward, failed constants), so
// that no unprojected value is passed off as an extent.
bool projected_extent(const qv_projcs *pcs, double (*points)[2], int n, double min[2],
                      double max[2]);

}  // namespace qv::hzn

#endif
