// Every allocation of a load and of a conversion failed in turn: each
// failure gives NULL (or -1) with a reason, never a partial object or text,
// and leaves no block behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qv_generic.h"
#include "qv_memory_count.hpp"
#include "qv_xml.h"

namespace {

using hxtest::QvMemoryCount;

constexpr const char *kProjcs =
    "PROJCS[\"WGS_1984_UTM_Zone_31N\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\","
    "6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433],"
    "METADATA[\"World\",-180.0,-90.0,180.0,90.0,0.0,0.0174532925199433,12.5,1262],AUTHORITY[\"EPSG\",4326]],"
    "PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],"
    "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",3.0],PARAMETER[\"Scale_Factor\","
    "0.9996],PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0],DISPNAME[\"UTM 31\"],"
    "AUTHORITY[\"EPSG\",32631]]";

// Fails the first allocation, then the second, and so on, until a run succeeds because it makes
// fewer allocations than nth. If a write made 15, runs 1 to 15 would fail and run 16 would end the
// loop with write_failures at 15.
TEST(XmlMemory, EveryFailedAllocationIsReportedAndFreed) {
  ASSERT_TRUE(QvMemoryCount::install());
  void *object = qv_object_from_string(kProjcs);
  ASSERT_TRUE(object);
  const int flags = 0x22 | 0x40 | 0x100;
  // The buffer is allocated once, before the baseline, so it never shows up as a difference in the
  // live count.
  std::vector<char> text(8192);
  ASSERT_EQ(qv_xml_object_to_buf(object, nullptr, flags, static_cast<int>(text.size()), text.data()), 0);
  const std::string full(text.data());
  // Warm up: whatever is made once per process is made now.
  qv_err err{};
  void *warm = qv_xml_buf_to_object(0, full.c_str(), 0, &err);
  ASSERT_TRUE(warm) << err.message;
  qv_object_del(warm);
  // Taken while object is still held and after warm is deleted, so every later run must come back
  // to exactly this number.
  const long long base = QvMemoryCount::live();

  int write_failures = 0;
  for (int nth = 1;; ++nth) {
    QvMemoryCount::failNth(nth);
    int r = qv_xml_object_to_buf(object, nullptr, flags, static_cast<int>(text.size()), text.data());
    QvMemoryCount::failNth(0);
    ASSERT_EQ(QvMemoryCount::live(), base) << "write, allocation " << nth;
    if (r == 0) {
      EXPECT_EQ(full, text.data()) << "allocation " << nth;
      break;
    }
    EXPECT_EQ(r, -1) << "allocation " << nth;
    // Before the first failing run the buffer holds the full text, so an empty string shows that
    // the failed call cleared it.
    EXPECT_STREQ(text.data(), "");
    ++write_failures;
  }
  // Guards against a loop that ends early and so tests almost nothing.
  EXPECT_GT(write_failures, 10);

  int read_failures = 0;
  for (int nth = 1;; ++nth) {
    QvMemoryCount::failNth(nth);
    // Reset each time, or the severity left by the previous failure could satisfy the check below.
    err = qv_err{};
    void *back = qv_xml_buf_to_object(0, full.c_str(), 0, &err);
    QvMemoryCount::failNth(0);
    if (back) {
      EXPECT_EQ(qv_object_eq(back, object), 1);
      // The loaded object owns blocks of its own, so it must go before the count is compared.
      qv_object_del(back);
      ASSERT_EQ(QvMemoryCount::live(), base) << "read, allocation " << nth;
      break;
    }
    // Stops the test at once, because a leaked block would upset the comparison in each later run.
    ASSERT_EQ(QvMemoryCount::live(), base) << "read, allocation " << nth;
    EXPECT_EQ(err.severity, QV_SEV_ERROR) << "read, allocation " << nth;
    ++read_failures;
  }
  EXPECT_GT(read_failures, 10);
  qv_object_del(object);
}

}  // namespace
