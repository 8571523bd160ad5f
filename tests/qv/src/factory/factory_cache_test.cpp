// The factory's cache of the objects it built last: a code asked again is a
// copy the caller owns, equal to what a build gives; the memory kept does
// not grow with the codes asked; another database ends what it served; and
// a copy that cannot be made is reported like a build that fails.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "factory_seed_driver.h"
#include "qv_database.h"
#include "qv_factory.h"
#include "qv_generic.h"
#include "qv_memory_count.hpp"

namespace {

using qvtest::Obj;

std::string text_of(void *object) {
  std::string text(1 << 14, '\0');
  qv_object_to_string_auth_len(object, "", QV_WKT_AUTHORITY_ALL, static_cast<int>(text.size()),
                               text.data());
  return text.c_str();
}

std::vector<int32_t> projected_codes(size_t n) {
  std::vector<int32_t> out;
  qv_database_rec rec;
  const int32_t id = qv_database_id(0);
  for (int32_t i = 0; out.size() < n &&
                      qv_database_index(id, QV_TYPE_PROJCS, QV_DB_TABLE_DATA, i, &rec) == 0;
       ++i)
    out.push_back(rec.data.code);
  return out;
}

TEST(FactoryCache, ARepeatedCodeIsACopyEqualToItsBuild) {
  unsetenv("QVDATABASE");
  unsetenv("QVOBJEDITHOME");
  const struct {
    uint32_t type;
    int32_t code;
  } cases[] = {{QV_TYPE_GEOGCS, 4326}, {QV_TYPE_PROJCS, 32633}, {QV_TYPE_COORDSYS, 3857},
               {QV_TYPE_DATUM, 6326},  {QV_TYPE_SPHEROID, 7030}, {QV_TYPE_GEOGTRAN, 1188}};
  for (const auto &c : cases) {
    Obj first(qv_factory_by_type(c.type, c.code));
    ASSERT_TRUE(first) << c.code;
    for (int again = 0; again < 3; ++again) {
      Obj copy(qv_factory_by_type(c.type, c.code));
      ASSERT_TRUE(copy) << c.code;
      EXPECT_NE(copy.p, first.p);
      EXPECT_EQ(qv_object_eq(copy.p, first.p), 1) << c.code;
      EXPECT_EQ(qv_object_code(copy.p), c.code);
      EXPECT_EQ(qv_object_status(copy.p), qv_object_status(first.p));
      EXPECT_EQ(qv_object_dbid(copy.p), qv_object_dbid(first.p));
      EXPECT_EQ(text_of(copy.p), text_of(first.p)) << c.code;
    }
  }
}

// The last objects kept per kind: asking four times as many codes twice
// each keeps no more blocks than the kinds' slots hold.
TEST(FactoryCache, TheMemoryKeptDoesNotGrowWithTheCodesAsked) {
  using hxtest::QvMemoryCount;
  ASSERT_TRUE(QvMemoryCount::install());
  unsetenv("QVDATABASE");
  unsetenv("QVOBJEDITHOME");
  qv_factory_init(nullptr, 1);
  const std::vector<int32_t> codes = projected_codes(256);
  ASSERT_EQ(codes.size(), 256u);
  auto live_after = [&](size_t n) {
    for (size_t i = 0; i < n; ++i)
      for (int twice = 0; twice < 2; ++twice) qv_object_del(qv_factory_projcs(codes[i]));
    return QvMemoryCount::live();
  };
  const long long base = QvMemoryCount::live();
  const long long at64 = live_after(64);
  const long long at256 = live_after(256);
  std::printf("blocks kept: %lld after 64 codes, %lld after 256\n", at64 - base, at256 - base);
  EXPECT_GT(at64, base);  // something is kept
  // 192 more projected systems kept would be thousands of blocks; the
  // slots hold four of a kind, about 20 blocks each.
  EXPECT_LE(at256 - at64, 4 * 20);
}

// A database opened after the built-in one may define a code otherwise:
// what the built-in tables gave is no longer served.
TEST(FactoryCache, AnotherDatabaseEndsWhatTheBuiltInOneServed) {
  unsetenv("QVDATABASE");
  unsetenv("QVOBJEDITHOME");
  qvtest::SeedDriver::install();
  qv_database_rec spheroid = qvtest::seed_record("Seed_Spheroid", 7030);
  spheroid.data.spheroid.axis = 6378000.0;
  spheroid.data.spheroid.flattening = 1 / 300.0;
  qvtest::SeedDriver::content["mine"] = {qvtest::data_row(QV_TYPE_SPHEROID, spheroid)};
  for (int twice = 0; twice < 2; ++twice) qv_object_del(qv_factory_spheroid(7030));

  qv_database_desc desc{};
  std::strcpy(desc.kind, "seed");
  std::strcpy(desc.location, "mine");
  desc.tables = QV_DB_ALL_TABLES;
  const int32_t id = qv_database_open(&desc, nullptr);
  ASSERT_GT(id, 0);
  char name[QV_NAME_SIZE];
  Obj seeded(qv_factory_spheroid(7030));
  ASSERT_TRUE(seeded);
  EXPECT_STREQ(qv_object_name(seeded.p, name), "Seed_Spheroid");

  qv_database_close(id);
  Obj builtin(qv_factory_spheroid(7030));
  ASSERT_TRUE(builtin);
  EXPECT_STREQ(qv_object_name(builtin.p, name), "WGS_1984");
}

// Every allocation of a copy failing in turn: NULL, the report of memory
// that ran out, nothing leaked.
TEST(FactoryCache, ACopyThatCannotBeMadeIsReported) {
  using hxtest::QvMemoryCount;
  ASSERT_TRUE(QvMemoryCount::install());
  unsetenv("QVDATABASE");
  unsetenv("QVOBJEDITHOME");
  for (int twice = 0; twice < 2; ++twice) qv_object_del(qv_factory_projcs(32633));
  const long long live = QvMemoryCount::live();
  const long long before = QvMemoryCount::allocations();
  qv_object_del(qv_factory_projcs(32633));
  const long long total = QvMemoryCount::allocations() - before;
  ASSERT_GT(total, 3);
  for (long long nth = 1; nth <= total; ++nth) {
    SCOPED_TRACE(nth);
    QvMemoryCount::failNth(nth);
    qv_err err{};
    void *object = qv_factory_projcs_errext(32633, &err);
    QvMemoryCount::failNth(0);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(err.code, QV_ERR_NO_MEMORY) << err.message;
    EXPECT_EQ(QvMemoryCount::live(), live);
    qv_object_del(object);
  }
}

}  // namespace
