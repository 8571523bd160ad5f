// Allocation failures while an object-edit database opens: each one is
// reported as "No memory", the database opens (or refuses to, when its own
// state cannot be had) and stays usable, and closing it leaks nothing.
#include <gtest/gtest.h>

#include "objedit_db.hpp"
#include "qv_factory.h"
#include "qv_memory_count.hpp"
#include "qv_object.h"
#include "qv_report_log.h"

namespace {

using namespace objedit_test;
using hxtest::QvMemoryCount;

TEST(ObjeditMemory, EveryFailedAllocationDuringOpenIsReportedAndCostsNothing) {
  ASSERT_TRUE(QvMemoryCount::install());
  qv_factory_init(nullptr, 1);
  { Db warm(fixture("records")); }  // one-time set-up of the factory happens here
  const long long live = QvMemoryCount::live();
  const long long before = QvMemoryCount::allocations();
  { Db counted(fixture("records")); }
  const long long needed = QvMemoryCount::allocations() - before;
  ASSERT_GT(needed, 3);
  ASSERT_EQ(QvMemoryCount::live(), live);

  for (long long n = 1; n <= needed; ++n) {
    qv_report_log log;
    QvMemoryCount::failNth(n);
    Db db(fixture("records"));
    QvMemoryCount::failNth(0);
    // The record keeps the first error (a bad line of the fixture); the
    // failed allocation is among the reports.
    bool reported = false;
    for (const qv_report &r : log.reports()) reported |= r.code == QV_ERR_NO_MEMORY;
    EXPECT_TRUE(reported) << "allocation " << n;
    if (db.opened == 0) {
      // Whatever was read is there and answers.
      const int32_t rows = db.count(QV_TYPE_GEOGCS);
      EXPECT_LE(rows, 4);
      qv_database_rec rec{};
      for (int32_t i = 0; i < rows; ++i)
        EXPECT_EQ(db.v->index(&db.h, QV_TYPE_GEOGCS, 1, i, &rec), 0);
    }
    db.close();
    EXPECT_EQ(QvMemoryCount::live(), live) << "allocation " << n;
  }
}

}  // namespace
