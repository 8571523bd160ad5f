// The process-wide grid cache through the grid methods' own load and
// unload: a second transformation naming a file shares the loaded grid, a
// file rewritten on disk is read again (the grid a transformation still
// holds stays usable), and options that change what is loaded make their
// own entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "grid_files.hpp"
#include "qv/src/engine/methods/grid_cache.h"
#include "qv_constants.h"
#include "qv_ntv2.h"
#include "qv_vectors.h"

namespace {

namespace fs = std::filesystem;

struct Constants {
  qv_constants *c = qv_constants_new();
  ~Constants() { qv_constants_del(c); }
  void *data() const { return qv_constants_data(c); }
};

struct Reader {
  const char *what;
  std::function<int(qv_constants *, int in_memory)> load;
  std::function<void(qv_constants *)> unload;
  std::function<bool(const hxtest::TempDataHome &, float value)> write;  // the grid with every value set
};

hxtest::Ntv2File ntv2(float value) {
  hxtest::Ntv2File f;
  hxtest::Ntv2Sub s;
  s.n_lat = 2 * 3600, s.e_long = -3 * 3600, s.lat_inc = s.lon_inc = 3600;  // 2 by 3 degrees
  s.values.assign(static_cast<size_t>(hxtest::Ntv2File::rows(s) * hxtest::Ntv2File::cols(s)) * 4, value);
  f.subs.push_back(s);
  return f;
}

TEST(GridCache, SharedUntilTheFileChanges) {
  hxtest::TempDataHome home("grid_cache", {"ntv2", "nadcon", "vertical/geoid"});
  const Reader readers[] = {
      {"NTv2", [](qv_constants *c, int m) { return qv_mth_ntv2_vector.load(c, "Dataset_g", m, nullptr); },
       [](qv_constants *c) { qv_mth_ntv2_vector.unload(c); },
       [](const hxtest::TempDataHome &h, float v) { return !h.put("ntv2/g.gsb", ntv2(v).bytes()).empty(); }},
      {"NADCON", [](qv_constants *c, int m) { return qv_mth_nadcon_vector.load(c, "Dataset_g", m, nullptr); },
       [](qv_constants *c) { qv_mth_nadcon_vector.unload(c); },
       [](const hxtest::TempDataHome &h, float v) {
         hxtest::NadconGrid g;
         g.las.assign(static_cast<size_t>(g.ncols) * g.nrows, v);
         g.los = g.las;
         return g.write((h.dir() / "nadcon").string(), "g");
       }},
      {"vertical", [](qv_constants *c, int m) { return qv_vtm_geoid_vector.load(c, "Dataset_g", 0, m, nullptr); },
       [](qv_constants *c) { qv_vtm_geoid_vector.unload(c); },
       [](const hxtest::TempDataHome &h, float v) {
         hxtest::VerticalGrid g;
         g.heights.assign(static_cast<size_t>(g.ncols) * g.nrows, v);
         return !h.put("vertical/geoid/g.bin", hxtest::geoid_bytes(g, false)).empty();
       }},
  };
  for (const Reader &r : readers) {
    SCOPED_TRACE(r.what);
    ASSERT_TRUE(r.write(home, 1.5f));
    const long long before = qv::grid::loads();
    Constants a, b, c, d;
    ASSERT_EQ(r.load(a.c, 1), 1);
    ASSERT_EQ(r.load(b.c, 1), 1);
    EXPECT_EQ(a.data(), b.data());
    EXPECT_EQ(qv::grid::loads(), before + 1);
    // Unloaded by everyone, it stays for the next transformation.
    r.unload(a.c);
    r.unload(b.c);
    ASSERT_EQ(r.load(a.c, 1), 1);
    EXPECT_EQ(qv::grid::loads(), before + 1);
    // On demand is another grid.
    ASSERT_EQ(r.load(c.c, 0), 1);
    EXPECT_NE(c.data(), a.data());
    EXPECT_EQ(qv::grid::loads(), before + 2);
    // Rewritten: read again, while the old grid stays with its holder.
    ASSERT_TRUE(r.write(home, 2.5f));
    ASSERT_EQ(r.load(d.c, 1), 1);
    EXPECT_EQ(qv::grid::loads(), before + 3);
    EXPECT_NE(d.data(), nullptr);
    EXPECT_NE(a.data(), nullptr);
    r.unload(a.c);
    r.unload(c.c);
    r.unload(d.c);
    qv::grid::clear();
  }
}

// The rewritten grid's values are the ones used.
TEST(GridCache, ARewrittenGridShiftsByItsNewValues) {
  hxtest::TempDataHome home("grid_cache_values", {"ntv2"});
  double moved[2];
  for (int k = 0; k < 2; ++k) {
    const float seconds = k == 0 ? 36.0f : 72.0f;
    ASSERT_FALSE(home.put("ntv2/g.gsb", ntv2(seconds).bytes()).empty());
    Constants c;
    ASSERT_EQ(qv_mth_ntv2_vector.load(c.c, "Dataset_g", 1, nullptr), 1);
    double xy[1][2] = {{1.5 * 0.017453292519943295, 0.5 * 0.017453292519943295}};
    ASSERT_EQ(qv_ntv2_fwd(static_cast<qv_ntv2 *>(c.data()), 1, xy), 1);
    moved[k] = xy[0][1] / 0.017453292519943295 - 0.5;
    qv_mth_ntv2_vector.unload(c.c);
  }
  EXPECT_NEAR(moved[0], 36.0 / 3600, 1e-12);
  EXPECT_NEAR(moved[1], 72.0 / 3600, 1e-12);
  qv::grid::clear();
}

}  // namespace
