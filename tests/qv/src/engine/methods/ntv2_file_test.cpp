// The NTv2 reader on the published grids of proj-data and on written files
// of every layout, header fault and sub-grid tree.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "grid_files.hpp"
#include "qv/src/engine/methods/ntv2_internal.h"
#include "qv_datahome.h"
#include "qv_ntv2.h"

namespace fs = std::filesystem;
using hxtest::Ntv2File;
using hxtest::Ntv2Sub;

namespace {

using handle = hxtest::Ntv2Handle;

// Gives each test a directory named after the process id, so test processes running side by side
// do not overwrite each other's grids. It has an ntv2 folder because lookups through the data home
// search there.
class Ntv2Files : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("ntv2_test_" + std::to_string(getpid()));
    fs::create_directories(dir_ / "ntv2");
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string put(const std::string &name, const std::vector<unsigned char> &bytes) {
    const std::string path = (dir_ / name).string();
    // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and cannot stand
    // in a function that returns a string.
    EXPECT_TRUE(hxtest::write_file(path, bytes));
    return path;
  }
  // Opens by path and reads the headers; the code lands in code.
  handle read(const std::vector<unsigned char> &bytes, int &code, int keep = 1) {
    // Every call writes the same grid.gsb, so a test that holds two handles reads the first one's
    // nodes before it calls this again.
    handle h(qv_ntv2_open(put("grid.gsb", bytes).c_str(), 0));
    EXPECT_NE(h, nullptr);
    // A nonzero keep asks for the raw header copies in overview and subfiles, and for the
    // accuracies in a later data read; with 0 the accuracies stay NULL.
    code = h ? qv_ntv2_hdrs_read(h.get(), keep) : -1;
    return h;
  }

  fs::path dir_;
};

constexpr char kProjData[] = "/usr/share/proj";

struct RealGrid {
  const char *file, *name, *parent;
  double lat_min, lat_max, lon_min, lon_max, lat_inc, lon_inc;  // NaN: not checked
  int nrows, ncols, count;
};
const double kNo = NAN;
// Names carry their padding to 8 characters, as the records keep them. The counts follow from
// edges and increments: for the first grid (52 - 41) / 0.1 + 1 = 111 rows and (10 + 5.5) / 0.1 + 1
// = 156 columns, so 17316 nodes.
const RealGrid kRealGrids[] = {
    {"ntf_r93.gsb", "FRANCE  ", "NONE    ", 41, 52, -5.5, 10, 0.1, 0.1, 111, 156, 17316},
    {"BETA2007.gsb", "DHDN90  ", "NONE    ", 47, 55.3, 5.5, 15.6667, 0.1, 600 / 3600.0, 84, 62,
     5208},
    {"nzgd2kgrid0005.gsb", "NZNAT   ", "NONE    ", -48, -34, 166, 180, 0.1, 0.1, 141, 141, 19881},
    {"CHENYX06.gsb", "CHENyx06", "NONE    ", kNo, kNo, kNo, kNo, 30 / 3600.0, 30 / 3600.0, 313, 661,
     206893},
};

void expect_near(double expected, double actual, double tol, const char *what) {
  // A comparison with NaN is false, so EXPECT_NEAR would fail on each value marked as not checked.
  if (!std::isnan(expected)) {
    EXPECT_NEAR(actual, expected, tol) << what;
  }
}

// The first node as the file holds it: latitude then longitude shift.
void expect_first_node(const std::vector<unsigned char> &bytes, const qv_ntv2_rec &r) {
  // Copied byte by byte because the offset into the buffer promises no float alignment. The bytes
  // are taken in host order, so this suits only files whose handle has swapped 0.
  float lat, lon;
  std::memcpy(&lat, bytes.data() + r.data_offset, 4);
  std::memcpy(&lon, bytes.data() + r.data_offset + 4, 4);
  ASSERT_NE(r.shifts, nullptr);
  // The record turns the pair round: longitude shift at the even index, latitude shift at the odd
  // one.
  EXPECT_EQ(r.shifts[0], lon);
  EXPECT_EQ(r.shifts[1], lat);
}

TEST_F(Ntv2Files, PublishedGridsReadThroughTheDataHome) {
  qv_datahome_setdir(dir_.c_str());
  for (const RealGrid &g : kRealGrids) {
    SCOPED_TRACE(g.file);
    const auto bytes = hxtest::read_file(std::string(kProjData) + "/" + g.file);
    ASSERT_FALSE(bytes.empty()) << "proj-data is a test dependency";
    put(std::string("ntv2/") + g.file, bytes);
    // Looked up ignoring case, without extension, after "Dataset_".
    std::string name = std::string("Dataset_") + g.file;
    // Drops the four characters of ".gsb". With the next line "Dataset_BETA2007.gsb" becomes
    // "dataset_beta2007", yet the path found must still end in the file's own spelling,
    // BETA2007.gsb.
    name.resize(name.size() - 4);
    // The inner cast keeps a negative char away from tolower, whose behaviour is undefined for
    // such values.
    for (char &c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    handle h(qv_ntv2_open(name.c_str(), 1));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(fs::path(h->path).filename(), g.file);
    ASSERT_EQ(qv_ntv2_hdrs_read(h.get(), 1), 0);
    EXPECT_EQ(qv_ntv2_hdrs_read(h.get(), 1), 0);  // once
    EXPECT_EQ(h->num_files, 1);
    EXPECT_EQ(h->num_parents, 1);
    EXPECT_EQ(h->padded, 1);
    EXPECT_EQ(h->swapped, 0);
    EXPECT_EQ(h->to_seconds, 1.0);
    const qv_ntv2_rec &r = h->records[0];
    EXPECT_EQ(h->first_parent, &r);
    EXPECT_STREQ(r.name, g.name);
    EXPECT_STREQ(r.parent_name, g.parent);
    expect_near(g.lat_min, r.lat_min, 1e-9, "lat_min");
    expect_near(g.lat_max, r.lat_max, 1e-9, "lat_max");
    // Looser than for latitudes because the table rounds: 5.5 + 61 / 6 is 15.66667, about 3.3e-5
    // from the 15.6667 given for the second grid.
    expect_near(g.lon_min, r.lon_min, 1e-4, "lon_min");
    expect_near(g.lon_max, r.lon_max, 1e-4, "lon_max");
    expect_near(g.lat_inc, r.lat_inc, 1e-12, "lat_inc");
    expect_near(g.lon_inc, r.lon_inc, 1e-12, "lon_inc");
    EXPECT_EQ(r.nrows, g.nrows);
    EXPECT_EQ(r.ncols, g.ncols);
    EXPECT_EQ(r.count, g.count);
    EXPECT_EQ(std::memcmp(h->overview, "NUM_OREC", 8), 0);
    // Header records are 16 bytes, an 8-byte keyword and an 8-byte value, so this is the value of
    // the second record, the parent's name.
    EXPECT_EQ(std::memcmp(h->subfiles + 16 + 8, g.parent, 8), 0);
    EXPECT_EQ(qv_ntv2_validate(h.get(), nullptr), 0);
    // Conversion to seconds is asked for, but the factor is 1, so the shifts must still equal the
    // file's floats bit for bit.
    ASSERT_EQ(qv_ntv2_data_read(h.get(), 1), 0);
    expect_first_node(bytes, r);
    EXPECT_NE(r.accuracies, nullptr);
  }
}

TEST_F(Ntv2Files, OtherByteOrderAndLayoutReadToTheSameRecords) {
  for (const RealGrid &g : kRealGrids) {
    SCOPED_TRACE(g.file);
    const auto bytes = hxtest::read_file(std::string(kProjData) + "/" + g.file);
    ASSERT_FALSE(bytes.empty());
    int code;
    handle base = read(bytes, code);
    ASSERT_EQ(code, 0);
    // The nodes are loaded before the loop below writes grid.gsb again, so base no longer depends
    // on the file it was opened from.
    ASSERT_EQ(qv_ntv2_data_read(base.get(), 0), 0);
    const qv_ntv2_rec &a = base->records[0];
    for (bool big : {false, true})
      for (bool padded : {false, true}) {
        SCOPED_TRACE(testing::Message() << "big " << big << " padded " << padded);
        // The same grid is written in all four combinations of byte order and padding. The records
        // are then compared exactly, since neither choice alters a value.
        handle h = read(hxtest::ntv2_relayout(bytes, big, padded), code);
        ASSERT_EQ(code, 0);
        EXPECT_EQ(h->swapped, big ? 1 : 0);
        EXPECT_EQ(h->padded, padded ? 1 : 0);
        ASSERT_EQ(qv_ntv2_data_read(h.get(), 0), 0);
        const qv_ntv2_rec &b = h->records[0];
        EXPECT_STREQ(a.name, b.name);
        EXPECT_EQ(a.lat_min, b.lat_min);
        EXPECT_EQ(a.lon_max, b.lon_max);
        EXPECT_EQ(a.lon_inc, b.lon_inc);
        EXPECT_EQ(a.count, b.count);
        // Two 4-byte floats per node make 8 bytes for each.
        EXPECT_EQ(std::memcmp(a.shifts, b.shifts, 8 * size_t(a.count)), 0);
        EXPECT_EQ(std::memcmp(a.accuracies, b.accuracies, 8 * size_t(a.count)), 0);
        // The kept copies do not show the layout.
        EXPECT_EQ(std::memcmp(base->overview, h->overview, QV_NTV2_HEADER_SIZE), 0);
        EXPECT_EQ(std::memcmp(base->subfiles, h->subfiles, QV_NTV2_HEADER_SIZE), 0);
      }
  }
}

// The smallest useful grid: latitudes 0 to 2 and longitudes 0 to 3 by 1, hence 3 rows of 4 columns
// and 12 nodes. Tests change one field of it at a time, so a failure points to that field.
Ntv2File one_grid() {
  Ntv2File f;
  Ntv2Sub a;
  a.name = "A";
  a.n_lat = 2;
  // The file counts longitude positive west, so -3 is 3 degrees, minutes or whatever the unit is
  // to the east; the reader flips the sign.
  a.e_long = -3;
  f.subs.push_back(a);
  return f;
}

TEST_F(Ntv2Files, UnitsScaleRecordsAndConvertedShifts) {
  // Unit names match in any letter case, but punctuation counts: "SEC-ONDS" is refused, although a
  // dash and an underscore are interchangeable in sub-grid names.
  struct Case {
    const char *gs_type;
    int code;
    double to_degrees, to_seconds;
  } cases[] = {
      {"SECONDS", 0, 1 / 3600.0, 1},
      {"minutes", 0, 1 / 60.0, 60},
      {"Degrees", 0, 1, 3600},
      {"RADIANS", 0, 57.29577951308232, 206264.80624709636},
      {"FURLONGS", QV_NTV2_E_GS_TYPE, 0, 0},
      {"SEC-ONDS", QV_NTV2_E_GS_TYPE, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.gs_type);
    Ntv2File f = one_grid();
    f.gs_type = c.gs_type;
    int code;
    handle h = read(f.bytes(), code, 0);
    ASSERT_EQ(code, c.code);
    if (code) continue;
    EXPECT_EQ(h->to_degrees, c.to_degrees);
    EXPECT_EQ(h->to_seconds, c.to_seconds);
    const qv_ntv2_rec &r = h->records[0];
    EXPECT_EQ(r.lat_max, 2 * c.to_degrees);
    // The west edge is a negated zero. EXPECT_EQ holds 0.0 and -0.0 equal, so the sign of the zero
    // does not matter.
    EXPECT_EQ(r.lon_min, -0.0 * c.to_degrees);
    EXPECT_EQ(r.lon_max, 3 * c.to_degrees);  // positive east
    EXPECT_EQ(r.nrows, 3);
    EXPECT_EQ(r.ncols, 4);
    ASSERT_EQ(qv_ntv2_data_read(h.get(), 1), 0);
    EXPECT_EQ(h->converted, 1);
    EXPECT_EQ(r.accuracies, nullptr);
    // Node 5 holds latitude shift 5 and longitude shift -5 in file units.
    EXPECT_EQ(r.shifts[10], static_cast<float>(-5 * c.to_seconds));
    // Node 5 starts at index 2 * 5 = 10, longitude first. In minutes the pair is -300 and 300
    // after conversion.
    EXPECT_EQ(r.shifts[11], static_cast<float>(5 * c.to_seconds));
    // A second read starts again from the file: in minutes the value goes from 300 back to 5, not
    // on from the converted one.
    ASSERT_EQ(qv_ntv2_data_read(h.get(), 0), 0);  // repeatable, file units
    EXPECT_EQ(r.shifts[11], 5.0f);
  }
}

// Each case damages one header value or cuts the file short. A count has to agree with the file's
// real size: INT32_MAX sub-grids would need about 378 GB of headers. A missing or damaged END
// record is no error.
TEST_F(Ntv2Files, HeaderFaultsAndSizesBeyondTheFile) {
  struct Case {
    const char *what;
    void (*edit)(Ntv2File &);
    // Since 0 means the whole file, the "empty" case keeps 1 byte. The cut in mid nodes keeps two
    // 176-byte headers and 5 of the 12 nodes of 16 bytes.
    size_t cut;  // bytes kept; 0 all
    int code;
  } cases[] = {
      {"NUM_OREC", [](Ntv2File &f) { f.num_orec = 12; }, 0, QV_NTV2_E_NUM_OREC},
      {"NUM_OREC big", [](Ntv2File &f) { f.num_orec = 12, f.big_endian = true; }, 0,
       QV_NTV2_E_NUM_OREC},
      {"NUM_SREC", [](Ntv2File &f) { f.num_srec = 10; }, 0, QV_NTV2_E_NUM_SREC},
      {"NUM_FILE 0", [](Ntv2File &f) { f.num_file = 0; }, 0, QV_NTV2_E_NUM_FILE},
      {"NUM_FILE huge", [](Ntv2File &f) { f.num_file = INT32_MAX; }, 0, QV_NTV2_E_SIZES},
      {"NUM_FILE 3 of 1", [](Ntv2File &f) { f.num_file = 3; }, 0, QV_NTV2_E_SIZES},
      {"GS_COUNT -1", [](Ntv2File &f) { f.subs[0].count = -1, f.subs[0].nodes = 12; }, 0,
       QV_NTV2_E_SIZES},
      {"GS_COUNT huge", [](Ntv2File &f) { f.subs[0].count = INT32_MAX, f.subs[0].nodes = 12; }, 0,
       QV_NTV2_E_SIZES},
      {"cut in the overview", [](Ntv2File &) {}, 100, QV_NTV2_E_STREAM},
      {"cut mid nodes", [](Ntv2File &) {}, 176 * 2 + 16 * 5, QV_NTV2_E_SIZES},
      {"empty", [](Ntv2File &) {}, 1, QV_NTV2_E_STREAM},
      {"no END", [](Ntv2File &f) { f.end_record = false; }, 0, 0},
      {"damaged END", [](Ntv2File &f) { f.end_value = "\x01junk"; }, 0, 0},
      {"unpadded big", [](Ntv2File &f) { f.padded = false, f.big_endian = true; }, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Ntv2File f = one_grid();
    c.edit(f);
    auto bytes = f.bytes();
    if (c.cut) bytes.resize(c.cut);
    int code;
    handle h = read(bytes, code);
    EXPECT_EQ(code, c.code);
    // A failed header read leaves no sub-grids behind, so the data read that follows reports
    // missing headers instead of working on half-filled records.
    EXPECT_EQ(h->num_files, code ? 0 : 1);
    EXPECT_EQ(qv_ntv2_data_read(h.get(), 1), code ? QV_NTV2_E_NO_HEADERS : 0);
  }
  EXPECT_EQ(qv_ntv2_hdrs_read(nullptr, 0), QV_NTV2_E_NULL_HANDLE);
  EXPECT_EQ(qv_ntv2_data_read(nullptr, 0), QV_NTV2_E_NULL_HANDLE);
}

// Row and column counts come from edges and increments, not from GS_COUNT. A count that does not
// fit is held as INT32_MIN: the header read still returns 0, and the data read refuses it.
TEST_F(Ntv2Files, CountsTheRecordCannotHoldAreNotRead) {
  struct Case {
    const char *what;
    double lat_inc;
    // For the increment of -1 the sum is 2 / -1 + 1 = -1, which becomes 0 rows; that is a valid
    // grid without nodes, so its data read succeeds.
    int32_t nrows;
    int data_code;
  } cases[] = {
      {"NaN increment", NAN, INT32_MIN, QV_NTV2_E_NODE_COUNT},
      {"zero increment", 0, INT32_MIN, QV_NTV2_E_NODE_COUNT},
      {"tiny increment", 1e-300, INT32_MIN, QV_NTV2_E_NODE_COUNT},
      {"negative increment: no rows", -1, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Ntv2File f = one_grid();
    f.subs[0].lat_inc = c.lat_inc;
    // GS_COUNT is fixed at 12 so that it does not follow the odd increment, which stays the one
    // fault in the file.
    f.subs[0].count = 12;
    int code;
    handle h = read(f.bytes(), code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(h->records[0].nrows, c.nrows);
    EXPECT_EQ(qv_ntv2_data_read(h.get(), 1), c.data_code);
  }
  // More rows than GS_COUNT nodes would write past the arrays.
  Ntv2File f = one_grid();
  // The edges still give 3 * 4 = 12 nodes, twice what GS_COUNT declares.
  f.subs[0].count = 6;
  int code;
  handle h = read(f.bytes(), code);
  ASSERT_EQ(code, 0);
  EXPECT_EQ(qv_ntv2_data_read(h.get(), 1), QV_NTV2_E_NODE_COUNT);

  // Two billion rows of no columns hold no node: read at once, not row by
  // row (a fuzz input with such a header took half a minute).
  f = one_grid();
  // By steps of 1 this makes 2000000001 rows, still below the int32_t limit of 2147483647, so the
  // row count itself is valid.
  f.subs[0].n_lat = 2e9;
  f.subs[0].e_long = 2;  // east of west after the sign change: no columns
  f.subs[0].count = 0;
  h = read(f.bytes(), code);
  ASSERT_EQ(code, 0);
  EXPECT_EQ(h->records[0].nrows, 2000000001);
  EXPECT_EQ(h->records[0].ncols, 0);
  EXPECT_EQ(qv_ntv2_data_read(h.get(), 1), 0);
  // Even a grid without nodes gets a shifts pointer, so NULL keeps meaning that no data was read.
  EXPECT_NE(h->records[0].shifts, nullptr);
}

TEST_F(Ntv2Files, NamesThatDoNotFitOrLeaveTheHomeAreRefused) {
  // A 255-character path that exists, and the same path with more after it:
  // cutting the longer one to fit would open the wrong file.
  std::string dir = dir_.string();
  while (dir.size() < 200) dir += "/d123456789";
  fs::create_directories(dir);
  std::string path = dir + "/";
  // The directory is a little over 200 characters, so this lengthens the path with a file name of
  // g's up to exactly 255.
  path.resize(255, 'g');
  // put() wants a name relative to dir_, hence the cut of that prefix and its slash.
  put(path.substr(dir_.string().size() + 1), one_grid().bytes());
  handle fits(qv_ntv2_open(path.c_str(), 0));
  EXPECT_NE(fits, nullptr);
  EXPECT_EQ(qv_ntv2_open((path + "x").c_str(), 0), nullptr);
  EXPECT_EQ(qv_ntv2_open(nullptr, 0), nullptr);

  // This grid lies one level above the ntv2 folder, where "../outside" would lead. NULL for that
  // name thus shows a refusal, not a missing file.
  put("outside.gsb", one_grid().bytes());
  put("ntv2/inside.gsb", one_grid().bytes());
  // Appending an empty component leaves a trailing slash, so the lookup is also tried with a home
  // that ends in one.
  qv_datahome_setdir((dir_ / "").c_str());
  const std::string absolute = (dir_ / "outside").string();
  for (const char *name :
       {"../outside", "Dataset_../outside", "ntv2/../outside", ".", absolute.c_str(), "", "inside/",
        "x\\..\\..\\outside", "insid*", "insid?"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(qv_ntv2_open(name, 1), nullptr);
  }
  // The counterpart to the refusals: the same home and file do open under a plain name, so the
  // NULLs above do not come from a broken setup. It also shows that "insid*" and "insid?" had a
  // file to match.
  handle inside(qv_ntv2_open("Dataset_INSIDE", 1));
  EXPECT_NE(inside, nullptr);
}

// Sub-grids of one degree cells in seconds, placed by degrees.
Ntv2Sub sub(const char *name, const char *parent, double s, double n, double w, double e,
            double inc = 3600) {
  Ntv2Sub g;
  g.name = name;
  g.parent = parent;
  // Edges become seconds, longitudes positive west: a box from 1 to 2 degrees both ways gives
  // s_lat 3600, n_lat 7200, e_long -7200 and w_long -3600.
  g.s_lat = s * 3600, g.n_lat = n * 3600, g.e_long = -e * 3600, g.w_long = -w * 3600;
  g.lat_inc = g.lon_inc = inc;
  return g;
}

// Parents are matched by name, ignoring case and taking dash and underscore as equal, so "b" names
// B itself. In the mutual case T is there to supply a top level; without it the result would be
// the missing top level, not the cycle.
TEST_F(Ntv2Files, SubGridTreesLinkOrFail) {
  struct Case {
    const char *what;
    std::vector<Ntv2Sub> subs;
    int code;
    // "1--10" reads: record 0 under 1, records 1 and 2 at the top, record 3 under 1, record 4
    // under 0. A child may come before its parent in the file.
    const char *tree;  // per record: parent index or '-' for the top level
  } cases[] = {
      {"blank parent is top level", {sub("A", "", 0, 4, 0, 4), sub("B", "A", 1, 2, 1, 2)}, 0, "-0"},
      {"case and dash", {sub("SUB-A", "NONE", 0, 4, 0, 4), sub("B", "sub_a", 1, 2, 1, 2)}, 0, "-0"},
      {"none in lower case", {sub("A", "none", 0, 4, 0, 4)}, 0, "-"},
      {"self",
       {sub("A", "NONE", 0, 4, 0, 4), sub("B", "b", 1, 2, 1, 2)},
       QV_NTV2_E_SELF_PARENT,
       ""},
      {"unknown",
       {sub("A", "NONE", 0, 4, 0, 4), sub("B", "C", 1, 2, 1, 2)},
       QV_NTV2_E_NO_PARENT,
       ""},
      {"no top level",
       {sub("A", "B", 0, 4, 0, 4), sub("B", "A", 1, 2, 1, 2)},
       QV_NTV2_E_NO_TOP,
       ""},
      {"mutual parents",
       {sub("T", "NONE", 0, 4, 0, 4), sub("A", "B", 0, 4, 0, 4), sub("B", "A", 1, 2, 1, 2)},
       QV_NTV2_E_CYCLE,
       ""},
      {"deep tree in file order",
       {sub("C1", "P", 1, 2, 1, 2), sub("P", "NONE", 0, 4, 0, 4), sub("Q", "NONE", 0, 4, 4, 8),
        sub("C2", "P", 2, 3, 2, 3), sub("G", "C1", 1, 2, 1, 2)},
       0,
       "1--10"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Ntv2File f;
    f.subs = c.subs;
    int code;
    handle h = read(f.bytes(), code);
    ASSERT_EQ(code, c.code);
    if (code) continue;
    int tops = 0;
    for (int i = 0; c.tree[i]; ++i) {
      const qv_ntv2_rec &r = h->records[i];
      if (c.tree[i] == '-') {
        ++tops;
        EXPECT_EQ(r.parent, nullptr);
      } else {
        // One digit per record, so a tree written this way can only name parents 0 to 9.
        EXPECT_EQ(r.parent, &h->records[c.tree[i] - '0']) << i;
      }
    }
    EXPECT_EQ(h->num_parents, tops);
  }

  // The blank parent is rewritten in the kept copy too.
  Ntv2File f;
  f.subs = {sub("A", "", 0, 4, 0, 4)};
  int code;
  handle h = read(f.bytes(), code);
  ASSERT_EQ(code, 0);
  EXPECT_STREQ(h->records[0].parent_name, "NONE    ");
  EXPECT_EQ(std::memcmp(h->subfiles + 16 + 8, "NONE    ", 8), 0);
}

// P and Q are at the top, C1 and C2 under P, and G under C1. The links must follow file order at
// each level even though C1 precedes its parent.
TEST_F(Ntv2Files, ChildrenChainInFileOrderAndAreCountedAfresh) {
  Ntv2File f;
  f.subs = {sub("C1", "P", 1, 2, 1, 2), sub("P", "NONE", 0, 4, 0, 4), sub("Q", "NONE", 0, 4, 4, 8),
            sub("C2", "P", 2, 3, 2, 3), sub("G", "C1", 1, 2, 1, 2)};
  int code;
  handle h = read(f.bytes(), code);
  ASSERT_EQ(code, 0);
  qv_ntv2_rec *r = h->records;
  EXPECT_EQ(h->first_parent, &r[1]);
  // Top-level grids have no parent to list them, so they hang together through next_sibling,
  // starting at first_parent.
  EXPECT_EQ(r[1].next_sibling, &r[2]);
  EXPECT_EQ(r[2].next_sibling, nullptr);
  EXPECT_EQ(r[1].first_child, &r[0]);
  EXPECT_EQ(r[0].next_sibling, &r[3]);
  EXPECT_EQ(r[3].next_sibling, nullptr);
  EXPECT_EQ(r[0].first_child, &r[4]);
  EXPECT_EQ(r[1].num_children, 2);
  EXPECT_EQ(r[0].num_children, 1);
  // A record dropped by trimming leaves its siblings linked and uncounted.
  r[0].active = 0;
  // G goes along with C1, so no active record is left under a dropped parent.
  r[4].active = 0;
  ASSERT_EQ(qv::ntv2::fix_ptrs(h.get()), 0);
  // P had 2 children before the relink. Counting has to start from zero, or C2 would be added to
  // the old number and give 3.
  EXPECT_EQ(r[1].num_children, 1);
  EXPECT_EQ(r[1].first_child, &r[3]);
}

}  // namespace
