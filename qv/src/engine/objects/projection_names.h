// The names of a projection's parameters by the EPSG method a projected
// system stands for: what a writer with an authority calls the system's
// projection and parameters, and which parameter a reader's spelling means
// in a projection where it names another one than its own.
#ifndef QV_OBJECTS_PROJECTION_NAMES_H
#define QV_OBJECTS_PROJECTION_NAMES_H

#include <cstddef>
#include <cstdint>

#include "qv_err.h"
#include "qv_geogcs.h"
#include "qv_parameter.h"
#include "qv_projection.h"
#include "qv_units.h"

namespace qv::naming {

// One generated row: parameter 0 names the method itself; a NULL
// authority marks a spelling that is read, never written.
struct projection_name {
  int32_t projection, method, parameter;
  const char *authority;
  const char *name;
};
extern const projection_name kProjectionNames[];
extern const size_t kProjectionNameCount;

// While a system with a projection and parameters is written under an
// authority, the method its names are taken from: the one that names most
// of its parameters (a method that also names the projection first, then
// the lowest code). Scopes nest; each restores the one it replaced.
class writing_scope {
 public:
  writing_scope(int32_t projection, qv_parameter *const *slots, const char *authority, int flags);
  ~writing_scope();
  writing_scope(const writing_scope &) = delete;
  writing_scope &operator=(const writing_scope &) = delete;

 private:
  int32_t projection_, method_;
  const char *authority_;
};

// The authority's name of the projection (type QV_TYPE_PROJECTION) or of a
// parameter (by code) of the system being written: the method's name, else
// the library name given; NULL when no system is being written under that
// authority.
const char *owned_name(uint32_t type, int32_t code, const char *authority, const char *library);

// The parameter that a spelling means in a projection, or 0.
int32_t parameter_of(int32_t projection, const char *spelling);

// Each parameter read into a projected system whose spelling (its original
// name, else its name) means another of the projection's parameters
// becomes that one, in its own slot (which may be the slot it is in).
// False when memory ran out.
bool rekey(int32_t projection, qv_parameter *slots[QV_PARM_SLOTS]);

// What a reader does with a projected system's parts before it builds the
// system: the parameters re-keyed, then a projection read under a peer's
// name for a form this library writes otherwise (the south-orientated
// transverse Mercator, the polar stereographic by its false origin, the
// Belgian Lambert) turned into the library's projection and values, in the
// units of the system's parts. The projection may be replaced (the old one
// deleted). False, reported, when the form lacks a value it needs (under
// `name`) or memory ran out (under `function`).
bool settle_read(qv_projection *&projection, const qv_geogcs *geogcs, const qv_linunit *unit,
                 qv_parameter *slots[QV_PARM_SLOTS], const char *name, const char *function,
                 qv_err *err);

// A projection read under a peer's name of such a form keeps that name as
// its original name, for settle_read to see (the text reader keeps it
// through the synonym tables; this is for readers that keep no spelling).
void keep_form_spelling(qv_projection *projection, const char *written);

}  // namespace qv::naming

#endif
