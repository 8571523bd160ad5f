// Robinson (code 43030): Robinson's compromise world map from his table of
// parallel lengths and distances, on the authalic sphere, with his scales
// 0.8487 and 1.3523.
#include "qv/src/engine/projections/projection_vector.h"
#include "qv/src/engine/projections/robinson_table.h"
#include "qv_spheroid_math.h"

namespace {

using namespace qv;
using prj::world_values;
namespace rob = prj::robinson;

// The length of each parallel as a fraction of the equator, rows as the Y
// table's.
constexpr double kLengths[rob::kRows] = {0.9986, 1.0000, 0.9986, 0.9954, 0.9900, 0.9822, 0.9730,
                                         0.9600, 0.9427, 0.9216, 0.8962, 0.8679, 0.8350, 0.7986,
                                         0.7597, 0.7186, 0.6732, 0.6213, 0.5722, 0.5322};

// The radius, the x scale and the y scale.
constexpr int kRadius = 0;
constexpr int kSX = 1;
constexpr int kSY = 2;
constexpr int kCount = 3;

int qv_prj_robinson_constants(qv_constants *constants, const qv_spheroid_pair *pair,
                              const double *) {
  double *d = prj::constants_block(constants, kCount);
  if (!d) return -1;
  const double r = prj::is_sphere(*pair) ? pair->a : qv_auth_r(pair->a, pair->e2);
  d[kRadius] = r;
  d[kSX] = 0.8487 * r;
  d[kSY] = 0.8487 * r * 0.5072 * prj::kPi;  // 1.3523 r
  return kCount;
}

struct robinson_figure {
  static constexpr qv_prj_constants_fn constants = qv_prj_robinson_constants;
  static constexpr const double *kX = kLengths;
  static rob::scales scales(const world_values &v) { return {v.d[kSX], v.d[kSY]}; }
};
using robinson = rob::method<robinson_figure>;

}  // namespace

extern "C" const qv_prj_vector qv_prj_robinson_vector = {
    .code = 43030,
    .reserved = 0,
    QV_MAKER_IDENTITY("Robinson"),
    .fwd = prj::world_fwd<robinson>,
    .inv = prj::world_inv<robinson>,
    .constants = qv_prj_robinson_constants,
    .valid = qv::prj::valid<qv::prj::kFalseOriginAndMeridian>,
    .comp = nullptr,
    .parm = nullptr};
