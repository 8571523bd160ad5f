// Molodensky_Abridged (code 9605): the abridged Molodensky formulas; the method's vector.
#include "qv/src/engine/methods/method_vector.h"
#include "qv/src/engine/methods/molodensky_shift.h"

namespace {
using namespace qv::parm;
using qv::mth::molodensky::Frame;
using qv::mth::molodensky::Point;
// Same parameters as the standard method, so the two differ in their formulas alone.
constexpr int32_t kParameters[] = {kXAxisTranslation, kYAxisTranslation, kZAxisTranslation};

// The abridged formulas: radii at the spheroid, the height only carried.
struct Abridged {
  static double dlambda(const Frame &c, const Point &p) {
    // Without the height in the divisor, points above one another get the same shift. The division
    // relies on shift() skipping this call where cphi is 0.
    return (-p.slam * c.dx + p.clam * c.dy) / (p.cphi * p.rn);
  }
  static double dphi(const Frame &c, const Point &p) {
    // k folds the da and df terms into one, and its factor 2 sin phi cos phi is largest at 45
    // degrees.
    return (((-p.sphi * p.clam * c.dx - p.sphi * p.slam * c.dy) + p.cphi * c.dz) +
            2.0 * c.k * p.sphi * p.cphi) /
           p.rm;
  }
  static double height(const Frame &c, const Point &p) {
    // On the equator at longitude 0 the k term drops out and h + dx - da remains.
    return p.h + ((((p.cphi * p.clam * c.dx + p.cphi * p.slam * c.dy) + p.sphi * c.dz) +
                   c.k * p.sphi * p.sphi) -
                  c.da);
  }
};

int fwd(const qv_geogtran *, const qv_spheroid_pair *sph1, const qv_spheroid_pair *sph2,
        const double *parms, int n, double (*xy)[2], double *z) {
  return qv::mth::molodensky::shift<Abridged>(*sph1, *sph2, parms, n, xy, z);
}

}  // namespace

extern "C" const qv_mth_vector qv_mth_molodensky_abridged_vector = {
    .code = 9605,
    .reserved = 0,
    QV_EPSG_IDENTITY("Molodensky_Abridged"),
    .fwd = fwd,
    .inv = qv::mth::molodensky::back<fwd>,
    .load = nullptr,
    .unload = nullptr,
    .dflts = qv::mth::dflts<kParameters>,
    .valid = qv::mth::valid<kParameters>,
    .usable = qv::mth::usable_without_data};
