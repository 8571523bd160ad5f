// Clones of every kind that owns children, with each allocation of the
// clone failed in turn: a failure gives NULL and leaves no block behind and
// the source whole; the clone that succeeds is equal to its source, writes
// the same text and outlives it.
#include <gtest/gtest.h>

#include <string>

#include "crs_texts.h"
#include "qv_generic.h"
#include "qv_memory_count.hpp"
#include "qv_wkt.h"

namespace {

using hxtest::QvMemoryCount;

const std::string kUtm33 =
    "PROJCS[\"WGS_1984_UTM_Zone_33N\"," HX_GCS_WGS84
    ",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],"
    "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",15.0],"
    "PARAMETER[\"Scale_Factor\",0.9996],PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]";

const std::string kTexts[] = {
    // Every shared child: metadata, display name and authority.
    kUtm33 + ",METADATA[\"World\",-180.0,-90.0,180.0,90.0,0.0,0.0174532925199433,12.5,1262],"
             "DISPNAME[\"UTM 33\"],AUTHORITY[\"EPSG\",32633]]",
    "GEOGTRAN[\"NAD_1927_To_NAD_1983\",GEOGCS[\"GCS_North_American_1927\",DATUM["
    "\"D_North_American_1927\",SPHEROID[\"Clarke_1866\",6378206.4,294.9786982]],PRIMEM["
    "\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],GEOGCS[\"GCS_North_American_1983\","
    "DATUM[\"D_North_American_1983\",SPHEROID[\"GRS_1980\",6378137.0,298.257222101]],PRIMEM["
    "\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],METHOD[\"Geocentric_Translation\"],"
    "PARAMETER[\"X_Axis_Translation\",-8.0],PARAMETER[\"Y_Axis_Translation\",160.0],"
    "PARAMETER[\"Z_Axis_Translation\",176.0]]",
    "VERTTRAN[\"NGVD_1929_To_NAVD_1988_VERTCON_W\"," HX_GCS_WGS84
    ",VERTCS[\"NGVD_1929\",VDATUM[\"National_Geodetic_Vertical_Datum_1929\"],"
    "PARAMETER[\"Vertical_Shift\",0.0],PARAMETER[\"Direction\",1.0],UNIT[\"Meter\",1.0]],"
    "VERTCS[\"NAVD_1988\",VDATUM[\"North_American_Vertical_Datum_1988\"],"
    "PARAMETER[\"Vertical_Shift\",0.0],PARAMETER[\"Direction\",1.0],UNIT[\"Meter\",1.0]],"
    "VTMETHOD[\"VERTCON\"],PARAMETER[\"Dataset_vertconw.94\",0.0]]",
    "HVCOORDSYS[\"UTM_33_NAVD_1988\"," + kUtm33 + "]," + kVertcsNavd88 + "]",
    kVertcsEllipsoidal,
    "GEOXYZCS[\"ECEF\"," HX_GCS_WGS84 ",UNIT[\"Meter\",1.0],AUTHORITY[\"EPSG\",4978]]",
    "ADJHCS[\"Local_Grid\"," + kUtm33 +
        "],HTMETHOD[\"Affine_Parametric\"],ARRAY[\"Coefficients\",6,1.0,0.0,0.0,0.0,1.0,0.0],"
        "UNIT[\"Meter\",1.0],DISPNAME[\"Ortsgitter\"]]",
};

std::string text_of(void *object) {
  char buffer[4 * QV_WKT_DEFAULT_SIZE];
  if (qv_object_to_string_len(object, QV_WKT_AUTHORITY_HERE | QV_WKT_DISPNAME_HERE, sizeof buffer,
                              buffer) != 0)
    return "(not written)";
  return buffer;
}

TEST(CloneMemory, EveryFailedAllocationGivesNullAndFreesTheCopyOnly) {
  ASSERT_TRUE(QvMemoryCount::install());
  for (const std::string &text : kTexts) {
    void *source = qv_object_from_string(text.c_str());
    ASSERT_NE(source, nullptr) << text;
    const std::string written = text_of(source);
    qv_object_del(qv_object_clone(source));  // whatever a first clone makes once
    const long long base = QvMemoryCount::live();
    int failures = 0;
    void *copy = nullptr;
    for (int nth = 1; !copy; ++nth) {
      QvMemoryCount::failNth(nth);
      copy = qv_object_clone(source);
      QvMemoryCount::failNth(0);
      if (copy) break;
      ++failures;
      ASSERT_EQ(QvMemoryCount::live(), base) << "allocation " << nth << " of " << text;
      ASSERT_EQ(text_of(source), written) << "allocation " << nth;
    }
    // Each owned child is a block of its own, and each block can fail.
    EXPECT_GT(failures, 3) << text;
    EXPECT_EQ(QvMemoryCount::live(), base + failures) << text;
    EXPECT_EQ(qv_object_eq(copy, source), 1) << text;
    qv_object_del(source);
    EXPECT_EQ(text_of(copy), written);
    qv_object_del(copy);
  }
}

}  // namespace
