// Horizons: Goode homolosine, whole or interrupted into lobes. The
// interrupted forms cut thin slivers out of the world along the meridians
// between the lobes, and their projected outline walks around every lobe;
// the uninterrupted form is a world map with point poles.
#include <cmath>

#include "qv/src/engine/horizons/azimuthal_parts.h"
#include "qv/src/engine/horizons/horizon_parts.h"
#include "qv/src/engine/horizons/horizon_vector.h"
#include "qv/src/engine/horizons/meridian_sliver.h"
#include "qv_pcsinfo.h"
#include "qv_projcs.h"
#include "qv_spheroid_math.h"

namespace {

using namespace qv::hzn;

constexpr int kSlotCentralMeridian = 2;
constexpr int kSlotOption = 15;
constexpr double kDegree = kPi / 180.0;
constexpr double kStep = 0.25 * kDegree;
constexpr double kStepDegrees = 0.25;
constexpr double kOutlineInset = 2e-7;  // the outline's distance off a cut or the antimeridian
constexpr int kWhole = kSliverWhole;

struct cut {
  double offset;  // degrees from the central meridian
  int extent;     // kWhole, 1 (north) or -1 (south)
};
constexpr cut kCuts[2][5] = {
    {{180, kWhole}, {-40, 1}, {-100, -1}, {-20, -1}, {80, -1}},
    {{180, kWhole}, {-100, 1}, {60, 1}, {-60, -1}, {100, -1}},
};

// One segment of the lobe walk: the pole point's longitude, the meridian
// followed, and how (1 an outer edge south from the north pole, -1 one
// north from the south pole, 2 a northern cut, -2 a southern one).
struct segment {
  double a, b;
  int code;
};
constexpr segment kLobes[2][6] = {
    {{-160, -180, -1}, {-100, -40, 2}, {30, 180, 1}, {140, 80, -2}, {20, -20, -2}, {-60, -100, -2}},
    {{-110, -180, -1}, {-140, -100, 2}, {-10, 60, 2}, {130, 180, 1}, {140, 100, -2}, {20, -60, -2}},
};

// The interrupted form of slot 15 (1 or 2), or 0 for the whole map.
int option_of(const double *parms) {
  const int option = slot_int(parms[kSlotOption]);
  return option == 1 || option == 2 ? option : 0;
}

qv_horizon *qv_hzn_goode_homolosine_horizon_gcs(const qv_spheroid_pair *pair, double *parms) {
  const int option = option_of(parms);
  if (option == 0) return qv_horizon_gcs_normal_cylindrical(pair, parms);
  const cut(&cuts)[5] = kCuts[option - 1];
  auto shape = [&](const cut &c) {
    return part_shape{QV_HORIZON_POLYGON, 0, 0, sliver_points(c.extent)};
  };
  horizon_ptr h = new_horizon({shape(cuts[0]), shape(cuts[1]), shape(cuts[2]), shape(cuts[3]),
                               shape(cuts[4])});
  if (!h) return nullptr;
  const double c = qv_delta(parms[kSlotCentralMeridian]);
  for (int k = 0; k < 5; ++k) {
    const double offset = cuts[k].offset == 180 ? kPi : cuts[k].offset * kDegree;
    const double l = qv_delta(c + offset);
    qv_horizon_part &part = h.get()[k];
    part.replicate = sliver_replicate(l);
    draw_sliver(part, l, cuts[k].extent);
  }
  return finite_or_null(h.release());  // a central meridian that is not a number
}

// The walk around every lobe of the interrupted map about meridian 0.
qv_horizon *lobe_outline(int option) {
  constexpr int64_t edge = 719, half = 359;  // (int)(180 / 0.25 - 0.5), (int)(90 / 0.25 - 0.5)
  const segment(&lobes)[6] = kLobes[option - 1];
  return polygon(1, QV_HORIZON_REPLICATE_NONE, 2 * edge + 11 + 8 * half, [&](ring_writer &w) {
    for (const segment &s : lobes) {
      const double u = s.code > 0 ? 1.0 : -1.0, a = s.a * kDegree, b = s.b * kDegree;
      const double e = kOutlineInset;
      w.put(a, u * kHalfPi);
      const int64_t down = std::abs(s.code) == 1 ? edge : half;
      for (int64_t j = 1; j <= down; ++j) w.put(b - u * e, u * (kHalfPi - static_cast<double>(j) * kStep));
      if (std::abs(s.code) == 2) {
        w.put(b, 0.0);
        for (int64_t j = 1; j <= half; ++j) w.put(b + u * e, u * static_cast<double>(j) * kStep);
      }
    }
    w.put(lobes[0].a * kDegree, -kHalfPi);
  });
}

qv_horizon *qv_hzn_goode_homolosine_horizon_pcs(const qv_spheroid_pair *pair, double *parms) {
  const int option = option_of(parms);
  qv_horizon *h = option == 0 ? qv_horizon_pcs_world_point_poles_setup(kStepDegrees, kOutlineInset)
                              : lobe_outline(option);
  parms[kSlotCentralMeridian] = 0.0;
  // The forward applies the option's interruptions.
  return az::project_outline(h, qv_prj_goode_homolosine_vector, *pair, parms);
}

int qv_hzn_goode_homolosine_info(qv_pcsinfo *info, const qv_projcs *, const qv_spheroid_pair *,
                                 double angular_factor, double *parms) {
  constexpr uint8_t kInterrupted = 0x80, kWide = 0x20, kFlag08 = 0x08;
  info->central_meridian = parms[kSlotCentralMeridian] / angular_factor;
  info->pole_byte = QV_PCSINFO_POLE_BYTE(1, 1, 1, 1);
  if (option_of(parms) != 0) {
    info->flags1 |= kInterrupted;
  } else {
    info->flags1 &= static_cast<uint8_t>(~kInterrupted);
  }
  info->flags1 = static_cast<uint8_t>((info->flags1 | kWide) & ~kFlag08);
  return 0;
}

int qv_hzn_goode_homolosine_dflts(qv_parameter *parameters[QV_PARM_SLOTS]) {
  return make_defaults(parameters, {{100001, 0}, {100002, 1}, {100036, 15}, {100010, 2}});
}

// The equator's ends and the poles about meridian 0, for every option.
int qv_hzn_goode_homolosine_pcsminmax(const qv_projcs *pcs, double min[2], double max[2]) {
  const projcs_ptr clone = clone_at_meridian_zero(pcs);
  if (!clone) return 0;
  const double h = kHalfPi / angular_factor(clone.get());
  double points[4][2] = {{-2 * h, 0.0}, {0.0, h}, {2 * h, 0.0}, {0.0, -h}};
  return projected_extent(clone.get(), points, 4, min, max) ? 1 : 0;
}

}  // namespace

// clang-format off
extern "C" {
const qv_hzn_vector qv_hzn_goode_homolosine_vector = {43059, 0, qv_hzn_goode_homolosine_horizon_gcs, qv_hzn_goode_homolosine_horizon_pcs, nullptr, nullptr, qv_hzn_goode_homolosine_info, qv_hzn_goode_homolosine_dflts, qv_hzn_goode_homolosine_pcsminmax};  // Goode_Homolosine
}
// clang-format on
