// Hotine_Oblique_Mercator_Azimuth_Natural_Origin (code 43036): the oblique Mercator of a centre and
// the azimuth of the central line there, u measured from the natural origin.
#include "qv/src/engine/projections/hotine_oblique_mercator.h"
#include "qv/src/engine/projections/projection_vector.h"

namespace {

using namespace qv;
namespace hotine = prj::hotine;

// The block is the azimuth form's unchanged: its count is returned, or -1 when the container gives
// no block. It also holds u_c, the arc from the natural origin to the centre, which the skew cores
// do not read.
int qv_prj_hotine_azimuth_natorigin_constants(qv_constants *constants, const qv_spheroid_pair *pair,
                                              const double *parms) {
  return qv_prj_hotine_azimuth_constants(constants, pair, parms);
}

// The core's u is already 0 at the natural origin, being A k0 / B times an angle counted from
// there.
constexpr auto qv_prj_hotine_azimuth_natorigin_fwd =
    hotine::variant_fwd<qv_prj_hotine_azimuth_natorigin_constants, qv_prj_hotine_azimuth_fwd,
                        hotine::by_azimuth, hotine::origin::natural>;
constexpr auto qv_prj_hotine_azimuth_natorigin_inv =
    hotine::variant_inv<qv_prj_hotine_azimuth_natorigin_constants, qv_prj_hotine_azimuth_inv,
                        hotine::by_azimuth, hotine::origin::natural>;

}  // namespace

// The constants entry is the same function that fwd and inv take as template argument, so all
// three share one block layout.
extern "C" const qv_prj_vector qv_prj_hotine_azimuth_natorigin_vector = {
    .code = 43036,
    .reserved = 0,
    QV_MAKER_IDENTITY("Hotine_Oblique_Mercator_Azimuth_Natural_Origin"),
    .fwd = qv_prj_hotine_azimuth_natorigin_fwd,
    .inv = qv_prj_hotine_azimuth_natorigin_inv,
    .constants = qv_prj_hotine_azimuth_natorigin_constants,
    .valid = qv::prj::valid<qv::prj::kObliqueCentreAndAzimuth>,
    .comp = nullptr,
    .parm = nullptr};
