// The factory over the built-in tables (EPSG and the library's own codes):
// range checks, the per-kind entry points, strings and macro names, codes
// of objects read from text, and the coordinate reference by code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "factory_seed_driver.h"
#include "hx_coordref.h"
#include "hx_status.h"
#include "hxs_coordref.h"
#include "memory_session.hpp"
#include "qv_coordsys.h"
#include "qv_datum.h"
#include "qv_factory.h"
#include "qv_generic.h"
#include "qv_geogcs.h"
#include "qv_projcs.h"
#include "qv_registry.h"
#include "qv_spheroid.h"
#include "qv_units.h"
#include "qv_vectors.h"

namespace {

using qvtest::Obj;

// Asks the factory for objects by code, name, macro or text and compares the type, code, name and
// error record that come back. With QVDATABASE cleared, the built-in tables and the registry are
// what answers, so the expected numbers are fixed EPSG or library codes. Returned objects go
// straight into Obj, which deletes them when the test ends. The tests move from range checks
// through direct codes and names to objects read from text, whose code must be searched for. The
// second fixture drives the same codes through HxCoordRef, where a factory failure appears as a
// status value.
class FactoryBuiltin : public ::testing::Test {
 protected:
  // Must run before the first lookup, because the databases named by the variable are set up then;
  // a value left in the shell would put other tables in front of the built-in ones.
  void SetUp() override { unsetenv("QVDATABASE"); }
};

// The text is copied into the returned string before the local buffer goes out of scope, so
// callers may keep it.
std::string name_of(const void *object) {
  char name[QV_NAME_SIZE];
  return qv_object_name(object, name);
}

// Codes refused by the ranges before any lookup, and codes that pass.
TEST_F(FactoryBuiltin, RangeChecksComeBeforeAnyLookup) {
  // A type of 0 means the caller names no kind, so the code alone has to decide which one is
  // meant.
  struct Case {
    uint32_t type;
    int32_t code;
    int expected_error;  // 0: passes and is built
  };
  // The same number fails differently with and without a kind: 1023 lies in no range, so untyped
  // it gives NO_RANGE and as a GEOGCS it gives NOT_IN_RANGE. Untyped 4326 is refused because
  // several kinds hold it, while untyped 43004 belongs to one kind and is built.
  const Case cases[] = {
      {0, 4326, QV_ERR_FACTORY_MULTIPLE_RANGES},
      {0, 1050, QV_ERR_FACTORY_MULTIPLE_RANGES},
      {0, 1023, QV_ERR_FACTORY_NO_RANGE},
      {0, 210100, QV_ERR_FACTORY_NO_RANGE},
      {QV_TYPE_GEOGCS, 1023, QV_ERR_FACTORY_NOT_IN_RANGE},
      {QV_TYPE_VERTTRAN, 210100, QV_ERR_FACTORY_NOT_IN_RANGE},
      // Past the first EPSG ranges, the dataset's own codes pass and no
      // other: 7844 is GDA2020, 7845 a projected system on it.
      {QV_TYPE_GEOGCS, 7845, QV_ERR_FACTORY_NOT_IN_RANGE},
      {QV_TYPE_GEOGCS, 7844, 0},
      {QV_TYPE_PROJCS, 7845, 0},
      {QV_TYPE_GEOXYZCS, 4978, QV_ERR_FACTORY_NOT_IN_RANGE},
      {QV_TYPE_GEOGCS, 4326, 0},
      {QV_TYPE_COORDSYS, 4326, 0},
      {QV_TYPE_COORDSYS, 32633, 0},
      {QV_TYPE_DATUM, 6326, 0},
      {0, 43004, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.code));
    // A fresh record for each row, so that an error left by the row before cannot pass for this
    // one's.
    qv_err err{};
    Obj object(qv_factory_by_type_errext(c.type, c.code, &err));
    EXPECT_EQ(err.code, c.expected_error);
    // Object and error exclude each other in this table: a row either builds with code 0 or
    // returns NULL with an error.
    EXPECT_EQ(bool(object), c.expected_error == 0);
    if (c.expected_error) {
      EXPECT_EQ(err.category, QV_CAT_FACTORY);
      // The message has to quote the refused code in decimal, so a caller can see which number was
      // rejected.
      EXPECT_NE(std::strstr(err.message, std::to_string(c.code).c_str()), nullptr) << err.message;
    }
  }
}

TEST_F(FactoryBuiltin, UntypedProjectionCodeComesFromTheRegistry) {
  Obj mercator(qv_factory(43004));
  ASSERT_TRUE(mercator);
  EXPECT_EQ(qv_object_type(mercator.p), QV_TYPE_PROJECTION);
  EXPECT_EQ(qv_object_code(mercator.p), 43004);
  EXPECT_EQ(name_of(mercator.p), "Mercator");
  // Registry objects carry QV_STATUS_CODE although no database row stands behind them.
  EXPECT_EQ(qv_object_status(mercator.p), QV_STATUS_CODE);
}

TEST_F(FactoryBuiltin, InRangeCodeMissingFromEveryDatabaseClearsTheRecord) {
  qv_err err{};
  // Stale values are planted on purpose: only a call that resets the record itself can bring code
  // and severity back to 0. Code 4325 passes the range check but has no definition, which gives
  // NULL without an error.
  err.code = 999;
  err.severity = 4;
  EXPECT_EQ(qv_factory_geogcs_errext(4325, &err), nullptr);
  EXPECT_EQ(err.code, 0);
  EXPECT_EQ(err.severity, 0);
}

// One of each kind that the built-in tables hold, checked against EPSG's
// published values.
TEST_F(FactoryBuiltin, GeographicAndProjectedSystemsCarryEpsgValues) {
  Obj wgs84(qv_factory_geogcs(4326));
  ASSERT_TRUE(wgs84);
  EXPECT_EQ(name_of(wgs84.p), "GCS_WGS_1984");
  EXPECT_EQ(qv_object_code(wgs84.p), 4326);
  // Datum and spheroid are read through the system that holds them and are not wrapped in Obj,
  // which would delete parts still in use.
  qv_spheroid *s = qv_datum_spheroid(qv_geogcs_datum(static_cast<qv_geogcs *>(wgs84.p)));
  EXPECT_DOUBLE_EQ(qv_spheroid_axis(s), 6378137.0);
  // The object stores the flattening, so the published inverse is recovered by a division and
  // compared with a tolerance instead of exactly.
  EXPECT_NEAR(1.0 / qv_spheroid_flattening(s), 298.257223563, 1e-9);
  EXPECT_EQ(qv_object_code(qv_geogcs_datum(static_cast<qv_geogcs *>(wgs84.p))), 6326);

  // The general coordinate-system entry point picks the kind from the code, so the type has to be
  // checked before the cast to qv_projcs below.
  Obj utm(qv_factory_coordsys(32633));
  ASSERT_TRUE(utm);
  EXPECT_EQ(qv_object_type(utm.p), QV_TYPE_PROJCS);
  EXPECT_EQ(name_of(utm.p), "WGS_84_UTM_zone_33N");
  double parms[QV_PARM_SLOTS];
  qv_projcs_parm_array(static_cast<qv_projcs *>(utm.p), parms);
  bool saw_false_easting = false;
  // Every slot is searched, so the test does not depend on where the false easting is placed.
  // Exact comparison is sound because 500000 has an exact double value.
  for (double v : parms) saw_false_easting |= v == 500000.0;
  EXPECT_TRUE(saw_false_easting);
}

TEST_F(FactoryBuiltin, EveryKindEntryPointAnswersWithItsKind) {
  struct Case {
    // The entry points return different pointer types. Lambdas without captures convert to this
    // one function pointer type, which lets a single loop run them all.
    void *(*make)(int32_t);
    int32_t code;
    uint32_t type;
  };
  // Entry points that cover two kinds appear once per kind: qv_factory_unit gives a linear unit
  // for 9001 and an angular one for 9102, and qv_factory_hvdatum gives a datum for 6326 and a
  // vertical datum for 5103. The HTMETHOD and VTMETHOD rows take their code from the first
  // registry entry, so they stay right if that list changes.
  const Case cases[] = {
      {[](int32_t c) -> void * { return qv_factory_geogcs(c); }, 4326, QV_TYPE_GEOGCS},
      {[](int32_t c) -> void * { return qv_factory_projcs(c); }, 27700, QV_TYPE_PROJCS},
      {[](int32_t c) -> void * { return qv_factory_datum(c); }, 6277, QV_TYPE_DATUM},
      {[](int32_t c) -> void * { return qv_factory_hvdatum(c); }, 6326, QV_TYPE_DATUM},
      {[](int32_t c) -> void * { return qv_factory_linunit(c); }, 9001, QV_TYPE_LINUNIT},
      {[](int32_t c) -> void * { return qv_factory_angunit(c); }, 9102, QV_TYPE_ANGUNIT},
      {[](int32_t c) -> void * { return qv_factory_unit(c); }, 9001, QV_TYPE_LINUNIT},
      {[](int32_t c) -> void * { return qv_factory_unit(c); }, 9102, QV_TYPE_ANGUNIT},
      {[](int32_t c) -> void * { return qv_factory_primem(c); }, 8901, QV_TYPE_PRIMEM},
      {[](int32_t c) -> void * { return qv_factory_spheroid(c); }, 7030, QV_TYPE_SPHEROID},
      {[](int32_t c) -> void * { return qv_factory_method(c); }, 9603, QV_TYPE_METHOD},
      {[](int32_t c) -> void * { return qv_factory_projection(c); }, 43004, QV_TYPE_PROJECTION},
      {[](int32_t c) -> void * { return qv_factory_parameter(c); }, 100001, QV_TYPE_PARAMETER},
      {[](int32_t c) -> void * { return qv_factory_geogtran(c); }, 1314, QV_TYPE_GEOGTRAN},
      {[](int32_t c) -> void * { return qv_factory_vertcs(c); }, 5703, QV_TYPE_VERTCS},
      {[](int32_t c) -> void * { return qv_factory_vdatum(c); }, 5103, QV_TYPE_VDATUM},
      {[](int32_t c) -> void * { return qv_factory_hvdatum(c); }, 5103, QV_TYPE_VDATUM},
      {[](int32_t c) -> void * { return qv_factory_hvcoordsys(c); }, 5500, QV_TYPE_HVCOORDSYS},
      {[](int32_t c) -> void * { return qv_factory_areaunit(c); }, 109401, QV_TYPE_AREAUNIT},
      {[](int32_t c) -> void * { return qv_factory_htmethod(c); }, qv_htmethlist_from_indx(0)->code,
       QV_TYPE_HTMETHOD},
      {[](int32_t c) -> void * { return qv_factory_vtmethod(c); }, qv_vtmethlist_from_indx(0)->code,
       QV_TYPE_VTMETHOD},
      {[](int32_t c) -> void * { return qv_factory_geogtran(c); }, 1313, QV_TYPE_GEOGTRAN},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    Obj object(c.make(c.code));
    ASSERT_TRUE(object);
    EXPECT_EQ(qv_object_type(object.p), c.type);
    EXPECT_EQ(qv_object_code(object.p), c.code);
  }
  // No row above covers this kind: 4978 is refused by the range check, as in the first test, so
  // there is no object to delete.
  EXPECT_EQ(qv_factory_geoxyzcs(4978), nullptr);
}

TEST_F(FactoryBuiltin, StringsCodesMacrosAndNames) {
  struct Case {
    uint32_t type;
    const char *text;
    int expected_error;
    // 0 stands for no object, and the check below maps a NULL result to the same value.
    int32_t expected_code;
  };
  // Text made of digits goes through the same range checks as a number, after leading blanks are
  // skipped. Macro names match without regard to case and with hyphens for underscores. A plain
  // library name is looked up only when a kind is given: GCS_WGS_1984 is found as a GEOGCS, while
  // WGS_1984 with type 0 is refused.
  const Case cases[] = {
      {QV_TYPE_GEOGCS, "  4326", 0, 4326},
      {0, "4326", QV_ERR_FACTORY_MULTIPLE_RANGES, 0},
      {QV_TYPE_PROJCS, "QV_GCS_WGS_1984", QV_ERR_FACTORY_MACRO_WRONG_TYPE, 0},
      {0, "QV_GCS_WGS_1984", 0, 4326},
      {0, "qv-gcs-wgs-1984", 0, 4326},
      {0, "QV_NO_SUCH_MACRO", QV_ERR_FACTORY_MACRO_NOT_FOUND, 0},
      {0, "WGS_1984", QV_ERR_MUST_START_WITH_LETTER, 0},
      {QV_TYPE_GEOGCS, "GCS_WGS_1984", 0, 4326},
      {0, "", QV_ERR_NULL_WKT, 0},
      {0, "   ", QV_ERR_NULL_WKT, 0},
      {QV_TYPE_GEOGCS, nullptr, QV_ERR_NULL_WKT, 0},
      // Beyond 32 bits: out of range, never a wrapped code.
      {QV_TYPE_GEOGCS, "99999999999", QV_ERR_FACTORY_NOT_IN_RANGE, 0},
      {0, "99999999999", QV_ERR_FACTORY_NO_RANGE, 0},
      {QV_TYPE_GEOGCS, "4294971622", QV_ERR_FACTORY_NOT_IN_RANGE, 0},  // 2^32 + 4326
  };
  for (const Case &c : cases) {
    // The table holds a null text, which must not be streamed into the trace.
    SCOPED_TRACE(c.text ? c.text : "(null)");
    qv_err err{};
    Obj object(qv_factory_object_from_string_by_type_errext(c.type, c.text, &err));
    EXPECT_EQ(err.code, c.expected_error);
    EXPECT_EQ(object ? qv_object_code(object.p) : 0, c.expected_code);
  }
}

// A name finds the object it names: its library name or its EPSG name wins
// over another object's alias of the same spelling (4647's alias is
// "ETRS89 / UTM zone 32N", IRENET95's "ETRS89", NAD83(HARN)'s "NAD83").
TEST_F(FactoryBuiltin, ANameFindsItsOwnObjectBeforeAnotherOnesAlias) {
  struct Case {
    uint32_t type;
    const char *name;
    int32_t code;
  };
  // The pairs work against each other: 25832 and 4647 share a spelling through an alias, so a
  // search that took the first alias hit would give the wrong one of the two.
  const Case cases[] = {
      {QV_TYPE_PROJCS, "ETRS89 / UTM zone 32N", 25832},
      {QV_TYPE_PROJCS, "ETRS89 / UTM zone 32N (zE-N)", 4647},
      {QV_TYPE_PROJCS, "ETRS89 / UTM zone 33N", 25833},
      {QV_TYPE_PROJCS, "WGS 84 / UTM zone 35N", 32635},
      {QV_TYPE_PROJCS, "Pulkovo 1942(83) / Gauss-Kruger zone 3", 3835},
      {QV_TYPE_COORDSYS, "ETRS89", 4258},
      {QV_TYPE_GEOGCS, "ETRS89", 4258},
      {QV_TYPE_GEOGCS, "IRENET95", 4173},
      {QV_TYPE_GEOGCS, "NAD83", 4269},
      {QV_TYPE_GEOGCS, "NAD83(HARN)", 4152},
      {QV_TYPE_GEOGCS, "gcs north american 1983", 4269},
      {QV_TYPE_DATUM, "Samboja", 6125},
      {QV_TYPE_DATUM, "Viti Levu 1916", 6731},
      {QV_TYPE_VDATUM, "Nivellement general de la France", 5107},
      // "CH1903+" loses its "+" to the library's name rule; the row whose
      // EPSG name the rule keeps whole keeps the plain library name.
      {QV_TYPE_GEOGTRAN, "CH1903 to CHTRS95 (1)", 7673},
      {QV_TYPE_GEOGTRAN, "CH1903_to_CHTRS95_1", 7673},
      {QV_TYPE_GEOGTRAN, "CH1903+ to CHTRS95 (1)", 1509},
      {QV_TYPE_GEOGTRAN, "CH1903_to_CHTRS95_1_1509", 1509},
  };
  for (const Case &c : cases) {
    qv_err err{};
    Obj object(qv_factory_object_from_string_by_type_errext(c.type, c.name, &err));
    // The error code is printed with the name, because a wrong object and a refused lookup would
    // otherwise look alike in the output.
    EXPECT_EQ(object ? qv_object_code(object.p) : 0, c.code) << c.name << " " << err.code;
  }
}

TEST_F(FactoryBuiltin, WellKnownTextIsHandedToTheReader) {
  const char *wkt =
      "GEOGCS [\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
      "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
  Obj object(qv_factory_object_from_string(wkt));
  ASSERT_TRUE(object);
  EXPECT_EQ(qv_object_type(object.p), QV_TYPE_GEOGCS);
  // The text carries no code, so 4326 can only come from comparing the object read with the stored
  // definitions.
  EXPECT_EQ(qv_factory_code(object.p), 4326);
  // A keyword with an underscore is not a keyword: a name, or nothing.
  qv_err err{};
  Obj none(qv_factory_object_from_string_errext("GEO_GCS[\"x\"]", &err));
  EXPECT_FALSE(none);
  EXPECT_EQ(err.code, QV_ERR_MUST_START_WITH_LETTER);
}

TEST_F(FactoryBuiltin, MacroNamesAndCodesBothWays) {
  // Receives a set of kinds, one bit each, and not a single type.
  uint32_t types = 0;
  EXPECT_EQ(qv_factory_defstring_to_int(&types, "4326"), 4326);
  // Every kind whose ranges hold the number.
  EXPECT_EQ(types, QV_TYPE_GEOGCS | QV_TYPE_PROJCS | QV_TYPE_VERTCS | QV_TYPE_GEOGTRAN);
  EXPECT_EQ(qv_factory_defstring_to_int(&types, "QV_GCS_WGS_1984"), 4326);
  EXPECT_EQ(types & QV_TYPE_GEOGCS, QV_TYPE_GEOGCS);
  // The mask still holds the bits of the call before, so the zero below shows that a failed lookup
  // clears it.
  EXPECT_EQ(qv_factory_defstring_to_int(&types, "QV_NO_SUCH"), 0);
  EXPECT_EQ(types, 0u);
  EXPECT_EQ(qv_factory_defstring_to_int(nullptr, nullptr), 0);

  char buffer[QV_NAME_SIZE];
  EXPECT_EQ(qv_factory_int_to_defstring(QV_TYPE_GEOGCS, 4326, buffer), 0);
  EXPECT_STREQ(buffer, "QV_GCS_WGS_1984");
  // 4325 is in range but has no macro. The call then reports -1 and still writes the plain digits,
  // so the buffer is usable either way.
  EXPECT_EQ(qv_factory_int_to_defstring(QV_TYPE_GEOGCS, 4325, buffer), -1);
  EXPECT_STREQ(buffer, "4325");
  EXPECT_EQ(qv_factory_int_to_defstring(QV_TYPE_GEOGCS, 4326, nullptr), -1);
}

TEST_F(FactoryBuiltin, CodeOfAnObjectReadFromText) {
  // The inverse flattening is left open, so one template yields both a system that matches the
  // stored 4326 and one that does not.
  const char *wkt =
      "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,%s]],"
      "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
  char text[512];
  std::snprintf(text, sizeof text, wkt, "298.257223563");
  Obj same(qv_geogcs_from_string(text));
  ASSERT_TRUE(same);
  // -1 means no code has been looked for yet. The qv_factory_code call below searches and stores
  // its answer in the object, which is why the same getter then returns 4326.
  EXPECT_EQ(qv_object_code(same.p), -1);
  EXPECT_EQ(qv_factory_code(same.p), 4326);
  EXPECT_EQ(qv_object_code(same.p), 4326);
  EXPECT_EQ(qv_object_dbid(same.p), qv_database_id(0));
  char written[QV_WKT_DEFAULT_SIZE];
  qv_object_to_string_ext(same.p, QV_WKT_AUTHORITY_HERE, written);
  EXPECT_NE(std::strstr(written, "AUTHORITY[\"EPSG\",4326]"), nullptr) << written;
  EXPECT_EQ(qv_factory_code_validate(same.p), 0);

  // 298.3 instead of 298.257223563 changes the spheroid alone, which is enough for the system to
  // match no stored definition although its names are unchanged.
  std::snprintf(text, sizeof text, wkt, "298.3");
  Obj other(qv_geogcs_from_string(text));
  ASSERT_TRUE(other);
  EXPECT_EQ(qv_factory_code(other.p), 0);
  EXPECT_EQ(qv_object_code(other.p), 0);  // settled: a second call does not search
  EXPECT_EQ(qv_factory_code(other.p), 0);
  // The datum and spheroid differ from the stored ones; prime meridian and
  // unit match.
  EXPECT_EQ(qv_factory_code_validate(other.p), 3);
  EXPECT_EQ(qv_factory_code(nullptr), 0);
}

TEST_F(FactoryBuiltin, LinearAndAreaUnitsThroughReferenceCodes) {
  Obj metre(qv_factory_linunit(9001));
  ASSERT_TRUE(metre);
  // The unit's reference code names its area counterpart. Zero would mean there is none, and the
  // round trip below would have nothing to follow.
  const int ref = qv_linunit_refcode(static_cast<qv_linunit *>(metre.p));
  ASSERT_GT(ref, 0);
  Obj square(qv_factory_linunit_to_areaunit(static_cast<qv_linunit *>(metre.p)));
  ASSERT_TRUE(square);
  EXPECT_EQ(qv_object_code(square.p), ref);
  EXPECT_DOUBLE_EQ(qv_areaunit_factor(static_cast<qv_areaunit *>(square.p)), 1.0);
  Obj back(qv_factory_areaunit_to_linunit(static_cast<qv_areaunit *>(square.p)));
  ASSERT_TRUE(back);
  EXPECT_EQ(qv_object_code(back.p), 9001);

  // A unit made by hand has no reference code, so there is no area unit to find, and none is
  // derived by squaring the factor.
  Obj odd(qv_linunit_new("Odd_Unit", 0.123456));
  ASSERT_TRUE(odd);
  EXPECT_EQ(qv_factory_linunit_to_areaunit(static_cast<qv_linunit *>(odd.p)), nullptr);
}

class CoordRefById : public hxtest::MemorySession {
 protected:
  // The variable is cleared before the base class sets up its session, so nothing the session does
  // can open another database first.
  void SetUp() override {
    unsetenv("QVDATABASE");
    MemorySession::SetUp();
  }
};

TEST_F(CoordRefById, SystemsByCodeAndTheirCodes) {
  HxCoordRef *ref = nullptr;
  ASSERT_EQ(HxCoordRefCreate(&ref), HX_OK);
  // A nonzero srid is planted so that the successful set further down can be seen to reset it to
  // 0.
  ref->srid = 7;
  EXPECT_EQ(HxCoordRefSetById(ref, 4325), HX_E_INVALID_CS_ID);
  // The start value is neither 0 nor a code, so reading 0 afterwards proves that the getter wrote
  // its output.
  int code = -5;
  EXPECT_EQ(HxCoordRefGetId(ref, &code), HX_OK);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ref->coordsys, nullptr);

  ref->srid = 7;
  EXPECT_EQ(HxCoordRefSetById(ref, 32633), HX_OK);
  EXPECT_EQ(ref->srid, 0);
  EXPECT_EQ(HxCoordRefGetId(ref, &code), HX_OK);
  EXPECT_EQ(code, 32633);
  EXPECT_EQ(HxCoordRefGetId(ref, nullptr), HX_E_NULL_ARGUMENT);

  EXPECT_EQ(HxCoordRefSetVertCsById(ref, 5703), HX_OK);
  EXPECT_EQ(HxCoordRefGetVertCsId(ref, &code), HX_OK);
  EXPECT_EQ(code, 5703);
  // A refused vertical code does not leave the old one in place: 5703 is dropped and the getter
  // reports 0.
  EXPECT_EQ(HxCoordRefSetVertCsById(ref, 1023), HX_E_INVALID_CS_ID);
  EXPECT_EQ(HxCoordRefGetVertCsId(ref, &code), HX_OK);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(HxCoordRefGetId(ref, &code), HX_OK);
  EXPECT_EQ(code, 32633);  // the horizontal system stays
  HxCoordRefFree(ref);

  // Zeroed memory that never went through HxCoordRefCreate must be rejected just like a null
  // pointer. It is a local, so it is not passed to HxCoordRefFree.
  HxCoordRef dead{};
  EXPECT_EQ(HxCoordRefSetById(&dead, 4326), HX_E_INVALID_COORDREF);
  EXPECT_EQ(HxCoordRefGetId(&dead, &code), HX_E_INVALID_COORDREF);
  EXPECT_EQ(HxCoordRefSetVertCsById(nullptr, 5703), HX_E_INVALID_COORDREF);
  EXPECT_EQ(HxCoordRefGetVertCsId(nullptr, &code), HX_E_INVALID_COORDREF);
}

}  // namespace
