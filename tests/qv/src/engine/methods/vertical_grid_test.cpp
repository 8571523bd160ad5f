// The vertical grid handle and file layer: the vertical grid file in both
// byte orders and row directions, cropping, writing back, the checks of a
// header against its file, the methods' load through the data home, and
// the header dump.
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "grid_files.hpp"
#include "qv_constants.h"
#include "qv_datahome.h"
#include "qv_generic.h"
#include "qv_parameter.h"
#include "qv_vectors.h"
#include "qv_vtm.h"
#include "vertical_grids.hpp"

namespace {

namespace fs = std::filesystem;
using hxtest::VerticalGrid;
using hxtest::VtdLayout;

// One degree in radians. It goes last in the extents below, as the unit their bounds are given in.
constexpr double kRad = 0.017453292519943295;
constexpr bool kHostBig = std::endian::native == std::endian::big;

using Handle = hxtest::VtmHandle;

// Puts grid files in a temporary data home and opens them as vertical grid files; the data home
// also receives the copies written back.
class VerticalGridTest : public ::testing::Test {
 protected:
  std::string put(const std::string &name, const std::vector<unsigned char> &bytes) {
    const std::string path = home_.put(name, bytes);
    EXPECT_FALSE(path.empty());
    return path;
  }
  // Fills in the header alone, heights are not read yet. The grid is opened under the bare name
  // "grid.vtd", which is the path the header dump prints.
  Handle header(const std::vector<unsigned char> &bytes, int interpolation = 2) {
    FILE *f = std::fopen(put("grid.vtd", bytes).c_str(), "rb");
    EXPECT_NE(f, nullptr);
    Handle h(qv_vtm_vtgridfile_hdr_open("grid.vtd", f));
    EXPECT_NE(h, nullptr);
    EXPECT_EQ(qv_vtm_vtgridfile_hdr_from_file(h.get(), interpolation, 0), 0);
    return h;
  }
  // Compares the grid in memory with the part of g that starts at row0, col0, so cropped grids can
  // be checked against their source. It stops at the first wrong node.
  static void expect_nodes(const qv_vtm_hdr *h, const VerticalGrid &g, int32_t row0, int32_t col0) {
    for (int32_t r = 0; r < h->nrows; ++r)
      for (int32_t c = 0; c < h->ncols; ++c)
        ASSERT_EQ(h->values[r * h->ncols + c], g.at(r + row0, c + col0)) << r << ", " << c;
  }
  // Has to be declared before dir_, which is initialised from it.
  hxtest::TempDataHome home_{"vertical_grid", {"vertical/vtgridfiles"}};
  const fs::path &dir_ = home_.dir();
};

TEST_F(VerticalGridTest, ReadsEitherByteOrderAndRowDirectionAndWritesTheSameBytes) {
  // The default grid has 4 columns and 3 rows, one degree apart from (0, 0), hence the lon_max of
  // 3 below.
  const VerticalGrid g;
  const struct {
    bool big;
    int32_t lat_direction;
    double scale;
  } cases[] = {{false, 1, 1}, {true, 1, 1}, {false, 2, 1}, {true, 2, 1000}, {false, 1, 1000}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "big " << c.big << " lat_direction " << c.lat_direction
                                    << " scale " << c.scale);
    // The 7 and the 9 are the version and the kind, arbitrary values that must come through the
    // header unchanged.
    const auto bytes = hxtest::vtd_bytes(g, {c.big, c.lat_direction, c.scale, 1, 7, 9, "info"});
    Handle h = header(bytes);
    EXPECT_EQ(h->flip, c.big != kHostBig);
    EXPECT_EQ(h->ncols, 4);
    EXPECT_EQ(h->nrows, 3);
    EXPECT_EQ(h->lat_direction, c.lat_direction);
    EXPECT_EQ(h->version, 7);
    EXPECT_EQ(h->kind, 9);
    EXPECT_STREQ(h->info, "info");
    EXPECT_EQ(h->lon_max, 3);
    EXPECT_EQ(h->scale, c.scale);
    ASSERT_EQ(qv_vtm_std_read_data(h.get(), nullptr), 1);
    // Reading the heights into memory lets go of the file, which frees the slot for the output
    // stream below.
    EXPECT_EQ(h->file, nullptr);
    // The same nodes are expected for both row directions, since memory holds the southern row
    // first either way.
    expect_nodes(h.get(), g, 0, 0);

    const std::string out = (dir_ / "copy.vtd").string();
    h->file = std::fopen(out.c_str(), "wb");
    ASSERT_NE(h->file, nullptr);
    // The header goes first, as the heights follow it in the same stream.
    EXPECT_EQ(qv_vtm_vtgridfile_hdr_to_file(h.get()), 0);
    EXPECT_EQ(qv_vtm_std_write_data(h.get()), 0);
    std::fclose(h->file);
    h->file = nullptr;
    // The copy matches when order, row direction and scale are all applied again on writing; a
    // scale of 1000 missed here would leave heights a thousand times too small.
    EXPECT_EQ(hxtest::read_file(out), bytes);
  }
}

TEST_F(VerticalGridTest, ScaleDividesOnReadAndMultipliesOnWrite) {
  VerticalGrid g;
  g.ncols = g.nrows = 2;
  g.heights = {1.5f, 2, 3, 4};
  const auto bytes = hxtest::vtd_bytes(g, {false, 1, 1000});
  float stored;
  // The header takes 240 bytes and the rows run south to north, so the first float after it is the
  // height at row 0, column 0: 1.5 * 1000 = 1500.
  std::memcpy(&stored, bytes.data() + 240, 4);
  // The file was built little-endian, so a big-endian host has to turn the four bytes round before
  // comparing.
  if (kHostBig) std::reverse(reinterpret_cast<char *>(&stored), reinterpret_cast<char *>(&stored) + 4);
  EXPECT_EQ(stored, 1500.0f);
  Handle h = header(bytes);
  ASSERT_EQ(qv_vtm_std_read_data(h.get(), nullptr), 1);
  EXPECT_EQ(h->values[0], 1.5f);
}

TEST_F(VerticalGridTest, FileHeaderMagicAndOrderWord) {
  qv_vtm_file_hdr fh{};
  fh.magic = QV_VTM_MAGIC;
  EXPECT_EQ(qv_vtm_file_hdr_is_valid(&fh), 1);
  // Swaps the fields in place, as if the header came from a host of the other order.
  qv_vtm_file_hdr_flip(&fh);
  EXPECT_NE(fh.magic, QV_VTM_MAGIC);
  EXPECT_EQ(qv_vtm_file_hdr_is_valid(&fh), 1);  // matches only swapped
  fh.magic = 0x12345678;
  EXPECT_EQ(qv_vtm_file_hdr_is_valid(&fh), 0);
  EXPECT_EQ(qv_vtm_file_hdr_is_valid(nullptr), 0);
  // The order word holds 1 in the file's own order. Writing it as bytes fixes that order whatever
  // the host: a little-endian host reads little_one as 1 and big_one as 0x01000000.
  const unsigned char big_one[4] = {0, 0, 0, 1}, little_one[4] = {1, 0, 0, 0};
  std::memcpy(&fh.byte_order, big_one, 4);
  EXPECT_EQ(qv_vtm_file_hdr_needs_flipping(&fh), kHostBig ? 0 : 1);
  std::memcpy(&fh.byte_order, little_one, 4);
  EXPECT_EQ(qv_vtm_file_hdr_needs_flipping(&fh), kHostBig ? 1 : 0);
}

TEST_F(VerticalGridTest, CroppingKeepsWholeCellsAndDoesNotWrapLongitudes) {
  // This grid covers 0..10 by 0..5 degrees.
  VerticalGrid g;
  g.ncols = 11, g.nrows = 6;
  VerticalGrid world;
  world.ncols = 37, world.nrows = 19, world.lat_min = -90, world.lon_inc = world.lat_inc = 10;
  // The box grows outward to whole cells and is then cut at the grid's edges. 3.2..3.7 becomes
  // 3..4, two columns from column 3. On the world grid -5..5 becomes -10..10, three rows from row
  // (-10 + 90) / 10 = 8, while -10..10 in longitude keeps just 0 and 10. With west beyond east,
  // 170 to -170, the full width stays.
  const struct {
    const char *what;
    const VerticalGrid *grid;
    int32_t lat_direction;
    // West, south, east, north, then the prime meridian and the unit in radians. The meridian is
    // added to the longitudes: 1..3 with a meridian of 2 selects 3..5.
    qv_gcs_extent box;
    // The size of the cropped grid, and the column and row of the source grid where it starts.
    int32_t ncols, nrows, col0, row0;
  } cases[] = {
      {"inside one cell", &g, 1, {3.2, 2.1, 3.7, 2.4, 0, kRad}, 2, 2, 3, 2},
      {"inside one cell, north first", &g, 2, {3.2, 2.1, 3.7, 2.4, 0, kRad}, 2, 2, 3, 2},
      {"on nodes", &g, 1, {2, 1, 5, 4, 0, kRad}, 4, 4, 2, 1},
      {"-10..10 on 0..360", &world, 1, {-10, -5, 10, 5, 0, kRad}, 2, 3, 0, 8},
      {"across the antimeridian", &world, 1, {170, -5, -170, 5, 0, kRad}, 37, 3, 0, 8},
      {"prime meridian", &g, 2, {1, 0, 3, 5, 2, kRad}, 3, 6, 3, 0},
      {"in radians", &g, 1, {1 * kRad, 1 * kRad, 2 * kRad, 2 * kRad, 0, 1}, 2, 2, 1, 1},
      {"wider than the grid", &g, 1, {-50, -50, 50, 50, 0, kRad}, 11, 6, 0, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    Handle h = header(hxtest::vtd_bytes(*c.grid, {false, c.lat_direction}));
    ASSERT_EQ(qv_vtm_std_read_data(h.get(), &c.box), 1);
    EXPECT_EQ(h->ncols, c.ncols);
    EXPECT_EQ(h->nrows, c.nrows);
    // The bounds must move with the crop; heights kept under the old bounds would be read at the
    // wrong place.
    EXPECT_DOUBLE_EQ(h->lon_min, c.grid->lon_min + c.col0 * c.grid->lon_inc);
    EXPECT_DOUBLE_EQ(h->lat_min, c.grid->lat_min + c.row0 * c.grid->lat_inc);
    // Bounds, increment and column count must agree after the crop too.
    EXPECT_DOUBLE_EQ(h->lon_max, h->lon_min + (h->ncols - 1) * h->lon_inc);
    expect_nodes(h.get(), *c.grid, c.row0, c.col0);
  }
  // The bicubic window keeps four nodes each way, even from inside one cell.
  {
    Handle h = header(hxtest::vtd_bytes(g), 4);
    // The box lies in the north-east corner cell, 9..10 by 4..5. Four nodes centred on it would
    // leave the grid, so the window slides back to 7..10 and 2..5, which starts at column 7, row
    // 2.
    const qv_gcs_extent cell{9.2, 4.1, 9.7, 4.4, 0, kRad};
    ASSERT_EQ(qv_vtm_std_read_data(h.get(), &cell), 1);
    EXPECT_EQ(h->ncols, 4);
    EXPECT_EQ(h->nrows, 4);
    EXPECT_EQ(h->lon_max, 10);
    EXPECT_EQ(h->lat_max, 5);
    expect_nodes(h.get(), g, 2, 7);
  }
  // A disjoint extent leaves the file open for the loader to close.
  Handle h = header(hxtest::vtd_bytes(g));
  const qv_gcs_extent away{20, 20, 30, 30, 0, kRad};
  // -2 tells a grid that does not touch the extent from one that failed, which gives -1.
  EXPECT_EQ(qv_vtm_std_read_data(h.get(), &away), -2);
  EXPECT_NE(h->file, nullptr);
  EXPECT_EQ(h->values, nullptr);
}

// Headers whose sizes, bounds or increments do not describe the file.
TEST_F(VerticalGridTest, LoadRefusesHeadersThatDoNotFitTheFile) {
  const VerticalGrid g;
  // One change to a good header. The edits capture nothing, so the lambdas convert to plain
  // function pointers.
  struct mend {
    const char *what;
    void (*edit)(qv_vtm_file_hdr &);
  };
  // Some edits change a bound along with a size so that the header still agrees with itself: four
  // rows with lat_max 3 are consistent, but the file holds three. A record of 12 bytes cannot hold
  // a row of 4 * 4 = 16. The huge sizes multiply to a product far beyond 32 bits, so the size
  // check has to use wider arithmetic.
  const mend cases[] = {
      {"one column", [](qv_vtm_file_hdr &f) { f.ncols = 1, f.lon_max = 0; }},
      {"one row", [](qv_vtm_file_hdr &f) { f.nrows = 1, f.lat_max = 0; }},
      {"negative rows", [](qv_vtm_file_hdr &f) { f.nrows = -3; }},
      {"zero increment", [](qv_vtm_file_hdr &f) { f.lon_inc = 0; }},
      {"negative increment", [](qv_vtm_file_hdr &f) { f.lat_inc = -1; }},
      {"NaN increment", [](qv_vtm_file_hdr &f) { f.lon_inc = std::nan(""); }},
      {"NaN bound", [](qv_vtm_file_hdr &f) { f.lat_min = std::nan(""); }},
      {"infinite bound", [](qv_vtm_file_hdr &f) { f.lon_max = INFINITY; }},
      {"scale 0", [](qv_vtm_file_hdr &f) { f.scale = 0; }},
      {"NaN scale", [](qv_vtm_file_hdr &f) { f.scale = std::nan(""); }},
      {"record shorter than a row", [](qv_vtm_file_hdr &f) { f.record_length = 12; }},
      {"rows beyond the file", [](qv_vtm_file_hdr &f) { f.nrows = 4, f.lat_max = 3; }},
      {"huge header length", [](qv_vtm_file_hdr &f) { f.header_length = INT32_MAX; }},
      {"negative header length", [](qv_vtm_file_hdr &f) { f.header_length = -240; }},
      {"lon_max beyond the columns", [](qv_vtm_file_hdr &f) { f.lon_max = 50; }},
      {"huge sizes", [](qv_vtm_file_hdr &f) { f.ncols = f.nrows = f.record_length = INT32_MAX; }},
  };
  qv_constants *constants = qv_constants_new();
  for (const mend &c : cases) {
    // Both ways of loading must refuse: on demand no heights are read that could reveal the bad
    // header.
    for (int in_memory : {1, 0}) {
      SCOPED_TRACE(testing::Message() << c.what << ", in_memory " << in_memory);
      auto bytes = hxtest::vtd_bytes(g);  // host order
      qv_vtm_file_hdr fh;
      // The header is lifted out, changed and laid back over the same bytes; being in host order,
      // its fields need no swapping.
      std::memcpy(&fh, bytes.data(), sizeof fh);
      c.edit(fh);
      std::memcpy(bytes.data(), &fh, sizeof fh);
      // header() expects success, so the header reader takes these files as they are and the
      // refusal has to come from the load.
      Handle h = header(bytes);
      // release() gives the grid to the loader, which owns it from here on, also when it refuses
      // it.
      EXPECT_EQ(qv_vtm_std_load_constants(constants, h.release(), in_memory, nullptr), -1);
      EXPECT_EQ(qv_constants_data(constants), nullptr);
    }
  }
  // A grid narrower than the interpolation's window.
  for (int interpolation : {3, 4}) {
    VerticalGrid narrow;
    // One column short: 2 for interpolation 3 and 3 for interpolation 4.
    narrow.ncols = interpolation - 1;
    Handle h = header(hxtest::vtd_bytes(narrow), interpolation);
    EXPECT_EQ(qv_vtm_std_load_constants(constants, h.release(), 1, nullptr), -1);
  }
  qv_constants_del(constants);
}

TEST_F(VerticalGridTest, MethodsLoadThroughTheDataHomeByExactName) {
  VerticalGrid g;
  g.nrows = 4;  // wide enough for the bicubic window
  put("vertical/vtgridfiles/geoid_a.vtd", hxtest::vtd_bytes(g));
  qv_constants *c = qv_constants_new();
  const qv_vtm_vector &m = qv_vtm_vtgridfile_vector;
  // Interpolation 0 stands for the method's default, 2; the other types are kept as given.
  const struct {
    int interpolation, expected;
  } types[] = {{0, 2}, {3, 3}, {4, 4}, {12, 12}};
  for (const auto &t : types)
    for (int in_memory : {1, 0}) {
      SCOPED_TRACE(testing::Message() << t.interpolation << ", in_memory " << in_memory);
      ASSERT_EQ(m.load(c, "Dataset_geoid_a", t.interpolation, in_memory, nullptr), 1);
      auto *h = static_cast<qv_vtm_hdr *>(qv_constants_data(c));
      ASSERT_NE(h, nullptr);
      EXPECT_EQ(h->interpolation, t.expected);
      // A grid in memory has its heights and no open file. One read on demand keeps the file open
      // instead, with a lock beside it.
      EXPECT_EQ(h->values != nullptr, in_memory == 1);
      EXPECT_EQ(h->file != nullptr, in_memory == 0);
      EXPECT_EQ(h->lock != nullptr, in_memory == 0);
      EXPECT_NE(std::string(h->path).find("vertical/vtgridfiles/geoid_a.vtd"), std::string::npos);
      // Also empties the slot in c, which the next load fills again.
      m.unload(c);
      EXPECT_EQ(qv_constants_data(c), nullptr);
    }
  const qv_gcs_extent away{20, 20, 30, 30, 0, kRad};
  EXPECT_EQ(m.load(c, "Dataset_geoid_a", 0, 1, &away), -2);
  EXPECT_EQ(m.load(nullptr, "Dataset_geoid_a", 0, 1, nullptr), -1);
  // Refused names: the wrong case in name or suffix, a file that is not there, no name at all,
  // path separators and wildcards. A separator is refused even where the path would lead to an
  // existing grid.
  for (const char *name : {"Dataset_GEOID_A", "Dataset_geoid_a.VTD", "Dataset_missing", "Dataset_",
                           "Dataset_../vtgridfiles/geoid_a", "Dataset_/etc/passwd", "Dataset_.\\geoid_a",
                           "Dataset_geoid_?", "Dataset_geoid_*", "Dataset_./geoid_a", ""}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(m.load(c, name, 0, 1, nullptr), -1);
    EXPECT_EQ(qv_constants_data(c), nullptr);
    // usable() finds the dataset's name in slot 15 and must agree with load() about these names.
    qv_parameter *slots[QV_PARM_SLOTS] = {};
    slots[15] = qv_parameter_new(name, 0);
    EXPECT_EQ(m.usable(slots), 0);
    qv_object_del(slots[15]);
  }
  // The suffix may be written out or left off; in its exact case it names the same file.
  EXPECT_EQ(m.load(c, "Dataset_geoid_a.vtd", 0, 1, nullptr), 1);
  m.unload(c);
  qv_parameter *slots[QV_PARM_SLOTS] = {};
  // With no dataset parameter in its slot the method cannot be used.
  EXPECT_EQ(m.usable(slots), 0);
  slots[15] = qv_parameter_new("Dataset_geoid_a", 0);
  EXPECT_EQ(m.usable(slots), 1);
  qv_object_del(slots[15]);
  // A name longer than a path fails instead of naming another file.
  EXPECT_EQ(m.load(c, ("Dataset_" + std::string(300, 'g')).c_str(), 0, 1, nullptr), -1);
  qv_constants_del(c);
}

// A new grid: the defaults, the values, the header writer and the values
// writer give a big-endian file that the test's writer agrees with.
TEST_F(VerticalGridTest, NewGridFromTheDefaultsIsBigEndian) {
  VerticalGrid g;
  // The test owns this header and no Handle does: its heights belong to the vector below, so at
  // the end just the struct is freed.
  qv_vtm_hdr *h = static_cast<qv_vtm_hdr *>(std::calloc(1, sizeof(qv_vtm_hdr)));
  ASSERT_NE(h, nullptr);
  // 4 and 3 are the interpolation and the file type, as the checks below show.
  qv_vtm_vtgridfile_hdr_default(h, 4, 3);
  EXPECT_STREQ(h->info, "VTGridFile");
  EXPECT_EQ(h->header_length, 240);
  // A little-endian host must swap on writing for the file to come out big-endian.
  EXPECT_EQ(h->flip, kHostBig ? 0 : 1);
  EXPECT_EQ(h->interpolation, 4);
  EXPECT_EQ(h->file_type, 3);
  EXPECT_EQ(h->empty, 9999.0);
  // Sizes, bounds and increments are the caller's to fill in. A record is one row of floats, 4 * 4
  // = 16 bytes.
  h->ncols = g.ncols, h->nrows = g.nrows, h->record_length = 4 * g.ncols;
  h->lon_max = g.lon_max(), h->lat_max = g.lat_max(), h->lon_inc = h->lat_inc = 1;
  h->central_meridian = (g.lon_min + g.lon_max()) / 2;
  std::strcpy(h->info, "test grid");
  std::vector<float> heights;
  // The heights are laid out row by row from the south, as a grid read from a file has them.
  for (int32_t r = 0; r < g.nrows; ++r)
    for (int32_t c = 0; c < g.ncols; ++c) heights.push_back(g.at(r, c));
  h->values = heights.data();
  const std::string out = (dir_ / "new.vtd").string();
  h->file = std::fopen(out.c_str(), "wb");
  ASSERT_NE(h->file, nullptr);
  EXPECT_EQ(qv_vtm_vtgridfile_hdr_to_file(h), 0);
  EXPECT_EQ(qv_vtm_std_write_data(h), 0);
  // Closing writes out what is still buffered, so it has to come before the file is read back.
  std::fclose(h->file);
  EXPECT_EQ(hxtest::read_file(out), hxtest::vtd_bytes(g, {true}));
  std::free(h);
}

TEST_F(VerticalGridTest, DataDumpRowsFromEitherEnd) {
  VerticalGrid g;
  // Twelve columns, two more than the ten printed on a line, so a row continues on a second line
  // starting at longitude 10.
  g.ncols = 12, g.nrows = 2;
  Handle h = header(hxtest::vtd_bytes(g));
  ASSERT_EQ(qv_vtm_std_read_data(h.get(), nullptr), 1);
  // Order 1 starts from the southern row and 2 from the northern one; with a single record asked
  // for, they print row 0 and row 1.
  for (int order : {1, 2}) {
    char *text = nullptr;
    size_t size = 0;
    FILE *s = open_memstream(&text, &size);
    qv_vtm_dump_data(s, h.get(), 1, 1, order, 1);
    // The stream's text and size are complete once it is closed, and the buffer is then the
    // caller's to free.
    std::fclose(s);
    const std::string out(text, size);
    std::free(text);
    // The test grid's height is 100 * row + column + 0.25, so row 1, column 10 prints as 110.250.
    const char *expected =
        order == 1 ? "-------- Record      1 Row      0 - (   0.000,    0.000)\n"
                     "   0.250   1.250   2.250   3.250   4.250   5.250   6.250   7.250   8.250   9.250\n"
                     "--------                            (  10.000,    0.000)\n"
                     "  10.250  11.250\n\n"
                   : "-------- Record      1 Row      1 - (   0.000,    1.000)\n"
                     " 100.250 101.250 102.250 103.250 104.250 105.250 106.250 107.250 108.250 109.250\n"
                     "--------                            (  10.000,    1.000)\n"
                     " 110.250 111.250\n\n";
    EXPECT_EQ(out, expected);
  }
}

TEST_F(VerticalGridTest, HeaderDumpNamesOrderAndDirection) {
  for (bool big : {false, true})
    for (int32_t dir : {1, 2}) {
      Handle h = header(hxtest::vtd_bytes(VerticalGrid{}, {big, dir}));
      char *text = nullptr;
      size_t size = 0;
      FILE *s = open_memstream(&text, &size);
      // Both dumps go into the same stream, and the checks below search the joined text.
      qv_vtm_dump_hdr(s, h.get(), 1, 0);
      qv_vtm_dump_hdr(s, h.get(), 0, 1);
      std::fclose(s);
      const std::string out(text, size);
      std::free(text);
      const bool flip = big != kHostBig;
      // The yes or no depends on the host, the named order on the file alone: a big-endian file
      // gives "yes" on a little-endian host and "no" on a big-endian one.
      EXPECT_NE(out.find(std::string("qbyteflip = ") + (flip ? "yes" : "no") + "  (file is " +
                         (big ? "big" : "little") + "-endian)\n"),
                std::string::npos)
          << out;
      EXPECT_NE(out.find(std::string("lat-dir   = ") + (dir == 1 ? "S-N" : "N-S") + "\n"),
                std::string::npos);
      EXPECT_NE(out.find("pathname  = grid.vtd\n"), std::string::npos);
      EXPECT_NE(out.find("lon-max   =    3.000\n"), std::string::npos);
      // Rows come before columns here, 3 and 4, then the longitude range, the latitude range and
      // the two increments.
      EXPECT_NE(out.find("grid.vtd            3     4    0.000    3.000    0.000    2.000   1.000   1.000\n"),
                std::string::npos);
    }
}

}  // namespace
