// Projected systems as PROJ's WKT1 texts write the forms the library
// expresses with another projection or other values (south-orientated
// transverse Mercator, polar stereographic by its false origin, the Belgian
// Lambert): read in the units the texts give, they project EPSG's worked
// examples (Guidance Note 7-2) and PROJ's coordinates; written, they read
// back as the same system; a form missing a value it needs is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "qv_err.h"
#include "qv_generic.h"
#include "qv_geogcs.h"
#include "qv_point_drivers.h"
#include "qv_projcs.h"
#include "qv_units.h"
#include "qv_wkt.h"

namespace {

constexpr double kDegree = 0.017453292519943295;

struct Deleter {
  void operator()(void *o) const { qv_object_del(o); }
};
using Obj = std::unique_ptr<void, Deleter>;

std::string replaced(std::string text, const std::string &from, const std::string &to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// As projinfo -o WKT1_ESRI writes EPSG 2053, 31300 and 2985.
const std::string kLo29 =
    "PROJCS[\"Hartebeesthoek94_Lo29\",GEOGCS[\"GCS_Hartebeesthoek_1994\",DATUM[\"D_Hartebeesthoek_"
    "1994\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT["
    "\"Degree\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator_South_Orientated\"],"
    "PARAMETER[\"latitude_of_origin\",0.0],PARAMETER[\"central_meridian\",29.0],PARAMETER["
    "\"scale_factor\",1.0],PARAMETER[\"false_easting\",0.0],PARAMETER[\"false_northing\",0.0],"
    "UNIT[\"Meter\",1.0]]";
const std::string kBelge72 =
    "PROJCS[\"BD72_Belge_Lambert_72\",GEOGCS[\"GCS_Belge_1972\",DATUM[\"D_Belge_1972\",SPHEROID["
    "\"International_1924\",6378388.0,297.0]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\","
    "0.0174532925199433]],PROJECTION[\"Lambert_Conformal_Conic_2SP_Belgium\"],PARAMETER["
    "\"latitude_of_origin\",90.0],PARAMETER[\"central_meridian\",4.35693972222222],PARAMETER["
    "\"standard_parallel_1\",49.8333333333333],PARAMETER[\"standard_parallel_2\",51.1666666666667],"
    "PARAMETER[\"false_easting\",150000.01256],PARAMETER[\"false_northing\",5400088.4378],UNIT["
    "\"Meter\",1.0]]";
const std::string kTerreAdelie =
    "PROJCS[\"Petrels_1972_Terre_Adelie_Polar_Stereographic\",GEOGCS[\"GCS_Petrels_1972\",DATUM["
    "\"D_Petrels_1972\",SPHEROID[\"International_1924\",6378388.0,297.0]],PRIMEM[\"Greenwich\",0.0],"
    "UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Polar_Stereographic_(variant_C)\"],"
    "PARAMETER[\"Latitude of standard parallel\",-67.0],PARAMETER[\"Longitude of origin\",140.0],"
    "PARAMETER[\"Easting at false origin\",300000.0],PARAMETER[\"Northing at false origin\","
    "200000.0],UNIT[\"Meter\",1.0]]";

// The Belgian system with its angles in grads.
std::string belge72_in_grads() {
  std::string t = replaced(kBelge72, "UNIT[\"Degree\",0.0174532925199433]",
                           "UNIT[\"Grad\",0.01570796326794897]");
  t = replaced(t, "\"latitude_of_origin\",90.0", "\"latitude_of_origin\",100.0");
  t = replaced(t, "4.35693972222222", "4.841044135802467");
  t = replaced(t, "49.8333333333333", "55.37037037037034");
  return replaced(t, "51.1666666666667", "56.85185185185189");
}

// Terre Adelie with its lengths in US survey feet.
std::string terre_adelie_in_feet() {
  std::string t = replaced(kTerreAdelie, "UNIT[\"Meter\",1.0]]", "UNIT[\"Foot_US\",0.3048006096012192]]");
  t = replaced(t, "\"Easting at false origin\",300000.0", "\"Easting at false origin\",984250.0");
  return replaced(t, "\"Northing at false origin\",200000.0",
                  "\"Northing at false origin\",656166.6666666667");
}

// Terre Adelie mirrored about the equator: a north polar system by its
// false origin, whose northings from the false origin are the southern
// one's turned.
std::string terre_adelie_north() {
  return replaced(kTerreAdelie, "\"Latitude of standard parallel\",-67.0",
                  "\"Latitude of standard parallel\",67.0");
}

const double kTerreAdelieLon = 140 + 4 / 60.0 + 17.040 / 3600;
const double kTerreAdelieLat = 66 + 36 / 60.0 + 18.820 / 3600;

struct Case {
  const char *what;
  std::string text;
  double lon, lat;  // degrees
  double x, y;      // metres
  double tolerance;
};

TEST(ProjectionForms, PeerFormsProjectTheWorkedExamplesInTheirOwnUnits) {
  const Case cases[] = {
      // PROJ 9: cs2cs EPSG:4148 EPSG:2053 (westing, southing).
      {"south-orientated", kLo29, 28 + 16 / 60.0 + 57.479 / 3600, -(25 + 43 / 60.0 + 55.302 / 3600),
       71984.4793, 2847342.7348, 1e-3},
      // An absent scale is 1, in a grid that still counts west and south.
      {"south-orientated, no scale", replaced(kLo29, "PARAMETER[\"scale_factor\",1.0],", ""),
       28 + 16 / 60.0 + 57.479 / 3600, -(25 + 43 / 60.0 + 55.302 / 3600), 71984.4793, 2847342.7348,
       1e-3},
      // EPSG's examples, to their last digit.
      {"Belgian Lambert", kBelge72, 5 + 48 / 60.0 + 26.533 / 3600, 50 + 40 / 60.0 + 46.461 / 3600,
       251763.20, 153034.13, 0.005},
      {"Belgian Lambert in grads", belge72_in_grads(), 5 + 48 / 60.0 + 26.533 / 3600,
       50 + 40 / 60.0 + 46.461 / 3600, 251763.20, 153034.13, 0.005},
      {"polar by false origin", kTerreAdelie, kTerreAdelieLon, -kTerreAdelieLat, 303169.52, 244055.72,
       0.005},
      {"polar by false origin in feet", terre_adelie_in_feet(), kTerreAdelieLon, -kTerreAdelieLat,
       303169.52, 244055.72, 0.005},
      {"polar by false origin, north", terre_adelie_north(), kTerreAdelieLon, kTerreAdelieLat,
       303169.52, 200000 - (244055.72 - 200000), 0.005},
      // The false origin itself.
      {"false origin, north", terre_adelie_north(), 140, 67, 300000, 200000, 1e-6},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    qv_err err{};
    Obj pcs(qv_object_from_string_by_type_errext(QV_TYPE_PROJCS, c.text.c_str(), &err));
    ASSERT_TRUE(pcs) << err.code << " " << err.message;
    auto *p = static_cast<qv_projcs *>(pcs.get());
    const double angular = qv_angunit_factor(qv_geogcs_unit(qv_projcs_geogcs(p)));
    const double linear = qv_linunit_factor(qv_projcs_unit(p));
    double xy[1][2] = {{c.lon * kDegree / angular, c.lat * kDegree / angular}};
    ASSERT_EQ(qv_geog_to_proj(pcs.get(), 1, xy), 1);
    EXPECT_NEAR(xy[0][0] * linear, c.x, c.tolerance);
    EXPECT_NEAR(xy[0][1] * linear, c.y, c.tolerance);

    // Written, the system is the library's form and reads back the same.
    char text[4096];
    ASSERT_EQ(qv_object_to_string_len(pcs.get(), 0, sizeof text, text), 0);
    EXPECT_EQ(std::string(text).find("PROJECTION[\"Transverse_Mercator_South"), std::string::npos);
    EXPECT_EQ(std::string(text).find("variant_C"), std::string::npos) << text;
    EXPECT_EQ(std::string(text).find("Belgium"), std::string::npos) << text;
    Obj again(qv_object_from_string_by_type(QV_TYPE_PROJCS, text));
    EXPECT_EQ(qv_object_eq(again.get(), pcs.get()), 1) << text;
  }
}

TEST(ProjectionForms, XmlNamesTheFormsToo) {
  Obj from_text(qv_object_from_string_by_type(QV_TYPE_PROJCS, kLo29.c_str()));
  ASSERT_TRUE(from_text);
  char xml[8192];
  ASSERT_EQ(qv_object_to_string_len(from_text.get(), QV_WKT_XML, sizeof xml, xml), 0);
  std::string peer = replaced(xml, "<PROJECTION name=\"Transverse_Mercator\"/>",
                              "<PROJECTION name=\"Transverse_Mercator_South_Orientated\"/>");
  peer = replaced(peer, "value=\"-1.0\"", "value=\"1.0\"");
  Obj from_xml(qv_object_from_string_by_type(QV_TYPE_PROJCS, peer.c_str()));
  ASSERT_TRUE(from_xml) << peer;
  EXPECT_EQ(qv_object_eq(from_xml.get(), from_text.get()), 1) << peer;
}

TEST(ProjectionForms, AFormWithoutTheValuesItNeedsIsRefused) {
  struct Refusal {
    std::string text;
    const char *message;
  };
  const Refusal refusals[] = {
      {replaced(kBelge72, "PARAMETER[\"standard_parallel_2\",51.1666666666667],", ""),
       "Missing parameter: Standard_Parallel_2"},
      {replaced(kTerreAdelie, "PARAMETER[\"Latitude of standard parallel\",-67.0],", ""),
       "Missing parameter: Standard_Parallel_1"},
  };
  for (const Refusal &r : refusals) {
    qv_err err{};
    EXPECT_EQ(qv_object_from_string_by_type_errext(QV_TYPE_PROJCS, r.text.c_str(), &err), nullptr);
    EXPECT_EQ(err.code, 347);
    EXPECT_EQ(err.severity, QV_SEV_ERROR);
    EXPECT_STREQ(err.message, r.message);
  }
}

}  // namespace
