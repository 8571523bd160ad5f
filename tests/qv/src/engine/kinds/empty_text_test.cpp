// A NULL or blank text read as any kind: NULL with 456 under the function
// name each kind reports it under (both error-record forms of the reader).
#include <gtest/gtest.h>

#include "qv_adjhcs.h"
#include "qv_array.h"
#include "qv_authority.h"
#include "qv_coordsys.h"
#include "qv_datum.h"
#include "qv_err.h"
#include "qv_generic.h"
#include "qv_geogcs.h"
#include "qv_geogtran.h"
#include "qv_geoxyzcs.h"
#include "qv_htmethod.h"
#include "qv_hvcoordsys.h"
#include "qv_metadata.h"
#include "qv_method.h"
#include "qv_parameter.h"
#include "qv_primem.h"
#include "qv_projcs.h"
#include "qv_projection.h"
#include "qv_spheroid.h"
#include "qv_units.h"
#include "qv_vertcs.h"
#include "qv_verttran.h"
#include "qv_vtmethod.h"

namespace {

using reader = void *(*)(const char *text, qv_err *err);
using auth_reader = void *(*)(const char *text, const char *auth_name, qv_err *err);

// Runs a table of readers over texts that hold nothing to read and checks the whole error record
// each time. Each row pairs the function name expected in the record with two callables, one plain
// and one taking an authority name. The test calls both for NULL, empty and blank text and passes
// each record to one shared check, so a new kind needs only a new row.
struct Case {
  const char *function;  // as reported
  reader errext;
  auth_reader auth_errext;
};

// Expands to two lambdas separated by a comma, which fill errext and auth_errext of a row in that
// order. They capture nothing, so they convert to plain function pointers, and the void * return
// type lets readers with different result types share one table.
#define READERS(kind)                                                                      \
  [](const char *t, qv_err *e) -> void * { return qv_##kind##_from_string_errext(t, e); }, \
      [](const char *t, const char *a, qv_err *e) -> void * {                              \
        return qv_##kind##_from_string_auth_errext(t, a, e);                               \
      }

// Both readers of a row must report the same name. For most kinds that is the plain form; adjhcs
// is the exception and reports the auth form even when the plain reader was called.
const Case cases[] = {
    {"qv_adjhcs_from_string_auth_errext", READERS(adjhcs)},
    {"qv_angunit_from_string_errext", READERS(angunit)},
    {"qv_areaunit_from_string_errext", READERS(areaunit)},
    {"qv_array_from_string_errext", READERS(array)},
    {"qv_authority_from_string_errext", READERS(authority)},
    {"qv_coordsys_from_string_errext", READERS(coordsys)},
    {"qv_datum_from_string_errext", READERS(datum)},
    {"qv_dispname_from_string_errext", READERS(dispname)},
    {"qv_geogcs_from_string_errext", READERS(geogcs)},
    {"qv_geogtran_from_string_errext", READERS(geogtran)},
    {"qv_geoxyzcs_from_string_errext", READERS(geoxyzcs)},
    {"qv_htmethod_from_string_errext", READERS(htmethod)},
    {"qv_hvcoordsys_from_string_errext", READERS(hvcoordsys)},
    {"qv_hvdatum_from_string_errext", READERS(hvdatum)},
    {"qv_linunit_from_string_errext", READERS(linunit)},
    {"qv_metadata_from_string_errext", READERS(metadata)},
    {"qv_method_from_string_errext", READERS(method)},
    {"qv_object_from_string_errext", READERS(object)},
    {"qv_parameter_from_string_errext", READERS(parameter)},
    {"qv_primem_from_string_errext", READERS(primem)},
    {"qv_projcs_from_string_errext", READERS(projcs)},
    {"qv_projection_from_string_errext", READERS(projection)},
    {"qv_spheroid_from_string_errext", READERS(spheroid)},
    {"qv_unit_from_string_errext", READERS(unit)},
    {"qv_vdatum_from_string_errext", READERS(vdatum)},
    {"qv_vertcs_from_string_errext", READERS(vertcs)},
    {"qv_verttran_from_string_errext", READERS(verttran)},
    {"qv_vtmethod_from_string_errext", READERS(vtmethod)},
};

#undef READERS

// The checks do not stop the test, so one run shows each row that fails, and the function name in
// the output tells which row it was.
void expect_null_text_report(const qv_err &err, const char *function) {
  EXPECT_EQ(err.code, 456) << function;
  EXPECT_EQ(err.severity, 4) << function;
  EXPECT_EQ(err.category, 16) << function;
  EXPECT_STREQ(err.function, function);
  EXPECT_STREQ(err.message, "Null WKT string") << function;
}

TEST(EmptyText, EveryKindReportsUnderItsReaderName) {
  for (const Case &c : cases) {
    // The cast is needed because all elements of the braced list must have one type, and a bare
    // nullptr would not deduce as const char *.
    for (const char *text : {static_cast<const char *>(nullptr), "", " \t\n "}) {
      qv_err err{};
      EXPECT_EQ(c.errext(text, &err), nullptr) << c.function;
      expect_null_text_report(err, c.function);
      // Clears the first report, so that the second check cannot pass on values left over from the
      // plain reader.
      qv_err_clear(&err);
      EXPECT_EQ(c.auth_errext(text, "EPSG", &err), nullptr) << c.function;
      expect_null_text_report(err, c.function);
    }
  }
}

}  // namespace
