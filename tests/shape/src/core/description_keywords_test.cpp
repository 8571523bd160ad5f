// A keyword inside a quoted name of a description text is part of the name:
// it adds no system to the reference and none to the description written back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hx_shape.h"
#include "hxs_coordref.h"
#include "qv_report_log.h"
#include "server/sql3/oracle/mox_globals.h"
#include "tests/qv/src/engine/kinds/kinds_test_support.h"

namespace {

TEST(CoordRefDescription, KeywordsInQuotedNamesAddNoSystem) {
  qv_report_log quiet;
  const std::string vertical_name = "GEOGCS[\"VERTCS[x,VDATUM[y],UNIT[Meter,1.0]]\",DATUM[\"D_WGS_1984\","
                                    "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],"
                                    "UNIT[\"Degree\",0.0174532925199433]]";
  struct Case {
    std::string text;
    uint32_t horizontal;
    bool vertical;
  };
  const Case cases[] = {
      {vertical_name, QV_TYPE_GEOGCS, false},
      // "PROJCS[" in the vertical system's name leaves the horizontal one geographic.
      {std::string(HX_GCS_WGS84) + ",VERTCS[\"PROJCS[p]\",VDATUM[\"v\"],PARAMETER[\"Vertical_Shift\",0.0],"
                                   "PARAMETER[\"Direction\",1.0],UNIT[\"Meter\",1.0]]",
       QV_TYPE_GEOGCS, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    HxCoordRef ref;
    MoxActivateCoordRef(&ref);
    ASSERT_EQ(HxCoordRefSetByDescription(&ref, c.text.c_str()), 0);
    EXPECT_EQ(qv_coordsys_type(ref.coordsys), c.horizontal);
    EXPECT_EQ(ref.vertcs != nullptr, c.vertical);
    char text[HX_COORDREF_DESCRIPTION_SIZE];
    ASSERT_EQ(HxCoordRefGetDescription(&ref, text), 0);
    // What is written back reads back to the same systems.
    HxCoordRef again;
    MoxActivateCoordRef(&again);
    ASSERT_EQ(HxCoordRefSetByDescription(&again, text), 0);
    EXPECT_EQ(qv_coordsys_eq(ref.coordsys, again.coordsys), 1) << text;
    EXPECT_EQ(again.vertcs != nullptr, c.vertical) << text;
    if (!c.vertical) {
      EXPECT_EQ(std::strstr(text, "],VERTCS["), nullptr) << text;
    }
    HxsCoordRefReset(&again);
    HxsCoordRefReset(&ref);
  }
}

}  // namespace
