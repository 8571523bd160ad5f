// Default offsets and units: a projected system (in metres and in feet) from
// a stand-in information record, geographic systems in degrees and grads,
// the Z and M defaults for both ranges, and the failures that write nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "client/base/support/coordref_defaults.hpp"
#include "qv_coordsys.h"
#include "zuv_coordref.h"
#include "zuv_status.h"

// Checks which fields of a layer reference the default calls write and with what values. The tests
// start from a record filled with 7.5, run one call, then compare computed fields with numbers
// worked out in the system's own unit and the remaining fields with 7.5; after a failure the whole
// record is compared by bytes. Systems are parsed from text that differs in its UNIT clause. This
// declaration is weak, so the tests link without a definition of the function; its address is then
// null, and one test uses that to choose which outcome it accepts.
extern "C" __attribute__((weak)) void *qv_pcsinfo_generate(const void *pcs);

namespace {

// UNIT stands last, so a test can replace everything from "UNIT[" to the end and add back the one
// bracket that closes GEOGCS.
const std::string kGeogcsWgs84 =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

// The unit is a whole UNIT[...] clause; the bracket after it closes PROJCS.
std::string projcs_in(const std::string &unit) {
  return "PROJCS[\"P\"," + kGeogcsWgs84 +
         ",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],"
         "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",3.0],"
         "PARAMETER[\"Scale_Factor\",0.9996],PARAMETER[\"Latitude_Of_Origin\",0.0]," +
         unit + "]";
}

// The destructor also runs when an ASSERT leaves the test early, so the parsed system is released
// on that path too.
struct OwnedCs {
  qv_coordsys *cs;
  explicit OwnedCs(const std::string &text) : cs(qv_coordsys_from_string(text.c_str())) {}
  ~OwnedCs() { qv_coordsys_del(cs); }
};

// A record whose every field is a value no default computes.
ZuvLayerCoordRef sentinel() {
  ZuvLayerCoordRef r;
  // Clearing the whole record first gives padding and the fields not set below the same bytes in
  // every sentinel, which the byte comparison in same() depends on.
  std::memset(&r, 0, sizeof r);
  r.falseX = r.falseY = r.xyUnits = 7.5;
  r.falseZ = r.zUnits = r.falseM = r.mUnits = 7.5;
  r.xyClusterTol = r.zClusterTol = r.mClusterTol = 7.5;
  return r;
}

// Comparing bytes notices a write to a field that no test names.
bool same(const ZuvLayerCoordRef &a, const ZuvLayerCoordRef &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(CoordrefDefaults, ProjectedXYComesFromTheExtentAndTheLinearUnit) {
  struct Case {
    const char *unit;
    double units, tolerance;
  };
  // Both rows mean a step of 0.0001 m and a tolerance of 0.001 m. In feet the step is 0.0001 /
  // 0.3048, whose inverse is 3048 units per foot.
  const Case cases[] = {
      {"UNIT[\"Meter\",1.0]", 10000.0, 0.001},
      {"UNIT[\"Foot\",0.3048]", 3048.0, 0.001 / 0.3048},
  };
  for (const Case &c : cases) {
    OwnedCs pcs(projcs_in(c.unit));
    ASSERT_TRUE(qv_projcs_p(pcs.cs)) << c.unit;
    // A stand-in for the information record of the system.
    zuv::PcsInfoView info{3.0, -1234567.25, -10002000.5, 2234567.0, 10002000.5, 0, zuv::kPcsInfoExtentValid, 0};
    ZuvLayerCoordRef ref = sentinel();
    // The cast relies on the qv_projcs_p assertion above, which ends the test for another kind of
    // system.
    zuv::projected_xy_defaults(reinterpret_cast<const qv_projcs *>(pcs.cs), info, ref);
    // The extent's lower corner is taken over unscaled for feet as well; its fractions .25 and .5
    // are exact in binary, so equality is fair.
    EXPECT_EQ(ref.falseX, -1234567.25);
    EXPECT_EQ(ref.falseY, -10002000.5);
    EXPECT_NEAR(ref.xyUnits, c.units, c.units * 1e-15) << c.unit;
    EXPECT_NEAR(ref.xyClusterTol, c.tolerance, c.tolerance * 1e-15) << c.unit;
    EXPECT_EQ(ref.zUnits, 7.5) << "Z is not the projected step's";
  }
}

TEST(CoordrefDefaults, ProjectedSystemWithoutInformationRecordWritesNothing) {
  OwnedCs pcs(projcs_in("UNIT[\"Meter\",1.0]"));
  ZuvLayerCoordRef ref = sentinel();
  // Z and M are asked for so that a failure also shows that they were not filled in before the
  // status was known.
  const int status = ZUV_coordref_get_default_offsets_units_using_cs(pcs.cs, ZUV_OPTION_Z | ZUV_OPTION_M, &ref);
  // Once information records exist, a system with an extent gets its
  // defaults; until then, and for a record without extent, nothing.
  if (qv_pcsinfo_generate && status == 0) {
    EXPECT_NEAR(ref.xyUnits, 10000.0, 1e-11);
    EXPECT_EQ(ref.zUnits, 1000.0);
  } else {
    EXPECT_EQ(status, -142);
    EXPECT_TRUE(same(ref, sentinel()));
  }
}

TEST(CoordrefDefaults, GeographicXYCoversFourHundredDegreesBelowZero) {
  struct Case {
    const char *unit;
    double falseXY, units;  // 400 degrees and 1e-9 degree in the system's unit
  };
  // A grad is 0.9 degree: -400 degrees become -444.4 grads, and 1e9 units per degree become 9e8
  // per grad.
  const Case cases[] = {
      {"UNIT[\"Degree\",0.0174532925199433]", -400.0, 1e9},
      {"UNIT[\"Grad\",0.01570796326794897]", -400.0 * 200.0 / 180.0, 1e9 * 180.0 / 200.0},
  };
  for (const Case &c : cases) {
    std::string text = kGeogcsWgs84;
    text.replace(text.find("UNIT["), std::string::npos, std::string(c.unit) + "]");
    OwnedCs gcs(text);
    ASSERT_TRUE(qv_geogcs_p(gcs.cs)) << text;
    ZuvLayerCoordRef ref = sentinel();
    ASSERT_EQ(ZUV_coordref_get_default_offsets_units_using_cs(gcs.cs, 0, &ref), 0);
    // The expected value is negative, so fabs keeps the permitted difference positive.
    EXPECT_NEAR(ref.falseX, c.falseXY, 1e-12 * std::fabs(c.falseXY)) << c.unit;
    EXPECT_EQ(ref.falseY, ref.falseX);
    EXPECT_NEAR(ref.xyUnits, c.units, 1e-12 * c.units) << c.unit;
    // About 1 mm on the equator: 8.98e-9 degrees (GeodSolve).
    const double degrees_per_unit = c.falseXY / -400.0;
    // Dividing by 1 for degrees or 200 / 180 for grads brings the tolerance back to degrees, so
    // one expected number serves both rows.
    EXPECT_NEAR(ref.xyClusterTol / degrees_per_unit * 1e9, 8.983152841195217, 1e-9) << c.unit;
    EXPECT_EQ(ref.zUnits, 7.5) << "no Z asked for";
    EXPECT_EQ(ref.mClusterTol, 7.5) << "no M asked for";
  }
}

TEST(CoordrefDefaults, ZAndMCoverEitherRangeAtTheAskedResolution) {
  struct Case {
    int32_t precisionFlags;
    int options;
    double units;  // m / (m x r): 1 / r for either range m
  };
  // The high precision option alone moves the result from 1000 to 10000; changing precisionFlags
  // under the same option does not.
  const Case cases[] = {
      {ZUV_PRECISION_64BIT, ZUV_OPTION_HIGH_PRECISION, 10000.0},
      {ZUV_PRECISION_NOT_SET, ZUV_OPTION_HIGH_PRECISION, 10000.0},
      {0, ZUV_OPTION_HIGH_PRECISION, 10000.0},
      {ZUV_PRECISION_64BIT, 0, 1000.0},
      {0, 0, 1000.0},
  };
  for (const Case &c : cases) {
    ZuvLayerCoordRef ref = sentinel();
    ref.precisionFlags = c.precisionFlags;
    // No coordinate system: XY stays as it was.
    ASSERT_EQ(ZUV_coordref_get_default_offsets_units_using_cs(nullptr, c.options | ZUV_OPTION_Z | ZUV_OPTION_M, &ref), 0);
    EXPECT_EQ(ref.falseZ, -100000.0);
    EXPECT_EQ(ref.falseM, -100000.0);
    EXPECT_EQ(ref.zUnits, c.units) << c.precisionFlags << " " << c.options;
    EXPECT_EQ(ref.mUnits, c.units) << c.precisionFlags << " " << c.options;
    // The tolerance stays at 0.001 for both resolutions.
    EXPECT_EQ(ref.zClusterTol, 0.001);
    EXPECT_EQ(ref.mClusterTol, 0.001);
    EXPECT_EQ(ref.falseX, 7.5);
    EXPECT_EQ(ref.xyUnits, 7.5);
    EXPECT_EQ(ref.xyClusterTol, 7.5);
  }
  // With M alone asked for, the Z fields must keep the sentinel.
  ZuvLayerCoordRef only_m = sentinel();
  ASSERT_EQ(ZUV_coordref_get_default_offsets_units_using_cs(nullptr, ZUV_OPTION_M, &only_m), 0);
  EXPECT_EQ(only_m.zUnits, 7.5);
  EXPECT_EQ(only_m.mUnits, 1000.0);
}

TEST(CoordrefDefaults, CodesWithoutACoordinateSystemWriteNothing) {
  for (int code : {-1, 0, 99999999}) {
    ZuvLayerCoordRef ref = sentinel();
    EXPECT_EQ(ZUV_coordref_get_default_offsets_units(code, ZUV_OPTION_Z, &ref), -142) << code;
    EXPECT_TRUE(same(ref, sentinel())) << code;
  }
  EXPECT_EQ(ZUV_coordref_get_default_offsets_units(4326, 0, nullptr), ZUV_E_NULL_ARGUMENT);
  // A null system is accepted when a record is given, as the Z and M test shows, so this status is
  // about the null record.
  EXPECT_EQ(ZUV_coordref_get_default_offsets_units_using_cs(nullptr, 0, nullptr), ZUV_E_NULL_ARGUMENT);
}

}  // namespace
