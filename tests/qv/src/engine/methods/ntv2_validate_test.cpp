// Checks of NTv2 grid geometry and nesting on written files, with the
// report compared character by character.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "grid_files.hpp"
#include "qv_ntv2.h"

namespace fs = std::filesystem;
using hxtest::Ntv2File;
using hxtest::Ntv2Sub;

namespace {

using handle = hxtest::Ntv2Handle;

// A sub-grid in degrees (the file's unit here, so the numbers stay exact).
Ntv2Sub sub(const char *name, const char *parent, double s, double n, double w, double e,
            double inc = 1, double lon_inc = 0) {
  // Only the geometry is filled in here; a case that needs another field, such as count, sets it
  // on the returned value.
  Ntv2Sub g;
  g.name = name;
  g.parent = parent;
  // NTv2 counts longitude positive to the west, so the east-positive arguments change sign: w = 0,
  // e = 4 gives e_long = -4 and w_long = 0. The report shows them east-positive again.
  g.s_lat = s, g.n_lat = n, g.e_long = -e, g.w_long = -w;
  g.lat_inc = inc;
  // A lon_inc of 0 means "same as inc", so inc = 0 makes both increments zero. The "order and
  // count" report case relies on that.
  g.lon_inc = lon_inc ? lon_inc : inc;
  return g;
}

// Each case goes through a real file: read() writes the sub-grids, opens the file and loads its
// headers, then validate() runs the checks on the handle.
class Ntv2Validate : public ::testing::Test {
 protected:
  // Runs even after a failed ASSERT, so the file does not outlive the test. The path is empty if
  // read() was never called.
  void TearDown() override {
    if (!path_.empty()) fs::remove(path_);
  }
  handle read(std::vector<Ntv2Sub> subs) {
    Ntv2File f;
    // Must agree with the unit sub() uses, since the report cases expect the numbers back as
    // given, for example 4.5.
    f.gs_type = "DEGREES";
    f.subs = std::move(subs);
    // The process id keeps test processes running side by side apart. Within one test each case
    // overwrites the same file, the previous handle having gone out of scope by then.
    path_ = (fs::temp_directory_path() / ("ntv2_validate_" + std::to_string(getpid()))).string();
    EXPECT_TRUE(hxtest::write_file(path_, f.bytes()));
    handle h(qv_ntv2_open(path_.c_str(), 0));
    EXPECT_NE(h, nullptr);
    // ASSERT cannot be used in a function that returns a value, so a failed open is guarded with
    // -1 here and callers assert on the handle themselves.
    EXPECT_EQ(h ? qv_ntv2_hdrs_read(h.get(), 0) : -1, 0);
    return h;
  }
  // The code, with the report in text.
  int validate(const qv_ntv2 *h, std::string &text) {
    char *buffer = nullptr;
    size_t size = 0;
    FILE *stream = open_memstream(&buffer, &size);
    const int code = qv_ntv2_validate(h, stream);
    // open_memstream sets buffer and size reliably only after a flush or close, so the close must
    // precede the copy. The buffer is then ours to free.
    std::fclose(stream);
    text.assign(buffer, size);
    std::free(buffer);
    EXPECT_EQ(qv_ntv2_validate(h, nullptr), code);  // no stream, same answer
    return code;
  }

  // Set by read(), removed by TearDown(), and also expected as the first line of the report.
  std::string path_;
};

TEST_F(Ntv2Validate, CodesOfTheLastFindingInCheckingOrder) {
  // Rows 0..4 and columns 8..12 at increment 1 make 5 * 5 = 25 nodes, so a count of 24 is one
  // short.
  Ntv2Sub short_count = sub("B", "NONE", 0, 4, 8, 12);
  short_count.count = 24;
  struct Case {
    const char *what;
    std::vector<Ntv2Sub> subs;
    // When several findings occur, the last one decides. A child at latitudes 0.5..1.5 under a
    // parent with increment 1 has both edges off the lines, and LAT_MAX, checked after LAT_MIN,
    // gives the code.
    int code;
  } cases[] = {
      {"ranges whole within 2^-48", {sub("A", "NONE", 0, 0.3, 0, 0.7, 0.1)}, 0},
      {"top levels sharing an edge",
       {sub("A", "NONE", 0, 4, 0, 4), sub("B", "NONE", 0, 4, 4, 8)},
       0},
      {"top levels overlapping by one cell",
       {sub("A", "NONE", 0, 4, 0, 4), sub("B", "NONE", 0, 4, 3, 8)},
       QV_NTV2_E_TOP_OVERLAP},
      {"latitude range half a cell off", {sub("A", "NONE", 0, 4.5, 0, 4)}, QV_NTV2_W_LAT_RANGE},
      {"longitude range half a cell off", {sub("A", "NONE", 0, 4, 0, 4.5)}, QV_NTV2_W_LON_RANGE},
      {"record finding hides overlaps",
       {sub("A", "NONE", 0, 4.5, 0, 4), sub("B", "NONE", 0, 4, 3, 8)},
       QV_NTV2_W_LAT_RANGE},
      {"101 then 206", {sub("A", "NONE", 4, 4, 0, 4), short_count}, QV_NTV2_E_NODE_COUNT},
      {"child inside on grid lines",
       {sub("P", "NONE", 0, 4, 0, 4), sub("C", "P", 1, 2, 1, 3, 0.5)},
       0},
      {"child below",
       {sub("P", "NONE", 0, 4, 0, 4), sub("C", "P", -1, 2, 1, 3)},
       QV_NTV2_W_SUB_LAT_MIN},
      {"child above",
       {sub("P", "NONE", 0, 4, 0, 4), sub("C", "P", 1, 5, 1, 3)},
       QV_NTV2_W_SUB_LAT_MAX},
      {"child east",
       {sub("P", "NONE", 0, 4, 0, 4), sub("C", "P", 1, 2, 1, 5)},
       QV_NTV2_W_SUB_LON_MAX},
      {"child west",
       {sub("P", "NONE", 0, 4, 0, 4), sub("C", "P", 1, 2, -1, 3)},
       QV_NTV2_W_SUB_LON_MIN},
      {"child off the grid lines",
       {sub("P", "NONE", 0, 4, 0, 4), sub("C", "P", 0.5, 1.5, 1, 3, 0.5)},
       QV_NTV2_W_SUB_LAT_MAX},
      {"child increment no fraction",
       {sub("P", "NONE", 0, 4, 0, 4), sub("C", "P", 1, 2, 1, 3, 0.5, 0.4)},
       QV_NTV2_W_SUB_LON_INC},
      {"children overlapping",
       {sub("P", "NONE", 0, 4, 0, 4), sub("C", "P", 1, 2, 1, 3), sub("D", "P", 1, 3, 2, 3)},
       QV_NTV2_E_SUB_OVERLAP},
      {"grandchild not checked",
       {sub("P", "NONE", 0, 4, 0, 4), sub("C", "P", 1, 2, 1, 3), sub("G", "C", 0, 9, -5, 9)},
       0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    handle h = read(c.subs);
    ASSERT_NE(h, nullptr);
    std::string text;
    EXPECT_EQ(validate(h.get(), text), c.code);
    // A report is written exactly when the code is nonzero.
    EXPECT_EQ(text.empty(), c.code == 0) << text;
  }
}

TEST_F(Ntv2Validate, ReportLinesAreVerbatim) {
  struct Case {
    const char *what;
    std::vector<Ntv2Sub> subs;
    // Compared whole, uneven spacing included. Numbers carry 17 significant digits, hence
    // 0.40000000000000002. For increments, 1 / 0.4 = 2.5 rounds to 3 cells, and 3 * 0.4 =
    // 1.2000000000000002 is not 1. Maximum edges count cells down from the parent's maximum: 4 -
    // 2.2 = 1.8 rounds to 2, so the edge should be 4 - 2 = 2. An edge outside the parent shows 0
    // cells.
    const char *lines;  // after the "path:" line
  } cases[] = {
      {"latitude range",
       {sub("A", "NONE", 0, 4.5, 0, 4)},
       "  record   0: LAT range not a multiple of LAT_INC\n"
       "    LAT_MIN     = 0\n    LAT_MAX     = 4.5\n    range       = 4.5\n"
       "    LAT_INC     = 1\n    n           = 5\n    t           = 5\n\n"},
      {"order and count",
       {sub("A", "NONE", 0, 4, 0, 4), sub("B", "NONE", 1, 1, 8, 12, 0)},
       "  record   1: LAT_INC <= 0\n    LAT_INC     = 0\n\n"
       "  record   1: LAT_MIN >= LAT_MAX\n    LAT_MIN     = 1\n    LAT_MAX     = 1\n\n"
       "  record   1: LON_INC <= 0\n    LON_INC     = 0\n\n"
       "  record   1: GS_COUNT <= 0\n    num         = 0\n\n"
       "  record   1: LON range not a multiple of LON_INC\n"
       "    LON_MIN     = 8\n    LON_MAX     = 12\n    range       = 4\n"
       "    LON_INC     = 0\n    n           = 2147483647\n    t           = 8\n\n"
       "  record   1: NROWS * NCOLS != COUNT\n"
       "    nrows       = -2147483648\n    ncols       = -2147483648\n    num         = 0\n\n"},
      {"top-level overlap",
       {sub("A", "NONE", 0, 4, 0, 4), sub("B", "NONE", 0, 4, 3, 8)},
       "  record 0: record   1: parent overlap\n\n"},
      {"child below its parent and off its lines",
       {sub("P", "NONE", 0, 4, 0, 4), sub("C", "P", -0.5, 2, 1, 3, 0.5)},
       "  record   1: parent   0: subfile LAT_MIN < parent LAT_MIN\n"
       "    sub lat_min = -0.5\n    par lat_min = 0\n\n"
       "  record   1: parent   0: subfile LAT_MIN not on parent grid line\n"
       "    par LAT_MIN = 0\n    par LAT_INC = 1\n    num cells   = 0\n"
       "    sub LAT_MIN = -0.5\n    should be   = 0\n\n"},
      {"child increments and east edge",
       {sub("P", "NONE", 0, 4, 0, 4), sub("C", "P", 1, 2.2, 1, 2.2, 0.4)},
       "  record   1 : parent   0: subfile LAT_INC not a multiple of parent LAT_INC\n"
       "    sub lat_inc = 0.40000000000000002\n    par lat_inc = 1\n    num cells   = 3\n"
       "    should be   = 1.2000000000000002\n\n"
       "  record   1: parent   0: subfile LAT_MAX not on parent grid line\n"
       "    par LAT_MAX = 4\n    par LAT_INC = 1\n    num cells   = 2\n"
       "    sub LAT_MAX = 2.2000000000000002\n    should be   = 2\n\n"
       "  record   1: parent   0: subfile LON_INC not a multiple of parent LON_INC\n"
       "    sub lon_inc = 0.40000000000000002\n    num cells   = 3\n    par lon_inc = 1\n"
       "    should be   = 1.2000000000000002\n\n"
       "  record   1: parent   0: subfile LON_MAX not on parent grid line\n"
       "    par LON_MAX = 4\n    par LON_INC = 1\n    num cells   = 2\n"
       "    sub LON_MAX = 2.2000000000000002\n    should be   = 2\n\n"},
      {"child west and east",
       {sub("P", "NONE", 0, 4, 0, 4), sub("C", "P", 1, 2, -1, 5)},
       "  record   1: parent   0: subfile LON_MIN < parent LON_MIN\n"
       "    par lon_min = 0\n    sub lon_min = -1\n\n"
       "  record   1: parent   0: subfile LON_MIN not on parent grid line\n"
       "    par LON_MIN = 0\n    par LON_INC = 1\n    num cells   = 0\n"
       "    sub LON_MIN = -1\n    should be   = 0\n\n"
       "  record   1: parent   0: subfile LON_MAX > parent LON_MAX\n"
       "    par lon_max = 4\n    sub lon_max = 5\n\n"
       "  record   1: parent   0: subfile LON_MAX not on parent grid line\n"
       "    par LON_MAX = 4\n    par LON_INC = 1\n    num cells   = 0\n"
       "    sub LON_MAX = 5\n    should be   = 4\n\n"},
      {"children overlap",
       {sub("P", "NONE", 0, 4, 0, 4), sub("C", "P", 1, 2, 1, 3), sub("D", "P", 1, 3, 2, 3)},
       "  record 1: record   2: subfile overlap\n\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    handle h = read(c.subs);
    ASSERT_NE(h, nullptr);
    std::string text;
    // The code is left to the previous test; only the text matters here.
    validate(h.get(), text);
    EXPECT_EQ(text, path_ + ":\n" + c.lines);
  }
}

TEST_F(Ntv2Validate, OneChildAgainstItsParentAndOverlapEdges) {
  handle h =
      read({sub("P", "NONE", 0, 4, 0, 4), sub("C", "P", 1, 2, 4, 5), sub("D", "NONE", 0, 4, 4, 8)});
  ASSERT_NE(h, nullptr);
  // Records are expected in written order: P, C, D. The pointer belongs to the handle, so h must
  // stay alive while r is used.
  const qv_ntv2_rec *r = h->records;
  // Nothing found hands the code back; a finding replaces it.
  EXPECT_EQ(qv_ntv2_validate_subfile(h.get(), &r[0], &r[0], nullptr, 117), 117);
  // C spans longitudes 4..5 while P ends at 4, so the incoming 117 is replaced.
  EXPECT_EQ(qv_ntv2_validate_subfile(h.get(), &r[0], &r[1], nullptr, 117), QV_NTV2_W_SUB_LON_MAX);
  // The path line stands only before the first finding of a run.
  char *buffer = nullptr;
  size_t size = 0;
  FILE *stream = open_memstream(&buffer, &size);
  // The nonzero incoming code, 103, stands for an earlier finding, so the path line must not
  // appear again.
  qv_ntv2_validate_subfile(h.get(), &r[0], &r[1], stream, 103);
  std::fclose(stream);
  const std::string text(buffer, size);
  std::free(buffer);
  EXPECT_EQ(text.find(path_), std::string::npos) << text;
  EXPECT_EQ(qv_ntv2_overlap(&r[0], &r[2]), 0);  // a shared edge
  // C at 4..5 lies within D at 4..8, and the answer must not depend on the argument order.
  EXPECT_EQ(qv_ntv2_overlap(&r[1], &r[2]), 1);
  EXPECT_EQ(qv_ntv2_overlap(&r[2], &r[1]), 1);
  // A null record overlaps nothing, and a null handle yields no finding.
  EXPECT_EQ(qv_ntv2_overlap(nullptr, &r[1]), 0);
  EXPECT_EQ(qv_ntv2_validate(nullptr, nullptr), 0);
}

}  // namespace
