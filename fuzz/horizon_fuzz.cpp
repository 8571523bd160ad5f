// Horizon routines over arbitrary doubles: a registry row, a spheroid pair
// and the 16 parameter slots (NaN, infinities and huge values included) go
// through every horizon routine the row has and through the shared
// builders. A horizon that comes back must be well formed.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "qv_horizon.h"
#include "qv_parameter.h"
#include "qv_registry.h"

namespace {

void check(qv_horizon *h) {
  if (!h) return;
  if (h->nparts < 1) std::abort();
  for (int i = 0; i < h->nparts; ++i) {
    const qv_horizon_part &p = h[i];
    if (p.nparts != h->nparts || p.npts < 1 || !p.points) std::abort();
    if (p.kind < 0 || p.kind > 2) std::abort();
    // Every point is read (the sanitizer sees the whole array) and finite.
    for (int j = 0; j < p.npts; ++j)
      if (!std::isfinite(p.points[j][0]) || !std::isfinite(p.points[j][1])) std::abort();
  }
  qv_horizon_del(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // A row (44 and 45 are the Mercator pair), then 18 doubles: a, e2 and the 16 slots; missing bytes are zero.
  uint8_t bytes[2 + 18 * sizeof(double)] = {};
  std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
  const int row = (bytes[0] | bytes[1] << 8) % qv_horzlist_tbl_cnt;
  double values[18];
  std::memcpy(values, bytes + 2, sizeof values);
  const qv_spheroid_pair pair{values[0], values[1]};
  const double *slots = values + 2;

  const qv_hzn_vector &v = *qv_horzlist_tbl[row];
  for (qv_hzn_horizon_fn fn : {v.horizon_gcs, v.horizon_pcs, v.horizon_gcs_raster,
                               v.horizon_pcs_raster, &qv_horizon_gcs_normal_cylindrical,
                               &qv_horizon_pcs_conic1}) {
    if (!fn) continue;
    double parms[16];
    std::memcpy(parms, slots, sizeof parms);
    check(fn(&pair, parms));
  }
  if (v.dflts) {
    qv_parameter *made[16] = {};
    v.dflts(made);
    for (qv_parameter *p : made) qv_parameter_del(p);
  }
  // The builders with their own arguments taken from the slots; steps are
  // kept from giving outlines too large to draw in a fuzz run.
  const double step = slots[5];
  if (!(step > 0.0) || step >= 1e-2) {
    check(qv_horizon_gcs_circle_setup(pair.a, pair.e2, slots[0], slots[1], slots[2], step));
    check(qv_horizon_pcs_circle_setup(pair.a, pair.e2, slots[0], slots[1], slots[2], step));
    check(qv_horizon_pcs_world_point_poles_setup(step, slots[3]));
    check(qv_horizon_pcs_world_curved_line_poles_setup(step, slots[3]));
    if (!(slots[6] > 0.0) || slots[6] >= 1e-2)
      check(qv_horizon_pcs_world_straight_line_poles_setup(step, slots[6], slots[7], slots[3]));
  }
  return 0;
}
