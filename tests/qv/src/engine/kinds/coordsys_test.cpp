// The coordinate-system facade over geographic and projected CSs.
#include <gtest/gtest.h>

#include <string>

#include "kinds_test_support.h"
#include "qv_err.h"

// Exercises the calls that take a geographic or a projected system through one pointer type. Texts
// go in through the string readers, which pick the kind from the leading keyword, and the object
// that comes back is then queried, cloned, compared and written. The same object is also reached
// through the projected system's own calls to show that both views share one state. Objects of
// another kind and NULL must give neutral defaults, and written texts must read back equal.
TEST(Coordsys, ReadsEitherKindByTheText) {
  coordsys_ptr g(qv_coordsys_from_string(HX_GCS_WGS84));
  coordsys_ptr p(qv_coordsys_from_string((std::string("4326: ") + kUtm31).c_str()));
  ASSERT_TRUE(g && p);
  EXPECT_EQ(qv_coordsys_type(g.get()), QV_TYPE_GEOGCS);
  EXPECT_EQ(qv_coordsys_type(p.get()), QV_TYPE_PROJCS);
  EXPECT_EQ(qv_coordsys_p(g.get()), 1);
  EXPECT_EQ(qv_coordsys_p(p.get()), 1);

  qv_err err{};
  // A vertical system has a valid text but neither accepted keyword, so the reader gives NULL with
  // 466, the code for a keyword that is not found.
  EXPECT_FALSE(qv_coordsys_from_string_errext(kVertcsNavd88, &err));
  EXPECT_EQ(err.code, 466);
  // A name holding the keyword leaves a geographic CS geographic.
  std::string g_named = HX_GCS_WGS84;
  // The 12 characters of GCS_WGS_1984 are swapped inside the quotes, so the text still starts with
  // GEOGCS and PROJCS[ occurs only within the name.
  g_named.replace(g_named.find("GCS_WGS_1984"), 12, "PROJCS[x]");
  coordsys_ptr named(qv_coordsys_from_string_errext(g_named.c_str(), &err));
  EXPECT_EQ(qv_coordsys_type(named.get()), QV_TYPE_GEOGCS) << err.message;
  EXPECT_FALSE(qv_coordsys_from_string_errext("   ", &err));
  EXPECT_EQ(err.code, 456);
  EXPECT_STREQ(err.function, "qv_coordsys_from_string_errext");
}

TEST(Coordsys, ForwardsToTheKind) {
  coordsys_ptr p(qv_coordsys_from_string(kUtm31));
  ASSERT_TRUE(p);
  // The cast works because the facade pointer is the projected object itself, not a wrapper around
  // it.
  auto *projcs = reinterpret_cast<qv_projcs *>(p.get());
  // This geographic system belongs to the projected one, so it is not put in an owning pointer;
  // deleting it here as well would free it twice.
  auto *geogcs = reinterpret_cast<qv_coordsys *>(qv_projcs_geogcs(projcs));
  EXPECT_EQ(qv_coordsys_eq(p.get(), p.get()), 1);
  EXPECT_EQ(qv_coordsys_eq(p.get(), geogcs), 0);
  EXPECT_EQ(qv_coordsys_eq(geogcs, geogcs), 1);
  char name[QV_NAME_SIZE];
  // The text's spelling is one of EPSG 32631's: the system takes its name.
  EXPECT_STREQ(qv_coordsys_name(p.get(), name), "WGS_84_UTM_zone_31N");
  EXPECT_STREQ(qv_projcs_orig_name(projcs, name), "WGS_1984_UTM_Zone_31N");
  EXPECT_STREQ(qv_coordsys_name(geogcs, name), "GCS_WGS_1984");
  // Set through the facade and read back below through both sets of calls, which must agree on
  // code and authority.
  qv_coordsys_code_set(p.get(), 32631, 0, "EPSG", nullptr);
  EXPECT_EQ(qv_coordsys_code(p.get()), 32631);
  EXPECT_EQ(qv_projcs_code(projcs), 32631);
  EXPECT_EQ(qv_coordsys_authority(p.get()), qv_projcs_authority(projcs));
  EXPECT_NE(qv_coordsys_authority(p.get()), nullptr);
  EXPECT_EQ(qv_coordsys_status_set(p.get(), QV_STATUS_USER), p.get());
  EXPECT_EQ(qv_coordsys_status(p.get()), QV_STATUS_USER);

  coordsys_ptr copy(qv_coordsys_clone(p.get()));
  ASSERT_TRUE(copy);
  EXPECT_EQ(qv_coordsys_type(copy.get()), QV_TYPE_PROJCS);
  EXPECT_EQ(qv_coordsys_eq(copy.get(), p.get()), 1);

  char text[QV_WKT_DEFAULT_SIZE];
  EXPECT_EQ(qv_coordsys_to_string_len(p.get(), 0, sizeof text, text), 0);
  // With flags 0 the authority set above stays out of the text, and the name is written in its
  // original spelling although qv_coordsys_name gives the other one.
  EXPECT_STREQ(text, kUtm31);
}

TEST(Coordsys, DefaultsForOtherObjects) {
  vertcs_ptr v(qv_vertcs_from_string(kVertcsNavd88));
  ASSERT_TRUE(v);
  auto *not_cs = reinterpret_cast<qv_coordsys *>(v.get());
  // NULL and a live vertical system must behave alike, so the kind is checked at run time before
  // any field is used.
  for (qv_coordsys *cs : {static_cast<qv_coordsys *>(nullptr), not_cs}) {
    EXPECT_EQ(qv_coordsys_p(cs), 0);
    EXPECT_EQ(qv_coordsys_type(cs), 0u);
    EXPECT_EQ(qv_coordsys_dbid(cs), -1);
    EXPECT_EQ(qv_coordsys_code(cs), -1);
    EXPECT_EQ(qv_coordsys_status(cs), 0);
    EXPECT_EQ(qv_coordsys_clone(cs), nullptr);
    EXPECT_EQ(qv_coordsys_authority(cs), nullptr);
    // An object that is not a coordinate system is not even equal to itself.
    EXPECT_EQ(qv_coordsys_eq(cs, cs), 0);
    char name[QV_NAME_SIZE] = "x";
    EXPECT_STREQ(qv_coordsys_name(cs, name), "");
    char text[16] = "x";
    // The buffers start with an x, so an empty result proves that the call cleared them.
    EXPECT_EQ(qv_coordsys_to_string_auth_len(cs, nullptr, 0, sizeof text, text), -1);
    EXPECT_EQ(text[0], 0);
    qv_char16 u[QV_NAME_SIZE] = {'x', 0};
    EXPECT_EQ(qv_coordsys_uname(cs, u)[0], 0);
    qv_coordsys_del(cs);  // a vertical CS is left alone
  }
  EXPECT_EQ(qv_vertcs_p(v.get()), 1);
  EXPECT_EQ(qv_coordsys_name(nullptr, nullptr), nullptr);
  EXPECT_EQ(qv_coordsys_to_string_auth_len(nullptr, nullptr, 0, 16, nullptr), -1);
}

TEST(Coordsys, ExampleTextsReadWriteAndReadBackEqual) {
  // The last entry is kUtm31 with an authority added: sizeof counts the closing NUL, so sizeof
  // minus 2 is the index of the final bracket, and the clause lands just inside it.
  const std::string texts[] = {
      HX_GCS_WGS84,
      HX_GCS_OSGB36,
      "GEOGCS[\"G\",DATUM[\"D\",SPHEROID[\"S\",10,20]],PRIMEM[\"P\",0],UNIT[\"U\",0.5]]",
      "GEOGCS[\"GCS_Carthage\",DATUM[\"D_Carthage\",SPHEROID[\"Clarke_1880_IGN\",6378249.2,293."
      "4660212936269]],"
      "PRIMEM[\"Greenwich\",0.0],UNIT[\"Grad\",0.01570796326794897]]",
      kUtm31,
      kBritishNationalGrid,
      projcs_wkt("lcc", "Lambert_Conformal_Conic",
                 parameter("False_Easting", 0) + "," + parameter("False_Northing", 0) + "," +
                     parameter("Central_Meridian", 0) + "," + parameter("Latitude_Of_Origin", 45)),
      std::string(kUtm31).insert(sizeof kUtm31 - 2, ",AUTHORITY[\"EPSG\",32631]"),
  };
  for (const std::string &text : texts) {
    coordsys_ptr cs(qv_coordsys_from_string(text.c_str()));
    ASSERT_TRUE(cs) << text;
    // Each way of writing must lose nothing that equality looks at, so each output is read again
    // and compared with the first object.
    for (int flags : {0, QV_WKT_AUTHORITY_ALL, QV_WKT_EXPAND_TABS}) {
      char written[QV_WKT_DEFAULT_SIZE];
      ASSERT_EQ(qv_coordsys_to_string_len(cs.get(), flags, sizeof written, written), 0) << text;
      coordsys_ptr again(qv_coordsys_from_string(written));
      ASSERT_TRUE(again) << written;
      EXPECT_EQ(qv_coordsys_eq(cs.get(), again.get()), 1) << text << "\n" << written;
    }
  }
}
