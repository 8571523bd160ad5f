// The EGM84, EGM96, GEOID and VERTCON formats: byte order found from each
// header, the values each layout holds, the writers giving back the bytes
// read, the methods' data-home look-up, and a published geoid grid
// rewritten in every format reading the same nodes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "grid_files.hpp"
#include "qv_constants.h"
#include "qv_datahome.h"
#include "qv_vectors.h"
#include "qv_vtm.h"
#include "vertical_grids.hpp"

namespace {

namespace fs = std::filesystem;
using hxtest::VerticalGrid;

// The flip flag of a header is relative to the host, so the tests expect big != kHostBig instead
// of a fixed value.
constexpr bool kHostBig = std::endian::native == std::endian::big;

using Handle = hxtest::VtmHandle;

// One row of the format table: the functions that open, read and write a header, the test's own
// builder of the file's bytes, and the values the header must hold after reading.
struct Format {
  const char *name;
  qv_vtm_hdr *(*open)(const char *, FILE *);
  int (*from_file)(qv_vtm_hdr *, int, int);
  int (*to_file)(const qv_vtm_hdr *);
  std::vector<unsigned char> (*bytes)(const VerticalGrid &, bool big);
  // A lat_direction of 1 means the file stores its rows from south to north, 2 from north to
  // south.
  int32_t lat_direction, mode;
  // Stored heights are the real ones times this, so reading divides by it.
  double scale;
};

// Tests pick rows by index (0 EGM96, 1 GEOID, 2 VERTCON, 3 VTGridFile), so a new format belongs at
// the end.
const Format kFormats[] = {
    {"EGM96", qv_vtm_egm96_hdr_open, qv_vtm_egm96_hdr_from_file, qv_vtm_egm96_hdr_to_file,
     hxtest::egm96_bytes, 2, 1, 1},
    {"GEOID", qv_vtm_geoid_hdr_open, qv_vtm_geoid_hdr_from_file, qv_vtm_geoid_hdr_to_file,
     hxtest::geoid_bytes, 1, 1, 1},
    {"VERTCON", qv_vtm_vertcon_hdr_open, qv_vtm_vertcon_hdr_from_file, qv_vtm_vertcon_hdr_to_file,
     [](const VerticalGrid &g, bool big) { return hxtest::vertcon_bytes(g, big); }, 1, 2, 1000},
    {"VTGridFile", qv_vtm_vtgridfile_hdr_open, qv_vtm_vtgridfile_hdr_from_file,
     qv_vtm_vtgridfile_hdr_to_file,
     [](const VerticalGrid &g, bool big) { return hxtest::vtd_bytes(g, {big}); }, 1, 1, 1},
};

class VerticalFormats : public ::testing::Test {
 protected:
  std::string put(const std::string &name, const std::vector<unsigned char> &bytes) {
    const std::string path = home_.put(name, bytes);
    EXPECT_FALSE(path.empty());
    return path;
  }
  // Writes the bytes to a file and reads back just the header; the heights come later, from
  // qv_vtm_std_read_data. The file name is the same on each call, so a new header overwrites the
  // previous file.
  Handle header(const Format &f, const std::vector<unsigned char> &bytes) {
    FILE *file = std::fopen(put("grid", bytes).c_str(), "rb");
    EXPECT_NE(file, nullptr);
    Handle h(f.open("grid", file));
    EXPECT_EQ(f.from_file(h.get(), 2, 5), 0);
    return h;
  }
  // The grid written back through the format's writers.
  std::vector<unsigned char> rewrite(const Format &f, qv_vtm_hdr *h) {
    const std::string out = (dir_ / "copy").string();
    // The handle's file slot is reused for the output, so the heights must already be in memory.
    h->file = std::fopen(out.c_str(), "wb");
    EXPECT_NE(h->file, nullptr);
    // Header and heights go to the same stream one after the other, so this order sets the layout
    // of the copy.
    EXPECT_EQ(f.to_file(h), 0);
    EXPECT_EQ(qv_vtm_std_write_data(h), 0);
    std::fclose(h->file);
    // The stream is closed already; clearing the slot keeps the handle from holding a dead
    // pointer.
    h->file = nullptr;
    return hxtest::read_file(out);
  }
  static void expect_grid(const qv_vtm_hdr *h, const VerticalGrid &g) {
    // The sizes are asserted first because the loop below indexes h->values by the sizes of g.
    ASSERT_EQ(h->ncols, g.ncols);
    ASSERT_EQ(h->nrows, g.nrows);
    EXPECT_DOUBLE_EQ(h->lon_min, g.lon_min);
    EXPECT_DOUBLE_EQ(h->lat_min, g.lat_min);
    EXPECT_DOUBLE_EQ(h->lon_max, g.lon_max());
    EXPECT_DOUBLE_EQ(h->lat_max, g.lat_max());
    EXPECT_DOUBLE_EQ(h->lon_inc, g.lon_inc);
    EXPECT_DOUBLE_EQ(h->lat_inc, g.lat_inc);
    ASSERT_NE(h->values, nullptr);
    // Mismatches are counted and reported once; an expectation per node would run over a million
    // times on the 721 x 1440 grid.
    int64_t wrong = 0;
    for (int32_t r = 0; r < g.nrows; ++r)
      for (int32_t c = 0; c < g.ncols; ++c)
        wrong += h->values[int64_t{r} * g.ncols + c] != g.at(r, c);
    EXPECT_EQ(wrong, 0);
  }
  // Must stay ahead of dir_, which is bound to a reference obtained from it: members are
  // initialised in order of declaration.
  hxtest::TempDataHome home_{"vertical_formats", {"vertical/egm", "vertical/geoid", "vertical/vertcon", "vertical/vtgridfiles"}};
  const fs::path &dir_ = home_.dir();
};

TEST_F(VerticalFormats, EachFormatReadsBothOrdersAndWritesTheSameBytes) {
  VerticalGrid g;
  // 24 columns satisfy VERTCON's minimum of 22. The grid ends at -100 + 23 * 0.25 = -94.25, far
  // from a full circle, hence wrap 0 below.
  g.ncols = 24, g.nrows = 3, g.lon_min = -100, g.lat_min = 30, g.lon_inc = g.lat_inc = 0.25;
  for (const Format &f : kFormats)
    for (bool big : {false, true}) {
      SCOPED_TRACE(testing::Message() << f.name << (big ? " big" : " little"));
      const auto bytes = f.bytes(g, big);
      Handle h = header(f, bytes);
      EXPECT_EQ(h->flip, big != kHostBig);
      EXPECT_EQ(h->lat_direction, f.lat_direction);
      EXPECT_EQ(h->mode, f.mode);
      EXPECT_EQ(h->scale, f.scale);
      EXPECT_EQ(h->interpolation, 2);
      EXPECT_EQ(h->wrap, 0);
      EXPECT_DOUBLE_EQ(h->central_meridian, (g.lon_min + g.lon_max()) / 2);
      ASSERT_EQ(qv_vtm_std_read_data(h.get(), nullptr), 1);
      expect_grid(h.get(), g);
      // Equal bytes mean the writers restore the order, row direction and scale of the file read,
      // not those of the host.
      EXPECT_EQ(rewrite(f, h.get()), bytes);
    }
}

TEST_F(VerticalFormats, HeaderValuesPerFormat) {
  VerticalGrid g;
  g.ncols = 22;
  {  // VERTCON: the text, rows of (n + 1) x 4 bytes, heights x 1000.
    // 66 is 22 columns by the default 3 rows. The one height set, 1.25, is stored as 1250 and must
    // read back as 1.25.
    g.heights.assign(66, 0);
    g.heights[1] = 1.25f;
    Handle h = header(kFormats[2], hxtest::vertcon_bytes(g, true, "NAVD 88 TEST"));
    EXPECT_EQ(std::string(h->info).substr(0, 12), "NAVD 88 TEST");
    // (22 + 1) * 4 = 92 bytes, for the header row and the data rows alike; the left pad is the
    // extra 4 bytes in front of a row's first height.
    EXPECT_EQ(h->header_length, 92);
    EXPECT_EQ(h->record_length, 92);
    EXPECT_EQ(h->left_pad, 4);
    ASSERT_EQ(qv_vtm_std_read_data(h.get(), nullptr), 1);
    EXPECT_EQ(h->values[1], 1.25f);
  }
  // A VERTCON header row shorter than the header (n < 22) is refused.
  g.ncols = 21;
  g.heights.clear();
  {
    // Opened by hand because header() expects the read to succeed. With 21 columns a row is 22 * 4
    // = 88 bytes.
    FILE *file = std::fopen(put("narrow", hxtest::vertcon_bytes(g, false)).c_str(), "rb");
    Handle h(qv_vtm_vertcon_hdr_open("narrow", file));
    EXPECT_EQ(qv_vtm_vertcon_hdr_from_file(h.get(), 2, 0), -1);
  }
  // EGM96 over 0..360 wraps about 180; a header of zeros is in host order.
  VerticalGrid world;
  // Five columns 90 degrees apart run from 0 to 4 * 90 = 360, so the first and last are the same
  // meridian; the middle is (0 + 360) / 2 = 180.
  world.ncols = 5, world.nrows = 3, world.lat_min = -90, world.lon_inc = 90, world.lat_inc = 90;
  for (bool big : {false, true}) {
    Handle h = header(kFormats[0], hxtest::egm96_bytes(world, big));
    EXPECT_EQ(h->flip, big != kHostBig);
    EXPECT_EQ(h->wrap, 1);
    EXPECT_EQ(h->central_meridian, 180);
    EXPECT_EQ(h->lon_max, 360);
  }
  {
    // The header reader accepts the zeros, which look alike in both orders; the refusal comes when
    // the heights are read.
    Handle h = header(kFormats[0], std::vector<unsigned char>(24 + 64, 0));
    EXPECT_EQ(h->flip, 0);
    EXPECT_EQ(qv_vtm_std_read_data(h.get(), nullptr), -1);  // no grid: zero increments
  }
}

TEST_F(VerticalFormats, Egm84ReadsFromByteZeroNorthFirst) {
  VerticalGrid g;
  // 37 columns and 19 rows at 10 degrees cover 0..360 and -90..90.
  g.ncols = 37, g.nrows = 19, g.lat_min = -90, g.lon_inc = g.lat_inc = 10;
  const auto bytes = hxtest::egm84_bytes(g);
  // 148 is 37 floats of 4 bytes: the file is rows alone, with no header to tell the byte order.
  // The flip expected below therefore treats it as big-endian on either host.
  ASSERT_EQ(bytes.size(), 19u * 148u);
  // header() never calls the bytes member, so it can be null here.
  Handle h = header({"EGM84", qv_vtm_egm84_hdr_open, qv_vtm_egm84_hdr_from_file,
                     qv_vtm_egm84_hdr_to_file, nullptr, 2, 1, 1},
                    bytes);
  EXPECT_EQ(h->header_length, 0);
  EXPECT_EQ(h->flip, !kHostBig);
  EXPECT_EQ(h->central_meridian, 180);
  EXPECT_EQ(h->wrap, 1);
  ASSERT_EQ(qv_vtm_std_read_data(h.get(), nullptr), 1);
  // The rows lie north first in the file, but in memory row 0 is the southern one, as in g.
  expect_grid(h.get(), g);
}

TEST_F(VerticalFormats, MethodsFindTheirFormatsUnderTheDataHome) {
  VerticalGrid g;
  g.ncols = 22;
  VerticalGrid e84;
  e84.ncols = 37, e84.nrows = 19, e84.lat_min = -90, e84.lon_inc = e84.lat_inc = 10;
  put("vertical/egm/e84.grd", hxtest::egm84_bytes(e84));
  put("vertical/egm/e96.grd", hxtest::egm96_bytes(g, true));
  put("vertical/geoid/g12.bin", hxtest::geoid_bytes(g, false));
  put("vertical/vertcon/vertconw.94", hxtest::vertcon_bytes(g, true));
  // The loads pass interpolation 0, so the last column is what each method chooses by itself: 2,
  // or 12 for the _ns methods. The lower-case "dataset_e96" shows that the case of the prefix does
  // not matter.
  const struct {
    const qv_vtm_vector *m;
    const char *dataset;
    int interpolation;
  } rows[] = {
      {&qv_vtm_egm84_vector, "Dataset_e84", 2},    {&qv_vtm_egm84_ns_vector, "Dataset_e84", 12},
      {&qv_vtm_egm96_vector, "Dataset_e96", 2},    {&qv_vtm_egm96_ns_vector, "dataset_e96", 12},
      {&qv_vtm_geoid_vector, "Dataset_g12", 2},    {&qv_vtm_vertcon_vector, "Dataset_vertconw.94", 2},
  };
  qv_constants *c = qv_constants_new();
  for (const auto &r : rows) {
    SCOPED_TRACE(r.m->name);
    ASSERT_EQ(r.m->load(c, r.dataset, 0, 1, nullptr), 1);
    EXPECT_EQ(static_cast<qv_vtm_hdr *>(qv_constants_data(c))->interpolation, r.interpolation);
    // The grid has to go before the failing load, or the null check after it would find this one.
    r.m->unload(c);
    // The case of the file's name must match.
    std::string upper = r.dataset;
    // "Dataset_" is 8 characters long, so index 8 is the first letter of the file's name.
    upper[8] = static_cast<char>(std::toupper(upper[8]));
    EXPECT_EQ(r.m->load(c, upper.c_str(), 0, 1, nullptr), -1);
    EXPECT_EQ(qv_constants_data(c), nullptr);
  }
  // VERTCON takes the name with whatever suffix it has.
  EXPECT_EQ(qv_vtm_vertcon_vector.load(c, "Dataset_vertconw", 0, 1, nullptr), -1);
  qv_constants_del(c);
}

// egm96_15.gtx of the PROJ data (721 x 1440 from -90 and -180 by 0.25
// degrees) rewritten as GEOID, EGM96 and VTGridFile copies.
TEST_F(VerticalFormats, PublishedGeoidGridReadsTheSameNodesInEveryFormat) {
  const auto gtx = hxtest::read_file("/usr/share/proj/egm96_15.gtx");
  if (gtx.empty()) GTEST_SKIP() << "no egm96_15.gtx";
  const auto g = hxtest::gtx_grid(gtx);
  ASSERT_TRUE(g);
  ASSERT_EQ(g->nrows, 721);
  ASSERT_EQ(g->ncols, 1440);
  // The grid written back must equal the published bytes, so that g is a faithful reference for
  // the copies below.
  EXPECT_EQ(hxtest::gtx_bytes(*g), gtx);
  // VERTCON, index 2, is not among them: a height multiplied by 1000 and divided again can differ
  // in its last bit, which expect_grid would count as wrong.
  const Format *formats[] = {&kFormats[0], &kFormats[1], &kFormats[3]};
  for (const Format *f : formats) {
    SCOPED_TRACE(f->name);
    Handle h = header(*f, f->bytes(*g, true));
    EXPECT_EQ(h->lat_min, -90);
    EXPECT_EQ(h->lat_max, 90);
    EXPECT_EQ(h->lon_min, -180);
    EXPECT_EQ(h->lon_max, 179.75);
    EXPECT_EQ(h->lon_inc, 0.25);
    ASSERT_EQ(qv_vtm_std_read_data(h.get(), nullptr), 1);
    expect_grid(h.get(), *g);
  }
  // The 0..360 copy repeats column 0 at 360 and wraps.
  const VerticalGrid w = hxtest::grid_0_to_360(*g);
  Handle h = header(kFormats[0], hxtest::egm96_bytes(w, false));
  EXPECT_EQ(h->ncols, 1441);
  EXPECT_EQ(h->wrap, 1);
  ASSERT_EQ(qv_vtm_std_read_data(h.get(), nullptr), 1);
  // Column 0 now stands at longitude 0, which is (0 + 180) / 0.25 = column 720 of the original;
  // column 1440 repeats it.
  EXPECT_EQ(h->values[0], g->at(0, 720));
  EXPECT_EQ(h->values[1440], h->values[0]);
}

}  // namespace
