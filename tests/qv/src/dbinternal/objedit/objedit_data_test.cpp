// Data records of the simple kinds: checks with their messages, what is
// stored, and writers that read back to the same rows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "objedit_capture.hpp"
#include "qv/src/dbinternal/db_objedit/objedit_data.h"
#include "qv_object.h"

namespace {

using namespace qv::objedit;

struct Loaded {
  int status;
  qv_err err;
  DataRow row;
};

Loaded load(uint32_t kind, const char *line) {
  Loaded r{};
  Fields fields;
  EXPECT_TRUE(split_fields(fields, line, kind));
  const Place place("dir/x.txt", 3);
  r.status = kind_row(kind)->load(&r.row, kind, &fields, &place, &r.err);
  return r;
}

std::string save(const DataRow &row, uint32_t kind, uint32_t options) {
  return objedit_capture([&](FILE *f) { return kind_row(kind)->save(f, &row, kind, options); });
}

TEST(ObjeditData, ChecksOfEveryReadableKind) {
  struct Case {
    uint32_t kind;
    const char *line;
    int code;  // 0: accepted
  } const cases[] = {
      {QV_TYPE_SPHEROID, "SPHEROID, 7004, S, 6378137, 298.257223563", 0},
      {QV_TYPE_SPHEROID, "7004, S, 6378137, 0.5", 112},
      {QV_TYPE_SPHEROID, "7004, S, 6378137, 0", 0},
      {QV_TYPE_SPHEROID, "7004, S, 0, 300", 111},
      {QV_TYPE_SPHEROID, "7004, S, 12abc, 300", 111},
      {QV_TYPE_SPHEROID, "7004, S, 1e999, 300", 111},
      {QV_TYPE_SPHEROID, "4326, S, 6378137, 300", 101},
      {QV_TYPE_ANGUNIT, "9105, Grad, 0.015707963267948967", 0},
      {QV_TYPE_ANGUNIT, "9105, Grad, 0.0157, a, b", 103},
      {QV_TYPE_ANGUNIT, "9105, Grad, 0.0157, \"a, b\", c, d", 0},
      {QV_TYPE_ANGUNIT, "9105, Grad, -1", 113},
      {QV_TYPE_PRIMEM, "8902, P, 180", 0},
      {QV_TYPE_PRIMEM, "8902, P, -180.5", 114},
      {QV_TYPE_DATUM, "6322, D, 7030", 0},
      {QV_TYPE_DATUM, "6322, D, 6326", 214},
      {QV_TYPE_VDATUM, "VDATUM, 5101, V", 0},
      {QV_TYPE_GEOGCS, "4230, \"Mine\", 6326, 8901, 9122", 0},
      {QV_TYPE_GEOGCS, "coordsys, 4230, Mine, 6326, 8901, 9001", 124},
      {QV_TYPE_GEOGCS, "4230, Mine, 7030, 8901, 9122", 206},
      {QV_TYPE_GEOGCS, "4230, Mine, 6326, 7030, 9122", 213},
  };
  for (const Case &c : cases) {
    const Loaded r = load(c.kind, c.line);
    EXPECT_EQ(r.status, c.code ? -1 : 0) << c.line;
    EXPECT_EQ(r.err.code, c.code) << c.line;
    if (c.code) {
      EXPECT_STREQ(r.err.function, "x.txt: 3") << c.line;
    }
  }
}

TEST(ObjeditData, FlatteningStoredAsFAndWrittenBackAsInverse) {
  Loaded r = load(QV_TYPE_SPHEROID, "7004, S, 6378137, 298.257223563");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.row.data.spheroid.flattening, 1 / 298.257223563);
  EXPECT_EQ(save(r.row, QV_TYPE_SPHEROID, 0), "SPHEROID, 7004, \"S\", 6378137.0, 298.257223563\n");
  r = load(QV_TYPE_SPHEROID, "7004, S, 6378137, 0");
  EXPECT_EQ(r.row.data.spheroid.flattening, 0);
  EXPECT_EQ(save(r.row, QV_TYPE_SPHEROID, 4), "7004, \"S\", 6378137.0, 0.0\n");
}

TEST(ObjeditData, EveryOptionSetReadsBackToTheSameRow) {
  const struct {
    uint32_t kind;
    const char *line;
  } records[] = {
      {QV_TYPE_GEOGCS, "4230, \"My, GCS\", 6326, 8901, 9122"},
      {QV_TYPE_DATUM, "6322, D, 7030"},
      {QV_TYPE_VDATUM, "5101, V"},
      {QV_TYPE_ANGUNIT, "9105, Grad, 0.01570796326794897, \"Gr, ad\", Grads, \"g,r\""},
      {QV_TYPE_PRIMEM, "8902, P, -17.666666666666668"},
      {QV_TYPE_SPHEROID, "7004, S, 6378388, 297"},
      {QV_TYPE_SPHEROID, "7004, Flat, 6378388, 2.5e28"},
  };
  for (const auto &rec : records) {
    const Loaded first = load(rec.kind, rec.line);
    ASSERT_EQ(first.status, 0) << rec.line << " " << first.err.message;
    for (uint32_t options = 0; options < 8; ++options) {
      std::string text = save(first.row, rec.kind, options);
      FILE *f = ::fmemopen(text.data(), text.size(), "r");
      LineReader reader(f);
      char line[kLineSize];
      ASSERT_EQ(reader.next(line), LineStatus::kLine) << text;
      std::fclose(f);
      const Loaded again = load(rec.kind, line);
      EXPECT_EQ(again.status, 0) << text;
      EXPECT_EQ(std::memcmp(&again.row, &first.row, sizeof first.row), 0) << text;
    }
  }
}

}  // namespace
