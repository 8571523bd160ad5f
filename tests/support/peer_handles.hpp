// Owning handles of the differential tests: a PROJ object and a
// coordinate-reference object of the library, each freed however the test
// ends. For the reference program, which links PROJ.
#pragma once

#include <proj.h>

#include <memory>

#include "qv_generic.h"

namespace hxtest {

struct PjDeleter {
  void operator()(PJ *p) const { proj_destroy(p); }
};
using Pj = std::unique_ptr<PJ, PjDeleter>;

struct QvObjectDeleter {
  void operator()(void *p) const { qv_object_del(p); }
};
using QvObject = std::unique_ptr<void, QvObjectDeleter>;

}  // namespace hxtest
