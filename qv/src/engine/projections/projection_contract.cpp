// The constants block protocol and the block of a call that was handed none.
#include "qv/src/engine/projections/projection_contract.h"

#include <cmath>
#include <cstddef>

#include "qv_constants.h"
#include "qv_memory.h"

namespace qv::prj {

namespace {
constexpr int kLatitudeSlots[] = {3, 4, 6, 11};
constexpr double kFlattestFigure = 0x1p-26;
}  // namespace

bool has_projection(const qv_spheroid_pair &pair, const double *parms) {
  if (!(pair.a > 0.0) || !std::isfinite(pair.a)) return false;
  // Written as negated comparisons so that a NaN e2 is refused; a plain e2 < 0.0 would let it
  // through.
  if (!(pair.e2 >= 0.0) || !(1.0 - pair.e2 >= kFlattestFigure)) return false;
  for (int slot : kLatitudeSlots) {
    const double phi = parms[slot];
    if (!std::isfinite(phi)) return false;
    // A latitude that rounding has put just past pi/2 still counts as the pole.
    if (std::fabs(phi) > kHalfPi && !at_pole(phi)) return false;
  }
  return true;
}

double *constants_block(qv_constants *constants, int count, int ints) {
  // The counts stored below take ivals[0] and ivals[1], hence at least two integers.
  if (!constants || count < 0 || ints < 2) return nullptr;
  auto *ivals = static_cast<int *>(qv_allocate_rtn(sizeof(int) * static_cast<size_t>(ints)));
  // A zero-size block is still a block: the counts say it holds nothing.
  auto *dvals = static_cast<double *>(
      qv_allocate_rtn(sizeof(double) * static_cast<size_t>(count > 0 ? count : 1)));
  if (!ivals || !dvals) {
    qv_deallocate_rtn(ivals);
    qv_deallocate_rtn(dvals);
    return nullptr;
  }
  qv_constants_ivals_set(constants, ivals);
  qv_constants_dvals_set(constants, dvals);
  for (int i = 0; i < ints; ++i) ivals[i] = 0;
  for (int i = 0; i < count; ++i) dvals[i] = 0.0;
  // The counts go in after the zero fill, which would wipe them.
  ivals[0] = ints;
  ivals[1] = count;
  return dvals;
}

call_constants::call_constants(const double *given, qv_prj_constants_fn build,
                               const qv_spheroid_pair *pair, const double *parms) {
  // A given block skips this check, and pair and parms are then not read.
  if (!given && !has_projection(*pair, parms)) return;
  if (given || !build) {
    dvals_ = given;
    ready_ = given != nullptr;
    return;
  }
  own_ = qv_constants_new();
  if (!own_) return;
  // Only a negative count is a failure; own_ is then cleared so that the destructor does not
  // delete the container again.
  if (build(own_, pair, parms) < 0) {
    qv_constants_del(own_);
    own_ = nullptr;
    return;
  }
  dvals_ = qv_constants_dvals(own_);
  ready_ = true;
}

// A block the caller gave is never in own_, so it is not freed here.
call_constants::~call_constants() { qv_constants_del(own_); }

}  // namespace qv::prj
