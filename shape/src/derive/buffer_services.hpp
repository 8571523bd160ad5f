// The services the public buffer runs its retries around: the planar
// buffer of a shape and the verification of its result. Tests put their
// own in front of them to see each attempt; the library never changes them.
#pragma once

#include "hx_shape.h"

namespace hxs::derive {

struct BufferServices {
  // As HxsShapeBuffer: the buffer of shape at signed system-unit distance d
  // into result, whose arrays hold maxPoints points.
  int (*buffer)(const HxShape *shape, double d, HxShape *result, int pointsPerCircle,
                int maxPoints);
  // As HxsShapeVerify.
  int (*verify)(HxShape *shape);
};

// The services in use.
const BufferServices &bufferServices();

// Puts services in front of the library's own; NULL gives them back.
void setBufferServices(const BufferServices *services);

}  // namespace hxs::derive
