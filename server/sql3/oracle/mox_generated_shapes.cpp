// generate_circle, generate_ellipse and generate_wedge: one road, a row per
// shape for its values, their checks and the library call that makes it.
#include "server/sql3/oracle/mox_generated_shapes.h"

#include <span>

#include "hx_shape.h"
#include "server/sql3/oracle/mox_entry_blocks.hpp"
#include "server/sql3/oracle/mox_accessors.h"
#include "server/sql3/oracle/mox_spatial_relations.h"

namespace {

using mox::raise_fixed;

// The wedge sets this size with its four values; the circle uses one and the ellipse three. The
// message row, the argument array and Values::v all share it, so a shape with a fifth value needs
// it raised first.
constexpr int kMaxValues = 4;

// The shape's own values after the centre, in argument order.
struct Values {
  double v[kMaxValues];
  int32_t numPoints;
};

// A value the shape refuses: NaN passes every check and is left to the
// library.
struct Check {
  bool (*refused)(const Values &);
  int number;
  const char *message;
};

// The range is half-open: 0 and 359.9 are accepted, 360 and -0.1 are refused.
bool outside_turn(double a) { return a < 0.0 || a >= 360.0; }

using Make = int (*)(const HxPoint *, const Values &, int, int, HxShape *);

// Index k ties three arrays together: valueMessages[k] is the error text for argument k, whose
// converted number lands in v[k]. Entries from valueCount on stay null and are not read.
struct Generator {
  const char *valueMessages[kMaxValues];
  int valueCount;
  const char *numPointsMessage;
  // A view over one of the static arrays below. Their order decides which error is raised when
  // several values are bad.
  std::span<const Check> checks;
  Make make;
  const char *failure;
};

const Check kCircleChecks[] = {
    {[](const Values &x) { return x.v[0] <= 0.0; }, MOX_E_RADIUS_CHECK, MOX_MSG_RADIUS_CHECK},
};
// The angle comes first, so an angle of 400 with a zero axis raises the angle error. The order
// test comes last: axes 3 and 5 are refused, 5 and 5 pass.
const Check kEllipseChecks[] = {
    {[](const Values &x) { return outside_turn(x.v[2]); }, MOX_E_ANGLE_CHECK, MOX_MSG_ANGLE_CHECK},
    {[](const Values &x) { return x.v[0] <= 0.0 || x.v[1] <= 0.0; }, MOX_E_AXIS_CHECK,
     MOX_MSG_AXES_CHECK},
    {[](const Values &x) { return x.v[0] < x.v[1]; }, MOX_E_AXIS_CHECK, MOX_MSG_AXES_ORDER_CHECK},
};
// Here v holds start angle, end angle, outer radius and inner radius. An inner radius of 0 passes,
// and so do equal radii. The two angles are not compared, so a start of 350 with an end of 10 goes
// on to the library.
const Check kWedgeChecks[] = {
    {[](const Values &x) { return outside_turn(x.v[0]); }, MOX_E_ANGLE_CHECK,
     MOX_MSG_START_ANGLE_CHECK},
    {[](const Values &x) { return outside_turn(x.v[1]); }, MOX_E_ANGLE_CHECK,
     MOX_MSG_END_ANGLE_CHECK},
    {[](const Values &x) { return x.v[2] <= 0.0; }, MOX_E_RADIUS_CHECK, MOX_MSG_OUTER_RADIUS_CHECK},
    {[](const Values &x) { return x.v[3] < 0.0; }, MOX_E_RADIUS_CHECK, MOX_MSG_INNER_RADIUS_CHECK},
    {[](const Values &x) { return x.v[2] < x.v[3]; }, MOX_E_RADIUS_CHECK, MOX_MSG_RADII_ORDER_CHECK},
};

// Both axes of the ellipse are reported under the label of the centre's y,
// as the database's wrapper has always shown them.
const Generator kCircle{{MOX_MSG_RADIUS_ARG},
                        1,
                        MOX_MSG_ENTITY_S1_ARG,
                        kCircleChecks,
                        [](const HxPoint *c, const Values &x, int z, int m, HxShape *s) {
                          return HxShapeGenerateCircleZM(c, x.v[0], x.numPoints, z, m, s);
                        },
                        MOX_MSG_CIRCLE_FAILED};
const Generator kEllipse{{MOX_MSG_CENTER_Y_ARG, MOX_MSG_CENTER_Y_ARG, MOX_MSG_ANGLE_ARG},
                         3,
                         MOX_MSG_ENTITY_S1_ARG,
                         kEllipseChecks,
                         [](const HxPoint *c, const Values &x, int z, int m, HxShape *s) {
                           return HxShapeGenerateEllipseZM(c, x.v[0], x.v[1], x.v[2], x.numPoints,
                                                           z, m, s);
                         },
                         MOX_MSG_ELLIPSE_FAILED};
const Generator kWedge{{MOX_MSG_START_ANGLE_ARG, MOX_MSG_END_ANGLE_ARG, MOX_MSG_OUTER_RADIUS_ARG,
                        MOX_MSG_INNER_RADIUS_ARG},
                       4,
                       MOX_MSG_NUMPTS_WEDGE_ARG,
                       kWedgeChecks,
                       [](const HxPoint *c, const Values &x, int z, int m, HxShape *s) {
                         return HxShapeGenerateWedgeZM(c, x.v[0], x.v[1], x.v[2], x.v[3],
                                                       x.numPoints, z, m, s);
                       },
                       MOX_MSG_WEDGE_FAILED};

// Only z and m carry indicators: x and y are converted on every call, while a null z or m means
// the shape is made without that dimension.
struct Centre {
  OCINumber *x, *y, *z;
  short zInd;
  OCINumber *m;
  short mInd;
};

// The arguments are converted first, then the spatial reference is built, and only then are the
// values checked. A call with both a bad spatial reference and a bad radius therefore reports the
// spatial reference. Each failure returns at once, so one call raises one error.
void generate(OCIExtProcContext *callCtx, const Generator &g, const Centre &c,
              OCINumber *const (&values)[kMaxValues], OCINumber *numPts,
              const mox::SpatialRefBlock &srb, const mox::ResultBlock &out) {
  ZuvContext *ctx = ZUV_init_ctx(callCtx);
  if (ctx == nullptr) return;
  // Declared before the other locals, so it is destroyed after them on every return below.
  const mox::CallEnd end_of_call(ctx);
  if (srb.srid == nullptr) {
    raise_fixed(callCtx, MOX_E_NULL_SRID, MOX_MSG_NULL_SRID_SHAPE1);
    return;
  }
  HxPoint centre{};
  // These two flags decide both whether z and m are converted and what the library is told; an
  // absent one leaves its ordinate at 0.
  const bool hasZ = c.zInd != OCI_IND_NULL, hasM = c.mInd != OCI_IND_NULL;
  if (!mox::real_arg(ctx, c.x, &centre.x, MOX_E_DATATYPE, MOX_MSG_CENTER_X_ARG) ||
      !mox::real_arg(ctx, c.y, &centre.y, MOX_E_DATATYPE, MOX_MSG_CENTER_Y_ARG) ||
      (hasZ && !mox::real_arg(ctx, c.z, &centre.z, MOX_E_DATATYPE, MOX_MSG_CENTER_Z_ARG)) ||
      (hasM && !mox::real_arg(ctx, c.m, &centre.m, MOX_E_DATATYPE, MOX_MSG_CENTER_M_ARG)))
    return;
  Values x{};
  // Stopping at valueCount keeps the null pointers that pad shorter argument lists away from the
  // converter.
  for (int k = 0; k < g.valueCount; ++k)
    if (!mox::real_arg(ctx, values[k], &x.v[k], MOX_E_DATATYPE, g.valueMessages[k])) return;
  if (!mox::int_arg(ctx, numPts, &x.numPoints, MOX_E_DATATYPE, g.numPointsMessage)) return;
  ZuvSpatialRefArgs sr{};
  if (!mox::convert_spatial_ref(ctx, srb, MOX_E_SPATIAL_REF, MOX_MSG_GENERATOR_SPATIAL_REF, &sr))
    return;
  // Must be declared before the result, which is built on a pointer to cref.ref and so has to be
  // destroyed first.
  mox::CallCoordRef cref;
  if (mox::make_spatial_ref(sr, &cref.ref) != 0) {
    raise_fixed(callCtx, MOX_E_SPATIAL_REF, MOX_MSG_GENERATOR_SPATIAL_REF);
    return;
  }
  cref.ref.srid = sr.srid;
  mox::OwnFeature result(&cref.ref, HX_ENTITY_AREA);
  // A count of 9 passes and 8 raises. This runs before the shape's own checks, so a bad count is
  // reported ahead of a bad radius or angle.
  if (x.numPoints < MOX_GENERATED_MIN_POINTS) {
    raise_fixed(callCtx, MOX_E_NUMPTS_CHECK, MOX_MSG_NUMPTS_CHECK);
    return;
  }
  for (const Check &check : g.checks)
    if (check.refused(x)) {
      raise_fixed(callCtx, check.number, check.message);
      return;
    }
  // The library's code goes into the %d of the shape's failure text.
  if (const int rc = g.make(&centre, x, hasZ ? 1 : 0, hasM ? 1 : 0, result.shape()); rc != 0) {
    ZUV_raise_application_error(ctx, MOX_E_GENERATE_FAILED, g.failure, rc);
    return;
  }
  // A result of -1 means an error was already raised, so only other codes are raised here.
  if (const int rc = mox::write_result(ctx, &result.feature, out); rc != 0) {
    if (rc != -1) mox::raise_number(ctx, rc);
    return;
  }
  ZUV_OciTerminate(ctx);
}

}  // namespace

extern "C" {

// The braces follow the order of the Centre fields and of the indexes in kCircleChecks. Unused
// places are null, since generate takes an array of exactly kMaxValues.
void generate_circle(OCIExtProcContext *callCtx, MOX_GENERATOR_CENTRE_PARAMS, OCINumber *radius,
                     OCINumber *numPts, MOX_GENERATOR_TAIL_PARAMS) {
  generate(callCtx, kCircle, {centerX, centerY, centerZ, centerZInd, centerM, centerMInd},
           {radius, nullptr, nullptr, nullptr}, numPts, MOX_SPATIAL_REF_ARGS, MOX_RESULT_ARGS);
}

void generate_ellipse(OCIExtProcContext *callCtx, MOX_GENERATOR_CENTRE_PARAMS, OCINumber *semiMajor,
                      OCINumber *semiMinor, OCINumber *angle, OCINumber *numPts,
                      MOX_GENERATOR_TAIL_PARAMS) {
  generate(callCtx, kEllipse, {centerX, centerY, centerZ, centerZInd, centerM, centerMInd},
           {semiMajor, semiMinor, angle, nullptr}, numPts, MOX_SPATIAL_REF_ARGS, MOX_RESULT_ARGS);
}

// Both angles precede both radii here, in kWedge and in the library call. All four are plain
// numbers, so a swap in one place would compile and give a wrong shape or a misleading error.
void generate_wedge(OCIExtProcContext *callCtx, MOX_GENERATOR_CENTRE_PARAMS, OCINumber *startAngle,
                    OCINumber *endAngle, OCINumber *outerRadius, OCINumber *innerRadius,
                    OCINumber *numPts, MOX_GENERATOR_TAIL_PARAMS) {
  generate(callCtx, kWedge, {centerX, centerY, centerZ, centerZInd, centerM, centerMInd},
           {startAngle, endAngle, outerRadius, innerRadius}, numPts, MOX_SPATIAL_REF_ARGS,
           MOX_RESULT_ARGS);
}

}  // extern "C"
