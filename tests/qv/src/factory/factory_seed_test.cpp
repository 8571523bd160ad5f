// The factory's lookups and builders against a seed database the test
// writes (in front of the built-in tables). Each TEST runs in its own
// process: the factory, its databases and "QVDATABASE" are process-wide and
// set up on the first lookup.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "factory_seed_driver.h"
#include "qv_datum.h"
#include "qv_factory.h"
#include "qv_generic.h"
#include "qv_geogcs.h"
#include "qv_geogtran.h"
#include "qv_hvcoordsys.h"
#include "qv_memory.h"
#include "qv_memory_count.hpp"
#include "qv_parameter.h"
#include "qv_primem.h"
#include "qv_projcs.h"
#include "qv_registry.h"
#include "qv_spheroid.h"
#include "qv_units.h"
#include "qv_vectors.h"
#include "qv_vertcs.h"
#include "qv_verttran.h"

namespace {

using qvtest::change_row;
using qvtest::data_row;
using qvtest::deprecated_row;
using qvtest::seed_record;
using qvtest::SeedDriver;
using qvtest::SeedRow;
using qvtest::synonym_row;

using qvtest::Obj;

// Runs the factory against a small database held in memory, placed in front of the built-in
// tables. Record helpers fill single definitions, seed_rows joins them into systems that refer to
// each other by code, and the fixture files them under "main" and names that database in
// QVDATABASE. The first lookup opens it, so a test that wants other options must configure again
// before it asks for anything. Rows added later are seen because the driver reads its content on
// every call. The last test fails each allocation of a build in turn to check reporting and
// cleanup.
std::string name_of(const void *object) {
  char name[QV_NAME_SIZE];
  return qv_object_name(object, name);
}

// Codes of the CUSTOM ranges, which the built-in tables leave free.
enum : int32_t {
  kSpheroid = 207001,
  kPrimem = 208901,
  kBadPrimem = 208902,
  kAngunit = 209101,
  kLinunit = 209001,
  kAreaunit = 209401,
  kDatum = 206001,
  kMovedDatum = 206002,  // changed to kDatum
  kVdatum = 205101,
  kGeogcs = 204001,
  kGeogcsOldDatum = 204002,  // datum kMovedDatum
  kGeogcsBadPrimem = 204003,
  kGeogcsFromText = 204004,
  kProjcs = 202001,
  kProjcsBadPrimem = 202002,
  kVertcs = 205601,
  kHvcoordsys = 207401,
  kHvcoordsysEmpty = 207402,
  kGeogtran = 208001,
  kGeogtranGrid = 208002,
  kGeogtranUnsafe = 208003,
  kVerttran = 210001,
};

constexpr double kPi = 3.14159265358979323846;

// The reference is the code of the unit's linear or area counterpart, with 0 for none.
qv_database_rec unit_record(const char *name, int32_t code, double factor, int32_t reference) {
  qv_database_rec rec = seed_record(name, code);
  rec.data.unit.factor = factor;
  rec.data.unit.reference = reference;
  const char16_t display[] = u"Test unit";
  // The element count of the literal includes its terminator, so ten units are copied for the nine
  // characters of "Test unit".
  for (size_t i = 0; i < sizeof display / sizeof display[0]; ++i)
    rec.data.unit.display[i] = display[i];
  return rec;
}

qv_database_rec geogcs_record(const char *name, int32_t code, int32_t datum, int32_t primem) {
  qv_database_rec rec = seed_record(name, code);
  // The assignment replaces the whole geogcs part, so the code set by seed_record is given again.
  // Every seed system uses the same angular unit.
  rec.data.geogcs = {code, datum, primem, kAngunit};
  return rec;
}

qv_database_rec projcs_record(const char *name, int32_t code, int32_t geogcs) {
  qv_database_rec rec = seed_record(name, code);
  auto &d = rec.data.projcs;
  d.geogcs = geogcs;
  d.projection = 43004;  // Mercator
  d.linunit = kLinunit;
  // Only the values 1000 and 2000 are looked for later; they differ from each other and from the
  // other two, so a swapped or lost parameter shows.
  const qv_db_parm_slot parms[] = {
      {100001, 0, 1000.0}, {100002, 0, 2000.0}, {100010, 0, 5.0}, {100025, 0, 0.0}};
  for (size_t i = 0; i < 4; ++i) d.parms[i] = parms[i];
  return rec;
}

qv_database_rec geogtran_record(const char *name, int32_t code, int32_t method,
                                const char *dataset) {
  qv_database_rec rec = seed_record(name, code);
  auto &d = rec.data.geogtran;
  d.geogcs1 = kGeogcs;
  // The target is always the built-in 4326, so each of these transformations joins a seed system
  // to one from the tables behind it.
  d.geogcs2 = 4326;
  d.method = method;
  std::strncpy(d.dataset, dataset, sizeof d.dataset - 1);
  // Only this method gets numeric parameters. The seed's 9615 rows are described by their dataset
  // name alone.
  if (method == 9603) {  // geocentric translation
    d.parms[0] = {100040, 0, 10.0};
    d.parms[1] = {100041, 0, -20.0};
    d.parms[2] = {100042, 0, 30.0};
  }
  return rec;
}

// The rows form a chain by code: the projected system names the geographic one, which names datum,
// prime meridian and angular unit, and the datum names the spheroid. Removing one row breaks every
// system above it, so new tests add rows instead of changing these.
std::vector<SeedRow> seed_rows() {
  std::vector<SeedRow> rows;
  qv_database_rec spheroid = seed_record("Test_Spheroid", kSpheroid);
  spheroid.data.spheroid.axis = 6378000.0;
  spheroid.data.spheroid.flattening = 1.0 / 300.0;
  rows.push_back(data_row(QV_TYPE_SPHEROID, spheroid));
  qv_database_rec primem = seed_record("Test_Meridian", kPrimem);
  primem.data.primem.longitude = 10.0;
  rows.push_back(data_row(QV_TYPE_PRIMEM, primem));
  qv_database_rec bad = seed_record("Withdrawn_Meridian", kBadPrimem);
  bad.data.primem.longitude = 11.0;
  rows.push_back(data_row(QV_TYPE_PRIMEM, bad));
  // The mark sits in a table of its own and the data row stays. That is why the meridian is
  // refused by code and can still be found by name.
  rows.push_back(deprecated_row(QV_TYPE_PRIMEM, kBadPrimem, QV_STATUS_DONOTUSE));
  rows.push_back(data_row(QV_TYPE_ANGUNIT, unit_record("Test_Grad", kAngunit, kPi / 200.0, 0)));
  // The two units point at each other, and the factors agree: 0.3 squared is 0.09.
  rows.push_back(data_row(QV_TYPE_LINUNIT, unit_record("Test_Foot", kLinunit, 0.3, kAreaunit)));
  rows.push_back(
      data_row(QV_TYPE_AREAUNIT, unit_record("Test_Square_Foot", kAreaunit, 0.09, kLinunit)));
  qv_database_rec datum = seed_record("D_Test", kDatum);
  datum.data.datum.spheroid = kSpheroid;
  rows.push_back(data_row(QV_TYPE_DATUM, datum));
  // kMovedDatum has no data row at all, so 206002 can be resolved only through this change to
  // 206001.
  rows.push_back(change_row(QV_TYPE_DATUM, kMovedDatum, kDatum));
  rows.push_back(data_row(QV_TYPE_VDATUM, seed_record("VD_Test", kVdatum)));
  rows.push_back(data_row(QV_TYPE_GEOGCS, geogcs_record("GCS_Test", kGeogcs, kDatum, kPrimem)));
  rows.push_back(data_row(QV_TYPE_GEOGCS,
                          geogcs_record("GCS_Test_Old", kGeogcsOldDatum, kMovedDatum, kPrimem)));
  // The geographic system itself is sound; only its prime meridian is withdrawn. The projected
  // system built on it below therefore meets the problem two levels down.
  rows.push_back(data_row(QV_TYPE_GEOGCS,
                          geogcs_record("GCS_Test_Bad", kGeogcsBadPrimem, kDatum, kBadPrimem)));
  // Fields that say otherwise than the text: the text wins.
  qv_database_rec text = geogcs_record("Ignored", kGeogcsFromText, kDatum, kPrimem);
  std::strcpy(text.definition,
              "GEOGCS[\"GCS_From_Text\",DATUM[\"D_X\",SPHEROID[\"S_X\",6377000.0,299.0]],"
              "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]");
  rows.push_back(data_row(QV_TYPE_GEOGCS, text));
  rows.push_back(data_row(QV_TYPE_PROJCS, projcs_record("Test_Mercator", kProjcs, kGeogcs)));
  rows.push_back(
      data_row(QV_TYPE_PROJCS, projcs_record("Test_Bad", kProjcsBadPrimem, kGeogcsBadPrimem)));
  qv_database_rec vertcs = seed_record("Test_Height", kVertcs);
  vertcs.data.vertcs.datum = kVdatum;
  vertcs.data.vertcs.linunit = kLinunit;
  vertcs.data.vertcs.parms[0] = {100006, 0, 0.0};
  vertcs.data.vertcs.parms[1] = {100007, 0, 1.0};
  rows.push_back(data_row(QV_TYPE_VERTCS, vertcs));
  qv_database_rec hv = seed_record("Test_Compound", kHvcoordsys);
  hv.data.hvcoordsys.coordsys = kGeogcs;
  hv.data.hvcoordsys.vertcs = kVertcs;
  rows.push_back(data_row(QV_TYPE_HVCOORDSYS, hv));
  // Both part codes stay 0, which makes a compound with neither a horizontal nor a vertical
  // system.
  rows.push_back(data_row(QV_TYPE_HVCOORDSYS, seed_record("Test_Empty", kHvcoordsysEmpty)));
  rows.push_back(data_row(QV_TYPE_GEOGTRAN, geogtran_record("Test_Shift", kGeogtran, 9603, "")));
  rows.push_back(data_row(QV_TYPE_GEOGTRAN,
                          geogtran_record("Test_Grid", kGeogtranGrid, 9615, "Dataset_test_grid")));
  // The path in the dataset name climbs out of its directory, which the builder has to refuse.
  rows.push_back(data_row(QV_TYPE_GEOGTRAN, geogtran_record("Test_Unsafe", kGeogtranUnsafe, 9615,
                                                            "Dataset_../../outside")));
  qv_database_rec vt = seed_record("Test_Vertical_Offset", kVerttran);
  vt.data.verttran.geogcs = kGeogcs;
  vt.data.verttran.vertcs1 = kVertcs;
  // 5703 comes from the built-in tables, so this one object draws its parts from two databases.
  vt.data.verttran.vertcs2 = 5703;
  vt.data.verttran.vtmethod = qv_vtmethlist_from_indx(0)->code;
  std::strcpy(vt.data.verttran.dataset, "Dataset_test_geoid");
  rows.push_back(data_row(QV_TYPE_VERTTRAN, vt));
  // A display name for the geographic CS.
  qv_database_rec shown = seed_record("", kGeogcs);
  shown.data.dispname.type = QV_TYPE_GEOGCS;
  const char16_t uname[] = u"Test system";
  for (size_t i = 0; i < sizeof uname / sizeof uname[0]; ++i) shown.uname[i] = uname[i];
  rows.push_back(data_row(QV_TYPE_DISPNAME, shown));
  return rows;
}

class FactorySeed : public ::testing::Test {
 protected:
  void SetUp() override { configure("seed@main"); }

  // Takes effect only before the first lookup, when the databases are opened. It also resets the
  // rows under "main", so a test that adds rows must do so after calling it.
  static void configure(const char *database) {
    setenv("QVDATABASE", database, 1);
    unsetenv("QVOBJEDITHOME");
    SeedDriver::install();
    SeedDriver::content["main"] = seed_rows();
  }
  static int32_t seed_id() {
    // The seed database is the newest: the last of the list.
    return qv_database_id(qv_database_num_loaded() - 1);
  }
};

// One row per kind: what the builder must make of the seed record.
TEST_F(FactorySeed, BuildersMakeEveryKindFromItsRecord) {
  struct Case {
    uint32_t type;
    int32_t code;
    // Null where the name is not checked; the loop then skips the comparison.
    const char *name;
    bool (*check)(void *object);
  };
  const Case cases[] = {
      {QV_TYPE_SPHEROID, kSpheroid, "Test_Spheroid",
       [](void *o) {
         auto *s = static_cast<qv_spheroid *>(o);
         return qv_spheroid_axis(s) == 6378000.0 &&
                std::fabs(1 / qv_spheroid_flattening(s) - 300) < 1e-9;
       }},
      {QV_TYPE_PRIMEM, kPrimem, "Test_Meridian",
       [](void *o) { return qv_primem_longitude(static_cast<qv_primem *>(o)) == 10.0; }},
      {QV_TYPE_ANGUNIT, kAngunit, "Test_Grad",
       [](void *o) { return qv_angunit_factor(static_cast<qv_angunit *>(o)) == kPi / 200.0; }},
      {QV_TYPE_LINUNIT, kLinunit, "Test_Foot",
       [](void *o) {
         auto *u = static_cast<qv_linunit *>(o);
         qv_char16 display[80];
         qv_linunit_udisplay(u, display);
         // Characters 0 and 5 of "Test unit" are 'T' and 'u', enough to show that the display text
         // came through past the space.
         return qv_linunit_factor(u) == 0.3 && qv_linunit_refcode(u) == kAreaunit &&
                display[0] == 'T' && display[5] == 'u';
       }},
      {QV_TYPE_AREAUNIT, kAreaunit, "Test_Square_Foot",
       [](void *o) {
         auto *u = static_cast<qv_areaunit *>(o);
         return qv_areaunit_factor(u) == 0.09 && qv_areaunit_refcode(u) == kLinunit;
       }},
      {QV_TYPE_DATUM, kDatum, "D_Test",
       [](void *o) {
         return qv_object_code(qv_datum_spheroid(static_cast<qv_datum *>(o))) == kSpheroid;
       }},
      {QV_TYPE_VDATUM, kVdatum, "VD_Test", [](void *) { return true; }},
      {QV_TYPE_GEOGCS, kGeogcs, "GCS_Test",
       [](void *o) {
         auto *g = static_cast<qv_geogcs *>(o);
         qv_char16 shown[80];
         qv_object_uname(o, shown);
         // The name shown is "Test system" from the separate display row, not the library name
         // "GCS_Test"; index 5 is its 's'.
         return qv_object_code(qv_geogcs_datum(g)) == kDatum &&
                qv_object_code(qv_geogcs_primem(g)) == kPrimem &&
                qv_object_code(qv_geogcs_unit(g)) == kAngunit && shown[0] == 'T' && shown[5] == 's';
       }},
      {QV_TYPE_PROJCS, kProjcs, "Test_Mercator",
       [](void *o) {
         auto *p = static_cast<qv_projcs *>(o);
         qv_parameter **slots = qv_projcs_parameters_ptr(p);
         int seen = 0;
         // Empty slots are null and skipped. The count must reach 2, one slot with 1000 and one
         // with 2000, wherever the projection places them.
         for (int i = 0; i < QV_PARM_SLOTS; ++i)
           if (slots[i])
             seen +=
                 qv_parameter_value(slots[i]) == 1000.0 || qv_parameter_value(slots[i]) == 2000.0;
         return qv_object_code(qv_projcs_geogcs(p)) == kGeogcs &&
                qv_object_code(qv_projcs_projection(p)) == 43004 &&
                qv_object_code(qv_projcs_unit(p)) == kLinunit && seen == 2;
       }},
      {QV_TYPE_VERTCS, kVertcs, "Test_Height",
       [](void *o) {
         auto *v = static_cast<qv_vertcs *>(o);
         return qv_hvdatum_code(qv_vertcs_hvdatum(v)) == kVdatum &&
                qv_hvdatum_type(qv_vertcs_hvdatum(v)) == QV_TYPE_VDATUM &&
                qv_object_code(qv_vertcs_unit(v)) == kLinunit;
       }},
      {QV_TYPE_HVCOORDSYS, kHvcoordsys, "Test_Compound",
       [](void *o) {
         auto *h = static_cast<qv_hvcoordsys *>(o);
         return qv_object_code(qv_hvcoordsys_coordsys(h)) == kGeogcs &&
                qv_object_code(qv_hvcoordsys_vertcs(h)) == kVertcs;
       }},
      {QV_TYPE_GEOGTRAN, kGeogtran, "Test_Shift",
       [](void *o) {
         auto *t = static_cast<qv_geogtran *>(o);
         return qv_object_code(qv_geogtran_geogcs1(t)) == kGeogcs &&
                qv_object_code(qv_geogtran_geogcs2(t)) == 4326 &&
                qv_object_code(qv_geogtran_method(t)) == 9603;
       }},
      {QV_TYPE_GEOGTRAN, kGeogtranGrid, "Test_Grid",
       [](void *o) {
         // The dataset is kept in slot 15 as a parameter whose name is the dataset's name.
         qv_parameter *slot = qv_geogtran_parameters_ptr(static_cast<qv_geogtran *>(o))[15];
         return slot && name_of(slot) == "Dataset_test_grid";
       }},
      {QV_TYPE_VERTTRAN, kVerttran, "Test_Vertical_Offset",
       [](void *o) {
         auto *t = static_cast<qv_verttran *>(o);
         return qv_object_code(qv_verttran_coordsys(t)) == kGeogcs &&
                qv_object_code(qv_verttran_vertcs1(t)) == kVertcs &&
                qv_object_code(qv_verttran_vertcs2(t)) == 5703 &&
                name_of(qv_verttran_parameters_ptr(t)[15]) == "Dataset_test_geoid";
       }},
      {QV_TYPE_METHOD, 9603, nullptr, [](void *) { return true; }},
      {QV_TYPE_HTMETHOD, qv_htmethlist_from_indx(0)->code, nullptr, [](void *) { return true; }},
      {QV_TYPE_VTMETHOD, qv_vtmethlist_from_indx(0)->code, nullptr, [](void *) { return true; }},
      {QV_TYPE_PROJECTION, 43004, "Mercator", [](void *) { return true; }},
      {QV_TYPE_PARAMETER, 100001, "False_Easting", [](void *) { return true; }},
  };
  const int32_t seed = seed_id();
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.code));
    qv_err err{};
    Obj object(qv_factory_by_type_errext(c.type, c.code, &err));
    ASSERT_TRUE(object) << err.code << " " << err.message;
    EXPECT_EQ(qv_object_type(object.p), c.type);
    EXPECT_EQ(qv_object_code(object.p), c.code);
    if (c.name) {
      EXPECT_EQ(name_of(object.p), c.name);
    }
    // These kinds come from the registry even with the seed in front. They carry database id 0 and
    // QV_STATUS_CODE, whereas objects built from seed rows carry the seed's id and QV_STATUS_USER.
    const bool registry = (c.type & (QV_TYPE_METHOD | QV_TYPE_HTMETHOD | QV_TYPE_VTMETHOD |
                                     QV_TYPE_PROJECTION | QV_TYPE_PARAMETER)) != 0;
    EXPECT_EQ(qv_object_dbid(object.p), registry ? 0 : seed);
    EXPECT_EQ(qv_object_status(object.p), registry ? QV_STATUS_CODE : QV_STATUS_USER);
    EXPECT_TRUE(c.check(object.p));
  }
}

TEST_F(FactorySeed, DefinitionTextWinsOverTheFields) {
  // The fields would give the name "Ignored" and an axis of 6378000, so the name and the 6377000
  // below can only come from the text. The code still comes from the record, since the text holds
  // none.
  Obj gcs(qv_factory_geogcs(kGeogcsFromText));
  ASSERT_TRUE(gcs);
  EXPECT_EQ(name_of(gcs.p), "GCS_From_Text");
  EXPECT_EQ(qv_object_code(gcs.p), kGeogcsFromText);
  EXPECT_EQ(qv_spheroid_axis(qv_datum_spheroid(qv_geogcs_datum(static_cast<qv_geogcs *>(gcs.p)))),
            6377000.0);
}

TEST_F(FactorySeed, PartReachedThroughACodeChangeGetsTheNewCode) {
  Obj gcs(qv_factory_geogcs(kGeogcsOldDatum));
  ASSERT_TRUE(gcs);
  // The system was found under the code asked for, so its own status is unchanged; only the datum
  // inside is marked as reached by a change.
  EXPECT_EQ(qv_object_status(gcs.p), QV_STATUS_USER);
  qv_datum *datum = qv_geogcs_datum(static_cast<qv_geogcs *>(gcs.p));
  EXPECT_EQ(qv_object_code(datum), kDatum);
  EXPECT_EQ(name_of(datum), "D_Test");
  EXPECT_EQ(qv_object_status(datum), QV_STATUS_CODECHANGE);
  // Asked directly, the old code gives the new datum too.
  Obj moved(qv_factory_datum(kMovedDatum));
  ASSERT_TRUE(moved);
  EXPECT_EQ(qv_object_code(moved.p), kDatum);
}

TEST_F(FactorySeed, DoNotUsePartFailsTheWholeSystemWithItsOwnCode) {
  qv_err err{};
  EXPECT_EQ(qv_factory_projcs_errext(kProjcsBadPrimem, &err), nullptr);
  EXPECT_EQ(err.code, QV_ERR_DB_DO_NOT_USE);
  EXPECT_EQ(err.category, QV_CAT_DATABASE);
  // The message must name the meridian, 208902, and not the projected system that was requested,
  // 202002, so the cause can be found from the report.
  EXPECT_NE(std::strstr(err.message, std::to_string(kBadPrimem).c_str()), nullptr) << err.message;
  // By name the do-not-use definition still yields the object.
  Obj by_name(qv_factory_object_from_string_by_type(QV_TYPE_PRIMEM, "Withdrawn_Meridian"));
  ASSERT_TRUE(by_name);
  EXPECT_EQ(qv_object_status(by_name.p), QV_STATUS_DONOTUSE);
}

TEST_F(FactorySeed, CompoundOfNothingIsNoObjectAndNoError) {
  qv_err err{};
  EXPECT_EQ(qv_factory_hvcoordsys_errext(kHvcoordsysEmpty, &err), nullptr);
  // NULL alone is therefore no proof of failure; a caller has to look at the error record as well.
  EXPECT_EQ(err.severity, 0);
  EXPECT_EQ(err.code, 0);
}

TEST_F(FactorySeed, DatasetNameThatWouldLeaveTheDataHomeFailsTheBuild) {
  qv_err err{};
  EXPECT_EQ(qv_factory_geogtran_errext(kGeogtranUnsafe, &err), nullptr);
  EXPECT_EQ(err.severity, QV_SEV_ERROR);
  EXPECT_NE(err.code, 0);
}

TEST_F(FactorySeed, RegistryKindsNeedNoTable) {
  // Reset so that the count below covers this one lookup.
  SeedDriver::searches = 0;
  qv_database_rec rec;
  // Returns the kind that was found and fills the record without building an object.
  EXPECT_EQ(qv_factory_find_by_code(QV_TYPE_METHOD, 9603, &rec), QV_TYPE_METHOD);
  EXPECT_EQ(rec.status, static_cast<uint32_t>(QV_STATUS_CODE));
  EXPECT_EQ(rec.dbid, 0);
  EXPECT_EQ(rec.data.code, 9603);
  EXPECT_STREQ(rec.authority, "EPSG");
  // Only the display-name question reached the database.
  EXPECT_LE(SeedDriver::searches, 2);
  EXPECT_EQ(qv_factory_find_by_name(QV_TYPE_PROJECTION, "Mercator", "*", &rec), QV_TYPE_PROJECTION);
  EXPECT_EQ(rec.data.code, 43004);
}

TEST_F(FactorySeed, UnitSelectorTriesLinearFirstInDataAngularFirstInChanges) {
  // 9001 is both a linear unit and, in the seed, the old code of an angular
  // unit change: the change is looked for among angular units first.
  SeedDriver::content["main"].push_back(change_row(QV_TYPE_ANGUNIT, 9001, kAngunit));
  Obj changed(qv_factory_unit(9001));
  ASSERT_TRUE(changed);
  EXPECT_EQ(qv_object_type(changed.p), QV_TYPE_ANGUNIT);
  EXPECT_EQ(qv_object_code(changed.p), kAngunit);
  EXPECT_EQ(qv_object_status(changed.p), QV_STATUS_CODECHANGE);
  // Without a change, a code held by both kinds is taken as a linear unit.
  SeedDriver::content["main"].push_back(
      data_row(QV_TYPE_LINUNIT, unit_record("Seed_Linear", 9105, 2.0, 0)));
  Obj both(qv_factory_unit(9105));
  ASSERT_TRUE(both);
  EXPECT_EQ(qv_object_type(both.p), QV_TYPE_LINUNIT);
}

TEST_F(FactorySeed, CodeChangeToAMissingCodeGivesNothing) {
  // No row exists for 204999. The change still applies, so the built-in definition of 4326 is not
  // used as a fallback, and the result is NULL with a clear record.
  SeedDriver::content["main"].push_back(change_row(QV_TYPE_GEOGCS, 4326, 204999));
  qv_err err{};
  EXPECT_EQ(qv_factory_geogcs_errext(4326, &err), nullptr);
  EXPECT_EQ(err.code, 0);
}

TEST_F(FactorySeed, SynonymRestrictsTheNameSearchToItsDatabase) {
  SeedDriver::content["main"].push_back(
      synonym_row(QV_TYPE_GEOGCS, "Seed_Alias", "GCS_Test", "SEED"));
  SeedDriver::content["main"].push_back(
      synonym_row(QV_TYPE_GEOGCS, "Built_In_Alias", "GCS_WGS_1984", "SEED"));
  Obj found(qv_factory_object_from_string_by_type(QV_TYPE_GEOGCS, "Seed_Alias"));
  ASSERT_TRUE(found);
  EXPECT_EQ(qv_object_code(found.p), kGeogcs);
  // The seed has the synonym but not the library name it stands for; the
  // built-in tables' GCS_WGS_1984 is not consulted.
  EXPECT_EQ(qv_factory_object_from_string_by_type(QV_TYPE_GEOGCS, "Built_In_Alias"), nullptr);
  // Asked for directly, the same library name is searched in every database, so the NULL above
  // came from the alias and not from a missing system.
  Obj direct(qv_factory_object_from_string_by_type(QV_TYPE_GEOGCS, "GCS_WGS_1984"));
  ASSERT_TRUE(direct);
  EXPECT_EQ(qv_object_code(direct.p), 4326);
}

TEST_F(FactorySeed, SynonymCallbacksAnswerForTheTextReader) {
  SeedDriver::content["main"].push_back(
      synonym_row(QV_TYPE_GEOGCS, "Seed_Alias", "GCS_Test", "SEED"));
  SeedDriver::content["main"].push_back(
      synonym_row(QV_TYPE_GEOGCS, "Quiet_Alias", "GCS_Test_Old", "SEED", 1));
  // The reader asks without an authority.
  SeedDriver::content["main"].push_back(
      synonym_row(QV_TYPE_GEOGCS, "Reader_Alias", "GCS_Test", ""));
  // The reader's synonym questions reach the databases only while the factory is initialised, so
  // this comes before them; the end of the test shows the other state.
  qv_factory_init(nullptr, 1);
  char result[QV_NAME_SIZE], matched[QV_NAME_SIZE];
  EXPECT_STREQ(
      qv_factory_synonym_lookup_by_synonym(QV_TYPE_GEOGCS, "Seed_Alias", "*", result, matched),
      "GCS_Test");
  EXPECT_STREQ(matched, "Seed_Alias");
  // By library name: the authority's synonym, in both buffers.
  EXPECT_STREQ(
      qv_factory_synonym_lookup_by_name(QV_TYPE_GEOGCS, "GCS_Test", "SEED", result, matched),
      "Seed_Alias");
  EXPECT_STREQ(matched, "Seed_Alias");
  // A withheld spelling leaves matched empty.
  qv_factory_synonym_lookup_by_synonym(QV_TYPE_GEOGCS, "Quiet_Alias", "*", result, matched);
  EXPECT_STREQ(matched, "");
  EXPECT_STREQ(qv_factory_synonym_lookup_by_synonym(QV_TYPE_GEOGCS, "", "*", result, matched), "");
  const char *unknown = "Nobody";
  // Compares pointers: for an unknown name the caller gets back its own argument, not a copy in
  // the result buffer.
  EXPECT_EQ(qv_factory_synonym_lookup_by_synonym(QV_TYPE_GEOGCS, unknown, "*", result, matched),
            unknown);
  // Under a kind that does not hold the synonym the name comes back unresolved. The std::string
  // makes this a comparison of text instead of addresses.
  EXPECT_EQ(
      qv_factory_synonym_lookup_by_synonym(QV_TYPE_COORDSYS, "Seed_Alias", "*", result, matched),
      std::string("Seed_Alias"));

  // The text reader resolves the synonym through the seed database.
  Obj read(qv_geogcs_from_string(
      "GEOGCS[\"Reader_Alias\",DATUM[\"D_Test\",SPHEROID[\"Test_Spheroid\",6378000.0,300.0]],"
      "PRIMEM[\"Test_Meridian\",10.0],UNIT[\"Test_Grad\",0.01570796326794897]]"));
  ASSERT_TRUE(read);
  EXPECT_EQ(name_of(read.p), "GCS_Test");
  EXPECT_EQ(qv_factory_code(read.p), kGeogcs);

  // Uninitialised, lookups fall back to the compiled-in tables.
  qv_factory_uninit();
  Obj again(qv_geogcs_from_string(
      "GEOGCS[\"Reader_Alias\",DATUM[\"D_Test\",SPHEROID[\"Test_Spheroid\",6378000.0,300.0]],"
      "PRIMEM[\"Test_Meridian\",10.0],UNIT[\"Test_Grad\",0.01570796326794897]]"));
  ASSERT_TRUE(again);
  EXPECT_EQ(name_of(again.p), "Reader_Alias");
}

TEST_F(FactorySeed, RestrictingDatabaseHidesTheOlderOnes) {
  // Replaces the plain configuration made by SetUp, which works because nothing has been looked up
  // yet. The row below is added afterwards, since configure resets the list.
  configure("seed@main(restrict,tables=gcs)");
  SeedDriver::content["main"].push_back(change_row(QV_TYPE_GEOGCS, 204010, 204011));
  qv_err err{};
  // The built-in tables do define 4326, but a restricting database that lacks a code of its kind
  // turns the lookup into a do-not-use error.
  EXPECT_EQ(qv_factory_geogcs_errext(4326, &err), nullptr);
  EXPECT_EQ(err.code, QV_ERR_DB_DO_NOT_USE);
  // A change to a code the restricting database lacks: do-not-use too,
  // never an empty system marked as changed.
  EXPECT_EQ(qv_factory_geogcs_errext(204010, &err), nullptr);
  EXPECT_EQ(err.code, QV_ERR_DB_DO_NOT_USE);
  // Its own definitions are found; their parts live in kinds it does not
  // serve, so they come from the databases behind it.
  qv_database_rec rec;
  // Asks for the record alone, so this check does not depend on building the datum and the units.
  EXPECT_EQ(qv_factory_find_by_code(QV_TYPE_GEOGCS, kGeogcs, &rec), QV_TYPE_GEOGCS);
  EXPECT_EQ(rec.status & QV_STATUS_DONOTUSE, 0u);
  EXPECT_STREQ(rec.name, "GCS_Test");
}

TEST_F(FactorySeed, UserOnlyDatabaseServesOnlyCustomCodes) {
  configure("seed@main(useronly)");
  // The seed row takes the code of a built-in spheroid. It must be passed over because 7030 is no
  // custom code, while kSpheroid, 207001, is one and is served.
  SeedDriver::content["main"].push_back(
      data_row(QV_TYPE_SPHEROID, seed_record("Seed_Shadow", 7030)));
  Obj builtin(qv_factory_spheroid(7030));
  ASSERT_TRUE(builtin);
  EXPECT_EQ(name_of(builtin.p), "WGS_1984");
  Obj own(qv_factory_spheroid(kSpheroid));
  ASSERT_TRUE(own);
  EXPECT_EQ(name_of(own.p), "Test_Spheroid");
}

TEST_F(FactorySeed, FirstLookupsFromTwoThreadsInitialiseOnce) {
  std::vector<std::thread> threads;
  // Sized before the threads start, so the elements do not move, and each thread writes only its
  // own. No lock is needed as long as the results are read after the joins.
  std::vector<int32_t> codes(8, 0);
  for (size_t i = 0; i < codes.size(); ++i)
    threads.emplace_back([&codes, i] {
      void *g = qv_factory_geogcs(kGeogcs);
      // -1 tells a lookup that returned nothing from a slot that was never written, which stays 0.
      codes[i] = g ? qv_object_code(g) : -1;
      qv_object_del(g);
    });
  for (auto &t : threads) t.join();
  for (int32_t c : codes) EXPECT_EQ(c, kGeogcs);
  // The seed and the built-in database, each opened once.
  EXPECT_EQ(qv_database_num_loaded(), 2);
}

TEST_F(FactorySeed, UninitClosesAndTheNextLookupOpensAgain) {
  // This object lives on past the uninit below and is deleted at the end of the test, so it must
  // not depend on the database that built it.
  Obj first(qv_factory_geogcs(kGeogcs));
  ASSERT_TRUE(first);
  EXPECT_TRUE(qv_database_is_init());
  qv_factory_uninit();
  EXPECT_FALSE(qv_database_is_init());
  Obj second(qv_factory_geogcs(kGeogcs));
  ASSERT_TRUE(second);
  EXPECT_TRUE(qv_database_is_init());
}

// Every allocation of a projected-system build failing in turn: NULL, the
// failing call's report kept, nothing leaked. The counting hooks go in
// before the library's first allocation.
class FactorySeedAllocation : public FactorySeed {
 protected:
  void SetUp() override {
    // Comes before the base setup, because a block allocated before the hooks are in place would
    // not be counted when it is freed.
    ASSERT_TRUE(hxtest::QvMemoryCount::install());
    FactorySeed::SetUp();
  }
};

TEST_F(FactorySeedAllocation, EveryFailedAllocationOfAProjectedBuildIsReported) {
  using hxtest::QvMemoryCount;
  // Also stays alive to the end, so its blocks are part of the baseline taken next and do not
  // count as leaks.
  Obj warm(qv_factory_projcs(kProjcs));  // opens the databases once
  ASSERT_TRUE(warm);
  const long long live = QvMemoryCount::live();
  const long long before = QvMemoryCount::allocations();
  { Obj probe(qv_factory_projcs(kProjcs)); }
  // One complete request gives the number of allocations to fail. If it made 50, the loop would
  // run 50 times and fail the first, then the second, and so on.
  const long long total = QvMemoryCount::allocations() - before;
  // With a count of 0 the loop would never run and the test would pass without checking anything.
  ASSERT_GT(total, 3);
  for (long long nth = 1; nth <= total; ++nth) {
    SCOPED_TRACE(nth);
    QvMemoryCount::failNth(nth);
    qv_err err{};
    void *object = qv_factory_projcs_errext(kProjcs, &err);
    // Switched off at once, so that the checks and the cleanup below are not hit by the planned
    // failure.
    QvMemoryCount::failNth(0);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(err.code, QV_ERR_NO_MEMORY) << err.message;
    EXPECT_EQ(err.category, QV_CAT_MEMORY);
    // Back at the baseline after each failure: whatever was built before the failing allocation
    // has been released.
    EXPECT_EQ(QvMemoryCount::live(), live);
    // Matters only when a build succeeds against expectation; its blocks would otherwise upset the
    // count in all later rounds.
    qv_object_del(object);
  }
}

}  // namespace
