// Molodensky (code 9604): the Molodensky formulas; the method's vector.
#include "qv/src/engine/methods/method_vector.h"
#include "qv/src/engine/methods/molodensky_shift.h"

namespace {
using namespace qv::parm;
using qv::mth::molodensky::Frame;
using qv::mth::molodensky::Point;
// Only the translations are parameters; the differences in axis and flattening are worked out from
// the two spheroids in frame().
constexpr int32_t kParameters[] = {kXAxisTranslation, kYAxisTranslation, kZAxisTranslation};

// The standard formulas: the point's height enters the radii.
struct Standard {
  static double dlambda(const Frame &c, const Point &p) {
    // Metres over the radius of the parallel at the point's height give radians. At longitude 0
    // only dy counts, since slam is 0.
    return (-p.slam * c.dx + p.clam * c.dy) / (p.cphi * (p.rn + p.h));
  }
  static double dphi(const Frame &c, const Point &p) {
    const double sc = p.sphi * p.cphi;
    // The spheroid terms carry sphi * cphi, so they vanish at the equator and leave the
    // translations alone to move the latitude.
    return ((((-p.sphi * p.clam * c.dx - p.sphi * p.slam * c.dy) + p.cphi * c.dz) +
             (c.e2 * sc / p.w) * c.da) +
            sc * (p.rm / (1.0 - c.f) + p.rn * (1.0 - c.f)) * c.df) /
           (p.rm + p.h);
  }
  static double height(const Frame &c, const Point &p) {
    // On the equator at longitude 0 this is h + dx - da: a height of 10 with dx = 100 and da = 50
    // becomes 60. The df term is zero there and grows towards the poles.
    return (p.h +
            (((p.cphi * p.clam * c.dx + p.cphi * p.slam * c.dy) + p.sphi * c.dz) - p.w * c.da)) +
           (c.a * (1.0 - c.f) / p.w) * p.sphi * p.sphi * c.df;
  }
};

// Also runs the inverse: back<fwd> calls it with the spheroids swapped and the translations
// negated, so sph1 here means the source, not necessarily the first datum.
int fwd(const qv_geogtran *, const qv_spheroid_pair *sph1, const qv_spheroid_pair *sph2,
        const double *parms, int n, double (*xy)[2], double *z) {
  return qv::mth::molodensky::shift<Standard>(*sph1, *sph2, parms, n, xy, z);
}

}  // namespace

extern "C" const qv_mth_vector qv_mth_molodensky_vector = {.code = 9604,
                                                           .reserved = 0,
                                                           QV_EPSG_IDENTITY("Molodensky"),
                                                           .fwd = fwd,
                                                           .inv = qv::mth::molodensky::back<fwd>,
                                                           .load = nullptr,
                                                           .unload = nullptr,
                                                           .dflts = qv::mth::dflts<kParameters>,
                                                           .valid = qv::mth::valid<kParameters>,
                                                           .usable = qv::mth::usable_without_data};
