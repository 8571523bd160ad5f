// The projected coordinate system: reading, writing, the parameter array,
// equality with defaults, the British National Grid, construction errors,
// constants and copies in other units.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "kinds_test_support.h"
#include "qv_err.h"

namespace {

constexpr double kDegree = std::numbers::pi / 180;

// A failed read gives an empty pointer, and the record may be left out. The caller owns the result
// through the smart pointer.
projcs_ptr read(const std::string &text, qv_err *err = nullptr) {
  return projcs_ptr(qv_projcs_from_string_errext(text.c_str(), err));
}

// The array starts at -99 so that a slot the call fails to write shows up as a wrong value instead
// of passing for a zero.
std::array<double, 16> parm_array(const qv_projcs *p) {
  std::array<double, 16> out;
  out.fill(-99);
  qv_projcs_parm_array(p, out.data());
  return out;
}

// Gives the value as stored, in the object's own units, where parm_array gives metres and radians.
// An empty slot reads as 0.0, because the value of a null parameter is 0.0.
double slot_value(qv_projcs *p, int slot) {
  return qv_parameter_value(qv_projcs_parameters_ptr(p)[slot]);
}

}  // namespace

// The written text must equal the input character for character, which makes the writer's clause
// order and number format part of the contract. Reading that text again and cloning must both give
// equal objects.
TEST(Projcs, UtmReadsAndWritesBackAsPeerWritesIt) {
  projcs_ptr p = read(kUtm31);
  ASSERT_TRUE(p);
  EXPECT_EQ(qv_projcs_status(p.get()), QV_STATUS_STRING);
  EXPECT_EQ(projcs_text(p.get()), kUtm31);
  projcs_ptr again = read(projcs_text(p.get()));
  ASSERT_TRUE(again);
  EXPECT_EQ(qv_projcs_eq(p.get(), again.get()), 1);
  projcs_ptr copy(qv_projcs_clone(p.get()));
  ASSERT_TRUE(copy);
  EXPECT_EQ(qv_projcs_eq(p.get(), copy.get()), 1);
  EXPECT_EQ(qv_projcs_status(copy.get()), QV_STATUS_STRING);
  EXPECT_EQ(qv_projcs_constants_status(copy.get()), QV_CONSTANTS_NOT_LOADED);
}

TEST(Projcs, WriterLengthRuleAndChildrenFlags) {
  // The size of the array counts the closing zero, so size minus 2 is the position of the last
  // bracket, and the new clause goes in just before it, inside PROJCS.
  projcs_ptr p = read(std::string(kUtm31).insert(sizeof kUtm31 - 2, ",AUTHORITY[\"EPSG\",32631]"));
  ASSERT_TRUE(p);
  ASSERT_TRUE(qv_projcs_authority(p.get()));
  EXPECT_EQ(qv_authority_authcode(qv_projcs_authority(p.get())), 32631);
  std::string text = projcs_text(p.get(), QV_WKT_AUTHORITY_HERE);
  EXPECT_NE(text.find("UNIT[\"Meter\",1.0],AUTHORITY[\"EPSG\",32631]]"), std::string::npos) << text;
  std::string plain = projcs_text(p.get());
  std::string buffer(plain.size() + 1, 'x');
  // A text of n characters needs n + 1 bytes. Given only n, the writer returns n and leaves an
  // empty string rather than a cut text; with one byte more it returns 0 and the whole text.
  EXPECT_EQ(qv_projcs_to_string_len(p.get(), 0, static_cast<int>(plain.size()), buffer.data()),
            static_cast<int>(plain.size()));
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(qv_projcs_to_string_len(p.get(), 0, static_cast<int>(plain.size() + 1), buffer.data()),
            0);
  EXPECT_EQ(std::string(buffer.c_str()), plain);
  char small[8] = "x";
  // A null object gives -1, which differs from the positive result for a short buffer, but the
  // buffer is emptied in both cases.
  EXPECT_EQ(qv_projcs_to_string_len(nullptr, 0, sizeof small, small), -1);
  EXPECT_EQ(small[0], 0);
}

TEST(Projcs, ParameterArrayInRadiansAndMetres) {
  projcs_ptr utm = read(kUtm31);
  ASSERT_TRUE(utm);
  // The stored 3 degrees in slot 2 come out as about 0.05236 radians, while the false easting,
  // already in metres, and the scale factor are unchanged.
  auto a = parm_array(utm.get());
  EXPECT_EQ(a[0], 500000.0);
  EXPECT_EQ(a[1], 0.0);
  EXPECT_DOUBLE_EQ(a[2], 3 * kDegree);
  EXPECT_EQ(a[5], 0.9996);
  EXPECT_EQ(a[6], 0.0);
  for (int s : {7, 8, 9, 10, 11, 12, 13, 14, 15}) EXPECT_EQ(a[s], 0.0) << s;

  // Feet and grads: false origin to metres, angles to radians; Height is a
  // length, Scale_Factor stays.
  projcs_ptr p =
      read(projcs_wkt("p", "Vertical_Near_Side_Perspective",
                      parameter("False_Easting", 2000000) + "," + parameter("False_Northing", 100) +
                          "," + parameter("Longitude_Of_Center", 10) + "," +
                          parameter("Latitude_Of_Center", 50) + "," + parameter("Height", 1000),
                      "UNIT[\"Foot_US\",0.3048006096012192]"));
  ASSERT_TRUE(p);
  a = parm_array(p.get());
  // 2000000 feet times 0.3048006096012192 is about 609601.219 metres. The factor comes from the
  // PROJCS unit and the angles use the GEOGCS unit, so the two kinds of slot must not be mixed up.
  EXPECT_DOUBLE_EQ(a[0], 2000000 * 0.3048006096012192);
  EXPECT_DOUBLE_EQ(a[1], 100 * 0.3048006096012192);
  EXPECT_DOUBLE_EQ(a[10], 10 * kDegree);
  EXPECT_DOUBLE_EQ(a[11], 50 * kDegree);
  EXPECT_DOUBLE_EQ(a[15], 1000 * 0.3048006096012192);
  // No scale factor was given, so the slot takes the neutral 1.0; a zero here would wipe out
  // whatever is multiplied by it.
  EXPECT_EQ(a[5], 1.0);
}

TEST(Projcs, ParameterArrayCompletesStandardParallels) {
  // The conic's own routine takes Latitude_Of_Origin for the missing
  // standard parallel; the array then copies it into the second.
  projcs_ptr lcc = read(
      projcs_wkt("lcc", "Lambert_Conformal_Conic",
                 parameter("False_Easting", 0) + "," + parameter("False_Northing", 0) + "," +
                     parameter("Central_Meridian", 0) + "," + parameter("Latitude_Of_Origin", 45)));
  ASSERT_TRUE(lcc);
  auto a = parm_array(lcc.get());
  // 45 degrees is pi/4, or 0.7853981633974483, and must appear in slots 3, 4 and 6 although only
  // Latitude_Of_Origin was given.
  EXPECT_EQ(a[3], 0.7853981633974483);
  EXPECT_EQ(a[4], 0.7853981633974483);
  EXPECT_EQ(a[6], 0.7853981633974483);
  EXPECT_EQ(a[5], 1.0);

  // With one parallel given, it fills both slots: the latitude of origin, 23 degrees, must not be
  // taken for the second one.
  projcs_ptr one = read(projcs_wkt(
      "one", "Albers",
      parameter("False_Easting", 0) + "," + parameter("False_Northing", 0) + "," +
          parameter("Central_Meridian", -96) + "," + parameter("Standard_Parallel_1", 29.5) + "," +
          parameter("Latitude_Of_Origin", 23)));
  ASSERT_TRUE(one);
  a = parm_array(one.get());
  EXPECT_DOUBLE_EQ(a[3], 29.5 * kDegree);
  EXPECT_EQ(a[4], a[3]);
}

// Even without a valid object the array is filled: 1.0 in the scale slot 5 and 0.0 elsewhere, so
// the -99 set beforehand must be gone from each slot.
TEST(Projcs, ParameterArrayOfAnInvalidObjectIsNeutral) {
  auto a = parm_array(nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(a[i], i == 5 ? 1.0 : 0.0) << i;
}

TEST(Projcs, RawArrayTakesRegistryDefaults) {
  projcs_ptr p = read(
      projcs_wkt("m", "Mercator",
                 parameter("Central_Meridian", 5) + "," + parameter("Standard_Parallel_1", 10)));
  ASSERT_TRUE(p);
  double raw[16];
  // This call takes the slot array rather than the object, so it knows no units and converts
  // nothing. The missing false origin and scale factor take their registry defaults, 0 and 1.
  qv_projcs_parms_to_array(qv_projcs_parameters_ptr(p.get()), raw);
  EXPECT_EQ(raw[0], 0.0);
  EXPECT_EQ(raw[1], 0.0);
  EXPECT_EQ(raw[2], 5.0);  // stored units
  EXPECT_EQ(raw[3], 10.0);
  EXPECT_EQ(raw[5], 1.0);
  // Slot 3 holds 10 and slot 4 stays 0: the second standard parallel is not completed here as it
  // is in qv_projcs_parm_array.
  EXPECT_EQ(raw[4], 0.0);
}

TEST(Projcs, EqualityWithDefaultsAndProjectionSynonyms) {
  const std::string base = parameter("False_Northing", 0) + "," + parameter("Central_Meridian", 3) +
                           "," + parameter("Scale_Factor", 0.9996) + "," +
                           parameter("Latitude_Of_Origin", 0);
  // The eqnn column is for the comparison that leaves out the object's name, eq for the one that
  // includes it, so only the row where nothing but the names differs has unlike results. An
  // omitted parameter matches a given one just when the given value is its default: 0 for
  // False_Easting and 1 for Scale_Factor, but 0 for Latitude_Of_Origin is not accepted.
  struct Case {
    const char *what;
    std::string a, b;
    int eqnn, eq;
  } cases[] = {
      {"False_Easting 0 against omitted",
       projcs_wkt("a", "Transverse_Mercator", parameter("False_Easting", 0) + "," + base),
       projcs_wkt("a", "Transverse_Mercator", base), 1, 1},
      {"False_Easting 1 against omitted",
       projcs_wkt("a", "Transverse_Mercator", parameter("False_Easting", 1) + "," + base),
       projcs_wkt("a", "Transverse_Mercator", base), 0, 0},
      {"Scale_Factor 1 against omitted",
       projcs_wkt("a", "Transverse_Mercator",
                  parameter("Central_Meridian", 3) + "," + parameter("Scale_Factor", 1)),
       projcs_wkt("a", "Transverse_Mercator", parameter("Central_Meridian", 3)), 1, 1},
      {"Latitude_Of_Origin 0 against omitted is no default",
       projcs_wkt("a", "Transverse_Mercator",
                  parameter("Central_Meridian", 3) + "," + parameter("Latitude_Of_Origin", 0)),
       projcs_wkt("a", "Transverse_Mercator", parameter("Central_Meridian", 3)), 0, 0},
      {"Gauss_Kruger against Transverse_Mercator", projcs_wkt("a", "Gauss_Kruger", base),
       projcs_wkt("a", "Transverse_Mercator", base), 1, 1},
      {"names differ only", projcs_wkt("a", "Transverse_Mercator", base),
       projcs_wkt("b", "Transverse_Mercator", base), 1, 0},
      {"names differ by case and underscores", projcs_wkt("My_Grid", "Transverse_Mercator", base),
       projcs_wkt("my grid", "Transverse_Mercator", base), 1, 1},
      {"Mercator against Transverse_Mercator",
       projcs_wkt("a", "Mercator", parameter("Standard_Parallel_1", 0) + "," + base),
       projcs_wkt("a", "Transverse_Mercator", base), 0, 0},
      {"units differ", projcs_wkt("a", "Transverse_Mercator", base),
       projcs_wkt("a", "Transverse_Mercator", base, "UNIT[\"Foot\",0.3048]"), 0, 0},
  };
  for (const Case &c : cases) {
    projcs_ptr a = read(c.a), b = read(c.b);
    ASSERT_TRUE(a && b) << c.what;
    EXPECT_EQ(qv_projcs_eqnn(a.get(), b.get()), c.eqnn) << c.what;
    // The comparison is made both ways because the omitted parameter may be on either side, and a
    // loop over the slots of the first object alone would miss one of the cases.
    EXPECT_EQ(qv_projcs_eqnn(b.get(), a.get()), c.eqnn) << c.what;
    EXPECT_EQ(qv_projcs_eq(a.get(), b.get()), c.eq) << c.what;
  }
  // Two null objects are not equal to each other.
  EXPECT_EQ(qv_projcs_eqnn(nullptr, nullptr), 0);
}

TEST(Projcs, BritishNationalGridGetsItsExactScaleFactor) {
  projcs_ptr p = read(kBritishNationalGrid);
  ASSERT_TRUE(p);
  // The text says 0.999601272, but a read of this grid on its own stores 0.9996012717.
  EXPECT_EQ(slot_value(p.get(), 5), 0.9996012717);

  std::string other(kBritishNationalGrid);
  // Both numbers have eight characters, so the text is otherwise unchanged. One unit of difference
  // is enough for it no longer to be taken for the grid, and the scale factor stays as written.
  other.replace(other.find("400000.0"), 8, "400001.0");
  projcs_ptr q = read(other);
  ASSERT_TRUE(q);
  EXPECT_EQ(slot_value(q.get(), 5), 0.999601272);

  // Read as a part of a compound clause the text keeps what it says.
  std::string compound = std::string("HVCOORDSYS[\"c\",") + kBritishNationalGrid + "]";
  hvcoordsys_ptr hv(qv_hvcoordsys_from_string(compound.c_str()));
  ASSERT_TRUE(hv);
  // The coordinate system may be of more than one kind and comes back under another type, so the
  // cast is checked with qv_projcs_p before any slot is read.
  auto *inner = reinterpret_cast<qv_projcs *>(qv_hvcoordsys_coordsys(hv.get()));
  ASSERT_TRUE(qv_projcs_p(inner));
  EXPECT_EQ(slot_value(inner, 5), 0.999601272);
}

TEST(Projcs, ReadingErrors) {
  const std::string gcs = HX_GCS_WGS84;
  const std::string tm = "PROJECTION[\"Transverse_Mercator\"]";
  const std::string unit = "UNIT[\"Meter\",1.0]";
  const std::string fe = parameter("False_Easting", 0);
  // Where message_end is null only the code is compared. The other rows also require the message
  // to end in the name of the offending parameter; for two longitudes that is the second one read.
  struct Case {
    const char *what;
    std::string text;
    int code;
    const char *message_end;
  } cases[] = {
      {"both longitudes",
       projcs_wkt("p", "Transverse_Mercator",
                  parameter("Central_Meridian", 1) + "," + parameter("Longitude_Of_Origin", 2)),
       411, ": Longitude_Of_Origin"},
      {"vertical parameter", projcs_wkt("p", "Transverse_Mercator", parameter("Vertical_Shift", 1)),
       424, ": Vertical_Shift"},
      {"made-up parameter", projcs_wkt("p", "Transverse_Mercator", parameter("Easting_Offset", 1)),
       423, ": Easting_Offset"},
      {"no GEOGCS", "PROJCS[\"p\"," + tm + "," + fe + "," + unit + "]", 433, nullptr},
      {"no PROJECTION", "PROJCS[\"p\"," + gcs + "," + fe + "," + unit + "]", 441, nullptr},
      {"no UNIT", "PROJCS[\"p\"," + gcs + "," + tm + "," + fe + "]", 438, nullptr},
      {"two GEOGCS", "PROJCS[\"p\"," + gcs + "," + gcs + "," + tm + "," + unit + "]", 406, nullptr},
      {"two PROJECTION", "PROJCS[\"p\"," + gcs + "," + tm + "," + tm + "," + unit + "]", 414,
       nullptr},
      {"two UNIT", "PROJCS[\"p\"," + gcs + "," + tm + "," + unit + "," + unit + "]", 409, nullptr},
      {"two DATUM in the GEOGCS",
       "PROJCS[\"p\",GEOGCS[\"g\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298."
       "257223563]],"
       "DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\","
       "0],"
       "UNIT[\"Degree\",0.0174532925199433]]," +
           tm + "," + unit + "]",
       405, nullptr},
      {"unknown projection", projcs_wkt("p", "Made_Up_Projection", fe), 309, nullptr},
  };
  // Each text is read twice, with and without an error record, because a failing reader must not
  // write through the null pointer. The row with two DATUM clauses shows that an error found in a
  // nested clause comes out with its own code.
  for (const Case &c : cases) {
    qv_err err{};
    EXPECT_FALSE(read(c.text, &err)) << c.what;
    EXPECT_EQ(err.severity, QV_SEV_ERROR) << c.what;
    EXPECT_EQ(err.code, c.code) << c.what << ": " << err.message;
    if (c.message_end) {
      std::string m = err.message;
      EXPECT_TRUE(m.size() >= std::strlen(c.message_end) && m.ends_with(c.message_end))
          << c.what << ": " << m;
    }
    EXPECT_FALSE(read(c.text)) << c.what << " without an error record";
  }
}

TEST(Projcs, UnknownChildClausesAreSkipped) {
  std::string text(kUtm31);
  // The extra clause goes in before PROJECTION, among the required children. It is dropped, not
  // kept, since the text written afterwards equals the original.
  text.insert(text.find("PROJECTION"), "TOWGS84[1,2,3],");
  projcs_ptr p = read(text);
  ASSERT_TRUE(p);
  EXPECT_EQ(projcs_text(p.get()), kUtm31);
}

TEST(Projcs, ConstructionErrorsAdoptNothing) {
  projcs_ptr utm = read(kUtm31);
  ASSERT_TRUE(utm);
  struct Case {
    bool geogcs, projection, parameters, unit;
    int code;
  } cases[] = {
      {false, true, true, true, 331},
      {true, false, true, true, 328},
      {true, true, false, true, 330},
      {true, true, true, false, 323},
  };
  for (const Case &c : cases) {
    // Clones are used because the constructor takes over its parts when it succeeds. These smart
    // pointers keep ownership, which is right only as long as each row fails.
    geogcs_ptr g(c.geogcs ? qv_geogcs_clone(qv_projcs_geogcs(utm.get())) : nullptr);
    qv_projection *proj =
        c.projection ? qv_projection_clone(qv_projcs_projection(utm.get())) : nullptr;
    linunit_ptr u(c.unit ? qv_linunit_clone(qv_projcs_unit(utm.get())) : nullptr);
    qv_parameter *slots[16] = {};
    // The copies are made even in the row that passes no array, so the loop after the call can
    // free them in each case.
    for (int i = 0; i < 16; ++i)
      if (qv_parameter *q = qv_projcs_parameters_ptr(utm.get())[i])
        slots[i] = qv_parameter_clone(q);
    qv_err err{};
    qv_projcs *p =
        qv_projcs_new_errext("p", g.get(), proj, c.parameters ? slots : nullptr, u.get(), &err);
    // The slots are freed before the result is checked. Had the failed constructor adopted or
    // freed any of them, this would free it twice.
    for (qv_parameter *q : slots) qv_parameter_del(q);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(err.code, c.code);
    EXPECT_EQ(err.category, QV_CAT_ARGUMENT);
    EXPECT_STREQ(err.function, "qv_projcs_new_errext");
    qv_projection_del(proj);  // still the caller's
  }
  // The projection's own check: Transverse_Mercator without parameters.
  qv_parameter *none[16] = {};
  qv_err err{};
  // The parts are passed straight from the living object, so a failed constructor that freed or
  // kept one would damage utm and break its own cleanup.
  EXPECT_EQ(qv_projcs_new_errext("p", qv_projcs_geogcs(utm.get()), qv_projcs_projection(utm.get()),
                                 none, qv_projcs_unit(utm.get()), &err),
            nullptr);
  EXPECT_EQ(err.code, 347);
  // The check names its caller by the string it is given, and here that is the name of the object
  // being built, not the constructor.
  EXPECT_STREQ(err.function, "p");
}

TEST(Projcs, ConstructedObjectAndAccessors) {
  projcs_ptr utm = read(kUtm31);
  ASSERT_TRUE(utm);
  qv_parameter *slots[16];
  ASSERT_TRUE(qv_projcs_parameters(utm.get(), slots));
  qv_parameter *copies[16] = {};
  // The slots only point to parameters that still belong to utm. They are cloned because the new
  // object will own and free what it is given.
  for (int i = 0; i < 16; ++i) copies[i] = slots[i] ? qv_parameter_clone(slots[i]) : nullptr;
  std::string long_name(100, 'n');
  qv_err err{};
  // The unnamed clones have no other owner: once the call succeeds, p frees them. The array of
  // pointers itself remains the test's.
  projcs_ptr p(qv_projcs_new_errext(long_name.c_str(), qv_geogcs_clone(qv_projcs_geogcs(utm.get())),
                                    qv_projection_clone(qv_projcs_projection(utm.get())), copies,
                                    qv_linunit_clone(qv_projcs_unit(utm.get())), &err));
  ASSERT_TRUE(p);
  // The 100-character name is cut to 79, so a warning stands in the record although the object was
  // built.
  EXPECT_EQ(err.code, 354);
  char name[QV_NAME_SIZE];
  EXPECT_EQ(std::string(qv_projcs_name(p.get(), name)), std::string(79, 'n'));
  EXPECT_EQ(qv_projcs_status(p.get()), QV_STATUS_NEW);
  EXPECT_EQ(qv_projcs_code(p.get()), -1);
  // The names differ, so the comparison without names is the one that applies.
  EXPECT_EQ(qv_projcs_eqnn(p.get(), utm.get()), 1);

  qv_parameter *none[16];
  // One slot holds a junk pointer and the others are not set at all, so the check below passes
  // only if the call for a null object clears all sixteen.
  none[0] = reinterpret_cast<qv_parameter *>(1);
  qv_projcs_parameters(nullptr, none);
  for (qv_parameter *q : none) EXPECT_EQ(q, nullptr);
  EXPECT_EQ(qv_projcs_parameters_ptr(nullptr), nullptr);
  EXPECT_EQ(qv_projcs_geogcs(nullptr), nullptr);
  // A GEOGCS is passed off as a PROJCS here. The accessor must find out the object's kind and
  // return null before it reads any field.
  EXPECT_EQ(qv_projcs_unit(reinterpret_cast<qv_projcs *>(qv_projcs_geogcs(utm.get()))), nullptr);
}

TEST(Projcs, ConstantsWithoutARoutineNeedNone) {
  // Plate_Carree is one of the projections that never precompute anything.
  projcs_ptr p =
      read(projcs_wkt("pc", "Plate_Carree",
                      parameter("False_Easting", 0) + "," + parameter("False_Northing", 0) + "," +
                          parameter("Central_Meridian", 0)));
  ASSERT_TRUE(p);
  // This is a precondition of the test: should the projection gain a routine, the expectations
  // below would no longer apply, so the test stops here.
  ASSERT_EQ(qv_projection_constfunc(qv_projcs_projection(p.get())), nullptr);
  EXPECT_EQ(qv_projcs_constants_status(p.get()), QV_CONSTANTS_NOT_LOADED);
  EXPECT_EQ(qv_projcs_load_constants(p.get()), 1);
  // Success and loaded are different answers: the load returns 1, yet there is no constants
  // pointer and isconstloaded says 0. The status remembers that none are needed, and a second load
  // must again succeed.
  EXPECT_EQ(qv_projcs_constants_status(p.get()), QV_CONSTANTS_NONE_NEEDED);
  EXPECT_EQ(qv_projcs_load_constants(p.get()), 1);
  EXPECT_EQ(qv_projcs_isconstloaded(p.get()), 0);
  EXPECT_EQ(qv_projcs_constants(p.get()), nullptr);
  // Unloading also forgets that none were needed, so the next load asks the projection again.
  qv_projcs_unload_constants(p.get());
  EXPECT_EQ(qv_projcs_constants_status(p.get()), QV_CONSTANTS_NOT_LOADED);
  EXPECT_EQ(qv_projcs_load_constants(nullptr), 0);
  EXPECT_EQ(qv_projcs_constants_status(nullptr), 0);
}

TEST(Projcs, ConstantsLoadOnceAndCloneUnloaded) {
  // Transverse_Mercator precomputes its series once its formulas exist;
  // either way a load succeeds and a clone starts over.
  projcs_ptr p = read(kUtm31);
  ASSERT_TRUE(p);
  // The routine's presence is asked for at run time, which lets the test hold in both states of
  // the projection.
  bool has_routine = qv_projection_constfunc(qv_projcs_projection(p.get())) != nullptr;
  EXPECT_EQ(qv_projcs_load_constants(p.get()), 1);
  EXPECT_EQ(qv_projcs_constants_status(p.get()),
            has_routine ? QV_CONSTANTS_LOADED : QV_CONSTANTS_NONE_NEEDED);
  EXPECT_EQ(qv_projcs_isconstloaded(p.get()), has_routine ? 1 : 0);
  // Kept to show that a second load is a no-op: the pointer must be the same one, not a fresh
  // block. It is null when there is no routine.
  qv_constants *held = qv_projcs_constants(p.get());
  EXPECT_EQ(qv_projcs_load_constants(p.get()), 1);
  EXPECT_EQ(qv_projcs_constants(p.get()), held);
  projcs_ptr copy(qv_projcs_clone(p.get()));
  ASSERT_TRUE(copy);
  // A clone does not share the loaded block, so each object can unload or be freed on its own.
  EXPECT_EQ(qv_projcs_constants_status(copy.get()), QV_CONSTANTS_NOT_LOADED);
  EXPECT_EQ(qv_projcs_constants(copy.get()), nullptr);
}

TEST(Projcs, CopyInOtherUnits) {
  projcs_ptr p = read(
      projcs_wkt("nsp", "Vertical_Near_Side_Perspective",
                 parameter("False_Easting", 1000) + "," + parameter("False_Northing", 2000) + "," +
                     parameter("Longitude_Of_Center", 9) + "," +
                     parameter("Latitude_Of_Center", 45) + "," + parameter("Height", 35000000)) +
      "");
  ASSERT_TRUE(p);
  // The code and authority are set so that their loss in the converted copy, and their survival in
  // the plain clone, can be seen.
  qv_projcs_code_set(p.get(), 1234, 0, "EPSG", nullptr);
  const double foot = 0.3048;
  linunit_ptr feet(qv_linunit_new("Foot", foot));
  // A grad is pi/200 radians, so 9 degrees become 10 grads and 45 degrees become 50.
  angunit_ptr grad(qv_angunit_new("Grad", std::numbers::pi / 200));
  projcs_ptr c(qv_projcs_clone_alterunits(p.get(), feet.get(), grad.get()));
  ASSERT_TRUE(c);
  // Lengths are divided by the new factor: 1000 metres are about 3280.84 feet. Height in slot 15
  // is converted in the same way.
  EXPECT_DOUBLE_EQ(slot_value(c.get(), 0), 1000 / foot);
  EXPECT_DOUBLE_EQ(slot_value(c.get(), 1), 2000 / foot);
  EXPECT_DOUBLE_EQ(slot_value(c.get(), 10), 10.0);
  EXPECT_DOUBLE_EQ(slot_value(c.get(), 11), 50.0);
  EXPECT_DOUBLE_EQ(slot_value(c.get(), 15), 35000000 / foot);
  // The converted copy no longer is the registered system, so it starts as a new object: code -1,
  // QV_STATUS_NEW and no authority.
  EXPECT_EQ(qv_projcs_code(c.get()), -1);
  EXPECT_EQ(qv_projcs_status(c.get()), QV_STATUS_NEW);
  EXPECT_EQ(qv_projcs_authority(c.get()), nullptr);
  EXPECT_DOUBLE_EQ(qv_angunit_factor(qv_geogcs_unit(qv_projcs_geogcs(c.get()))),
                   std::numbers::pi / 200);
  // The same projection in metres and radians either way.
  auto a = parm_array(p.get()), b = parm_array(c.get());
  // The tolerance is relative for large values and absolute near zero: about 0.035 for the height
  // of 35000000 metres, and close to 1e-9 for the angles.
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], b[i], 1e-9 * (1 + std::fabs(a[i]))) << i;

  // Units equal to the object's own: a full clone, code kept.
  linunit_ptr metre(qv_linunit_new("Meter", 1.0));
  // A null angular unit means that the angles stay as they are. The code survives because nothing
  // was altered.
  projcs_ptr same(qv_projcs_clone_alterunits(p.get(), metre.get(), nullptr));
  ASSERT_TRUE(same);
  EXPECT_EQ(qv_projcs_code(same.get()), 1234);
  EXPECT_EQ(qv_projcs_clone_alterunits(nullptr, feet.get(), nullptr), nullptr);
}
