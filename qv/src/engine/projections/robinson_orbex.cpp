// Robinson_ORBEX (code 43057): Robinson's method on the sphere of radius a
// (whatever the spheroid) with its own parallel lengths and the scales a
// and a pi/2.
#include "qv/src/engine/projections/projection_vector.h"
#include "qv/src/engine/projections/robinson_table.h"

namespace {

using namespace qv;
using prj::world_values;
namespace rob = prj::robinson;

constexpr double kLengths[rob::kRows] = {0.9844, 0.9858, 0.9844, 0.9813, 0.9759, 0.9682, 0.9591,
                                         0.9463, 0.9293, 0.9085, 0.8835, 0.8556, 0.8231, 0.7872,
                                         0.7489, 0.7084, 0.6636, 0.6125, 0.5641, 0.5246};

struct robinson_orbex_figure {
  static constexpr qv_prj_constants_fn constants = nullptr;
  static constexpr const double *kX = kLengths;
  static rob::scales scales(const world_values &v) { return {v.a, v.a * prj::kHalfPi}; }
};
using robinson_orbex = rob::method<robinson_orbex_figure>;

}  // namespace

extern "C" const qv_prj_vector qv_prj_robinson_orbex_vector = {
    .code = 43057,
    .reserved = 0,
    QV_MAKER_IDENTITY("Robinson_ORBEX"),
    .fwd = prj::world_fwd<robinson_orbex>,
    .inv = prj::world_inv<robinson_orbex>,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kFalseOriginAndMeridian>,
    .comp = nullptr,
    .parm = nullptr};
