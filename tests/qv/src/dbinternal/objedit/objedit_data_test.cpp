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

// Feeds single text records through the field splitter and the loader of a kind, and rows back
// through the writer of that kind, with no database or directory involved. Both helpers find their
// routine through kind_row(kind), so the kind given by a test selects the code it exercises. One
// test pins the code, place and severity of refusals, one the conversion of the flattening, and
// one sends rows through text and back. A Loaded keeps status, error and row together, and its row
// starts zeroed because the trip is judged by comparing bytes.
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

// The options go to the writer unchanged. With 0 the line opens with the kind's word, as in
// "SPHEROID, 7004, ...", and with 4 it opens with the code. objedit_capture also expects the
// writer to return 0.
std::string save(const DataRow &row, uint32_t kind, uint32_t options) {
  return objedit_capture([&](FILE *f) { return kind_row(kind)->save(f, &row, kind, options); });
}

// Neighbouring lines mostly differ in one field, which ties a code to its cause. For angular
// units, 0.0157 followed by a, b has two names and gives 103, while "a, b", c, d has three, since
// a comma inside quotes does not split. A linear unit with three names but no code after them
// gives 103 as well. For spheroids 0.5 is refused with 112, as its reciprocal would be a
// flattening of 2, yet 0 is accepted.
TEST(ObjeditData, ChecksOfEveryReadableKind) {
  struct Case {
    // Selects both the splitting rules and the loader. The kind's own word at the start of the
    // line is optional, so a line reads the same with or without it.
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
      {QV_TYPE_GEOGCS, "4230, Mine, 6326, 8901, 7030", 211},
      // Kinds with a unit among parameter pairs.
      {QV_TYPE_PROJCS, "202001, P, 4326, 43006, 100001, 500000, 9001, 100003, 0.9996", 0},
      {QV_TYPE_PROJCS, "PROJCS, 202001, P, 4326, QV_PRJ_TRANSVERSE_MERCATOR, QV_U_METER", 0},
      {QV_TYPE_PROJCS, "202001, P, 4326, 43006, 9001, 9002", 130},
      {QV_TYPE_PROJCS, "202001, P, 4326, 43006, 9001, 9102", 124},
      {QV_TYPE_PROJCS, "202001, P, 4326, 43006, 100001, 5", 121},
      {QV_TYPE_PROJCS, "202001, P, 4326, 43006, 9001, 100001", 116},
      {QV_TYPE_PROJCS, "202001, P, 4326, 43006, 9001, 100001, 5x", 116},
      {QV_TYPE_PROJCS, "202001, P, 4326, 43006, 9001, 100099, 5", 218},
      {QV_TYPE_PROJCS, "202001, P, 4326, 43006, 9001, 100040, 5", 110},
      {QV_TYPE_PROJCS, "202001, P, 4326, 43006, 9001, 100010, 5, 100011, 6", 107},
      {QV_TYPE_PROJCS, "202001, P, 6326, 43006, 9001", 203},
      {QV_TYPE_PROJCS, "202001, P, 4326, 43499, 9001", 217},
      {QV_TYPE_PROJCS, "202001, P, 4326, 43006", 103},
      {QV_TYPE_VERTCS, "205601, V, 5101, 9001, 100006, 0, 100007, 1", 0},
      {QV_TYPE_VERTCS, "205601, V, 5101, 9001, 100006, 0", 119},
      {QV_TYPE_VERTCS, "205601, V, 5101, 9001, 100007, 1", 120},
      {QV_TYPE_VERTCS, "205601, V, 5101, 9001, 100006, 0, 100007, 1, 100007, 1", 107},
      {QV_TYPE_VERTCS, "205601, V, 5101, 9001, 100006, 0, 100007, 1, 100001, 1", 110},
      {QV_TYPE_VERTCS, "205601, V, 7030, 9001, 100006, 0, 100007, 1", 208},
      {QV_TYPE_VERTCS, "205601, V, 5101, 100006, 0, 100007, 1", 121},
      {QV_TYPE_GEOGTRAN, "208001, T, 4230, 4326, 9603, 100040, -87, 100041, -98", 0},
      {QV_TYPE_GEOGTRAN, "208001, T, 4230, 4326, 9603, 100047, \"grid, one\"", 0},
      {QV_TYPE_GEOGTRAN, "208001, T, 4230, 4326, 9603, 100040, -87, 100041", 109},
      {QV_TYPE_GEOGTRAN, "208001, T, 4230, 4326, 9603, 100040, -87, 100040, 1", 128},
      {QV_TYPE_GEOGTRAN, "208001, T, 4230, 4326, 9603, 100001, 1", 110},
      {QV_TYPE_GEOGTRAN, "208001, T, 4230, 6326, 9603", 203},
      {QV_TYPE_GEOGTRAN, "208001, T, 4230, 4326, 9699", 215},
      {QV_TYPE_VERTTRAN, "210001, T, 4326, 205601, 205602, 129616, 100060, 1.5", 0},
      {QV_TYPE_VERTTRAN, "210001, T, 0, 205601, 205602, 129665, 100047, g.gtx", 123},
      {QV_TYPE_VERTTRAN, "210001, T, 202001, 205601, 205602, 129665", 115},
      {QV_TYPE_VERTTRAN, "210001, T, 6326, 205601, 205602, 129616", 219},
      {QV_TYPE_VERTTRAN, "210001, T, 4326, 6326, 205602, 129616", 220},
      {QV_TYPE_VERTTRAN, "210001, T, 4326, 205601, 6326, 129616", 221},
      {QV_TYPE_VERTTRAN, "210001, T, 4326, 205601, 205602, 129999", 222},
      {QV_TYPE_VERTTRAN, "210001, T, 4326, 205601, 205602, 129616, 100060", 109},
      // Simple kinds with optional and reference codes.
      {QV_TYPE_GEOXYZCS, "GEOXYZCS, 4326, X, 4326, 9001", 101},  // no geoxyzcs code range
      {QV_TYPE_HVCOORDSYS, "207401, H, 4326, 205601", 0},
      {QV_TYPE_HVCOORDSYS, "207401, H, 0, 205601", 0},
      {QV_TYPE_HVCOORDSYS, "207401, H, 0, 0", 122},
      {QV_TYPE_HVCOORDSYS, "207401, H, 6326, 0", 219},
      {QV_TYPE_HVCOORDSYS, "207401, H, 4326, 4326", 0},  // EPSG codes serve both kinds
      {QV_TYPE_HVCOORDSYS, "207401, H, 4326, 7030", 205},
      {QV_TYPE_LINUNIT, "209001, L, 0.3", 0},
      {QV_TYPE_LINUNIT, "209001, L, 0.3, a, b, c, 209401", 0},
      {QV_TYPE_LINUNIT, "209001, L, 0.3, a, b, c, 9001", 124},
      {QV_TYPE_LINUNIT, "209001, L, 0.3, a, b, c", 103},
      {QV_TYPE_AREAUNIT, "209401, A, 0.09, a, b, c, 209001", 0},
      {QV_TYPE_AREAUNIT, "209401, A, 0, a, b, c, 0", 113},
      // Records about other objects.
      {QV_TYPE_METADATA, "4326, geogcs, World, -180, -90, 180, 90, 0, 0.0174532925199433, 2, 1262", 0},
      {QV_TYPE_METADATA, "4326, banana, World, -180, -90, 180, 90, 0, 1, 2, 1262", 104},
      {QV_TYPE_METADATA, "6326, geogcs, World, -180, -90, 180, 90, 0, 1, 2, 1262", 101},
      {QV_TYPE_METADATA, "4326, geogcs, World, -180, -90, 180, 90, 0, 1, 2, 12.5", 116},
      {QV_TYPE_METADATA, "4326, geogcs, World, west, -90, 180, 90, 0, 1, 2, 1", 116},
      {QV_TYPE_AREAINFO, "4326, geogcs, \"WGS 84\", \"World/Global\"", 0},
      {QV_TYPE_AREAINFO, "6326, datum, D, F", 115},
      {QV_TYPE_AREAINFO, "6326, projcs, D, F", 101},
  };
  // Each case gets a fresh Loaded, so no error carries over from the line before. The checks are
  // EXPECT with the line as message, so one bad case names itself and the others still run.
  for (const Case &c : cases) {
    const Loaded r = load(c.kind, c.line);
    // The status is -1 for warnings as well as errors; only the severity checked below tells the
    // two apart.
    EXPECT_EQ(r.status, c.code ? -1 : 0) << c.line;
    EXPECT_EQ(r.err.code, c.code) << c.line;
    if (c.code) {
      // The place was built from "dir/x.txt" and 3, so the error carries the bare file name and
      // the line, without the directory.
      EXPECT_STREQ(r.err.function, "x.txt: 3") << c.line;
      // A vertcs without one of its two parameters is dropped with a warning.
      EXPECT_EQ(r.err.severity, c.code == 119 || c.code == 120 ? QV_SEV_WARNING : QV_SEV_ERROR)
          << c.line;
    }
  }
}

// Files hold the inverse flattening and rows hold the flattening itself, so both directions
// convert.
TEST(ObjeditData, FlatteningStoredAsFAndWrittenBackAsInverse) {
  Loaded r = load(QV_TYPE_SPHEROID, "7004, S, 6378137, 298.257223563");
  ASSERT_EQ(r.status, 0);
  // Exact equality is meant: the loader has to do this same single division, with no rounding of
  // its own.
  EXPECT_EQ(r.row.data.spheroid.flattening, 1 / 298.257223563);
  // The reciprocal of a reciprocal can miss the first number in its last bits, so this pins that
  // the writer still prints 298.257223563. The semi-major axis gains a decimal point, 6378137.0.
  EXPECT_EQ(save(r.row, QV_TYPE_SPHEROID, 0), "SPHEROID, 7004, \"S\", 6378137.0, 298.257223563\n");
  r = load(QV_TYPE_SPHEROID, "7004, S, 6378137, 0");
  // Zero has no reciprocal, so it stands for itself in the row and comes out again as 0.0, not as
  // an infinity.
  EXPECT_EQ(r.row.data.spheroid.flattening, 0);
  EXPECT_EQ(save(r.row, QV_TYPE_SPHEROID, 4), "7004, \"S\", 6378137.0, 0.0\n");
}

// The records are picked to strain the writer: commas inside quoted texts, a unit standing between
// parameter pairs, an optional tail present or left out, a longitude needing all of its 17 digits,
// and an inverse flattening of 2.5e28, whose stored value is about 4e-29.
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
      {QV_TYPE_PROJCS, "202001, \"P, Q\", 4326, 43006, 100001, 500000, 9001, 100003, 0.9996"},
      {QV_TYPE_VERTCS, "205601, V, 5101, 100007, -1, 9001, 100006, 12.25"},
      {QV_TYPE_GEOGTRAN, "208001, T, 4230, 4326, 9603, 100040, -87, 100047, \"grid, one\""},
      {QV_TYPE_VERTTRAN, "210001, T, 4326, 205601, 205602, 129665, 100047, g.gtx"},
      {QV_TYPE_HVCOORDSYS, "207401, H, 0, 205601"},
      {QV_TYPE_LINUNIT, "209001, L, 0.3048, \"f, t\", feet, ft, 209401"},
      {QV_TYPE_AREAUNIT, "209401, A, 0.09290304"},
      {QV_TYPE_METADATA, "4326, geogcs, \"W, orld\", -180, -90, 180, 90, 0, 0.0174532925199433, 2, 1262"},
      {QV_TYPE_AREAINFO, "202001, projcs, \"Zone, 1\", \"Europe/Custom\""},
  };
  for (const auto &rec : records) {
    // Loaded once per record and used as the reference for all option sets. The ASSERT below ends
    // the test, since a row that never loaded gives nothing to compare.
    const Loaded first = load(rec.kind, rec.line);
    ASSERT_EQ(first.status, 0) << rec.line << " " << first.err.message;
    // Runs through the eight combinations of three option bits, 0 to 7.
    for (uint32_t options = 0; options < 8; ++options) {
      // Not const, because fmemopen takes a writable buffer even for reading. The string must also
      // outlive the stream, which reads straight from its memory.
      std::string text = save(first.row, rec.kind, options);
      FILE *f = ::fmemopen(text.data(), text.size(), "r");
      LineReader reader(f);
      char line[kLineSize];
      // Reading with LineReader instead of passing the text to load() puts the written line
      // through the line rules of a real file too.
      ASSERT_EQ(reader.next(line), LineStatus::kLine) << text;
      std::fclose(f);
      const Loaded again = load(rec.kind, line);
      EXPECT_EQ(again.status, 0) << text;
      // Compares every byte of the row, so a double that differs in its last bit or text left
      // behind a terminator fails, even where a field by field check would print the same value.
      EXPECT_EQ(std::memcmp(&again.row, &first.row, sizeof first.row), 0) << text;
    }
  }
}

}  // namespace
