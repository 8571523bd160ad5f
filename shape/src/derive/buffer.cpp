// The planar buffer as a shape: the argument rules, the distance put on the
// grid, the attempts at slightly larger distances that get past a node
// ordering failure or a result that does not verify, and the buffer of the
// envelope rectangle when no attempt verifies.
#include <cmath>
#include <cstdint>

#include "buffer_services.hpp"
#include "hx_derive.h"
#include "hx_status.h"
#include "hxs_buffer.h"
#include "hxs_convert.h"
#include "hxs_shape.h"
#include "hxs_verify.h"
#include "output.hpp"
#include "shape/src/core/generate_common.hpp"
#include "shape/src/operations/operations.hpp"

namespace hxs::derive {
namespace {

const BufferServices kLibraryServices{HxsShapeBuffer, HxsShapeVerify};
const BufferServices *gServices = &kLibraryServices;

}  // namespace

const BufferServices &bufferServices() { return *gServices; }
void setBufferServices(const BufferServices *services) {
  gServices = services ? services : &kLibraryServices;
}

}  // namespace hxs::derive

namespace {

using namespace hxs::ops;
using hxs::derive::BufferServices;

// Attempts in all, and the system units each further attempt adds to the
// signed distance (so an inner buffer shrinks by less each time).
constexpr int kAttempts = 5;
constexpr double kRetryStep = 50.0;

bool nodesUnordered(int rc) { return rc == HX_E_NODE_DEGREE || rc == HX_E_NODE_ANGLE; }
// The verifier's answers that a slightly different distance may avoid.
bool verifyRetries(int rc) { return rc == HX_E_FALSE || rc == HX_E_INVALID_SHAPE; }

struct Request {
  const BufferServices &services;
  int pointsPerCircle;
  int maxPoints;
};

// One buffer at distance m into out, verified unless nil. Which of the two
// failed tells the caller whether to try again.
struct Attempt {
  int buffer = HX_OK, verify = HX_OK;
};

Attempt attempt(const Request &r, HxShape *shape, double m, HxShape *out) {
  Attempt a;
  a.buffer = r.services.buffer(shape, m, out, r.pointsPerCircle, r.maxPoints);
  if (a.buffer == HX_OK && !isNil(out)) a.verify = r.services.verify(out);
  return a;
}

// The buffer of the rectangle of the shape's envelope at the requested
// distance.
int envelopeBuffer(const Request &r, HxShape *shape, double m, HxShape *out) {
  Temp rect;
  if (int rc = rect.create(shape->coordRef)) return rc;
  if (int rc = HxsShapeAllocate(rect.get(), 5, 0, 0)) return rc;
  const HxIntEnvelope &e = shape->envelope;
  const HxSimpleIntPoint corners[5] = {
      {e.xmin, e.ymin}, {e.xmax, e.ymin}, {e.xmax, e.ymax}, {e.xmin, e.ymax}, {e.xmin, e.ymin}};
  for (int i = 0; i < 5; ++i) rect.get()->points[i] = corners[i];
  rect.get()->numPoints = 5;
  rect.get()->entity = HX_ENTITY_AREA;
  if (int rc = r.services.verify(rect.get())) return asInvalidShape(rc);
  const Attempt a = attempt(r, rect.get(), m, out);
  return a.buffer != HX_OK ? a.buffer : asInvalidShape(a.verify);
}

int buffered(const Request &r, HxShape *shape, double distance, HxShape *out) {
  if (int rc = resetTo(out, shape->coordRef)) return rc;
  if (int rc = generatedPoints(shape)) return rc;
  // A buffer carries no Z or M.
  hxs::generate::dropArrays(out, false, false);
  if (int rc = HxsShapeAllocate(out, r.maxPoints, 0, 0)) return rc;
  if (int rc = validEnvelope(shape)) return rc == HX_E_FALSE ? HX_E_SHAPE_INTEGRITY : rc;
  if (distance == 0.0) return copyInto(shape, out);

  // A distance is a difference of coordinates: no false origin. NaN has no
  // place on the grid, as for a coordinate.
  if (std::isnan(distance)) return HX_E_COORD_OUT_OF_BOUNDS;
  int64_t units = 0;
  if (int rc = HxsValueToSystem(0, shape->coordRef->xyUnits, std::fabs(distance), &units))
    return rc;
  const double m = distance < 0 ? -static_cast<double>(units) : static_cast<double>(units);

  Attempt last;
  for (int i = 0; i < kAttempts; ++i) {
    last = attempt(r, shape, m + i * kRetryStep, out);
    if (nodesUnordered(last.buffer)) continue;
    if (last.buffer != HX_OK) return last.buffer;
    if (last.verify == HX_OK) return HX_OK;
    if (!verifyRetries(last.verify)) return asInvalidShape(last.verify);
  }
  if (nodesUnordered(last.buffer)) return last.buffer;
  return envelopeBuffer(r, shape, m, out);
}

}  // namespace

int HxShapeGenerateBufferEx(HxShape *shape, double distance, int pointsPerCircle, int maxPoints,
                            HxShape *out) {
  if (!HxsShapeIsActive(shape) || !HxsShapeIsActive(out)) return HX_E_INVALID_SHAPE_OBJECT;
  if (pointsPerCircle < HX_BUFFER_MIN_POINTS_PER_CIRCLE ||
      pointsPerCircle > HX_BUFFER_MAX_POINTS_PER_CIRCLE || pointsPerCircle % 4 != 0 ||
      maxPoints < 1)
    return HX_E_INVALID_VALUE;
  if (S_ShapeIsReadOnly(out)) return HX_E_READ_ONLY;
  const Request r{hxs::derive::bufferServices(), pointsPerCircle, maxPoints};
  return hxs::derive::intoOutput(
      shape, out, [&](HxShape *target) { return buffered(r, shape, distance, target); });
}

int HxShapeGenerateBuffer(HxShape *shape, double distance, int maxPoints, HxShape *out) {
  return HxShapeGenerateBufferEx(shape, distance, HX_BUFFER_MAX_POINTS_PER_CIRCLE, maxPoints, out);
}
