// Every allocation of a vertical grid method's load failed in turn, in
// memory and on demand: status -1, nothing kept, nothing left live.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "grid_files.hpp"
#include "qv_constants.h"
#include "qv_datahome.h"
#include "qv/src/engine/methods/grid_cache.h"
#include "qv_memory_count.hpp"
#include "qv_vectors.h"

namespace {

namespace fs = std::filesystem;
using hxtest::QvMemoryCount;

TEST(VerticalMemory, EveryFailedAllocationFailsTheLoadAndNothingLeaks) {
  ASSERT_TRUE(QvMemoryCount::install()) << "run one test per process";
  const fs::path dir = fs::temp_directory_path() / ("vertical_memory_" + std::to_string(getpid()));
  for (const char *d : {"egm", "geoid", "vertcon", "vtgridfiles"})
    fs::create_directories(dir / "vertical" / d);
  hxtest::VerticalGrid g;
  // Wide enough for VERTCON, which needs 22 columns, so the same grid serves four of the formats.
  g.ncols = 22;
  hxtest::VerticalGrid e84;
  e84.ncols = 37, e84.nrows = 19, e84.lat_min = -90, e84.lon_inc = e84.lat_inc = 10;
  const std::string base = dir.string() + "/vertical/";
  ASSERT_TRUE(hxtest::write_file(base + "egm/e84.grd", hxtest::egm84_bytes(e84)));
  ASSERT_TRUE(hxtest::write_file(base + "egm/e96.grd", hxtest::egm96_bytes(g, true)));
  ASSERT_TRUE(hxtest::write_file(base + "geoid/g.bin", hxtest::geoid_bytes(g, false)));
  ASSERT_TRUE(hxtest::write_file(base + "vertcon/v", hxtest::vertcon_bytes(g, true)));
  ASSERT_TRUE(hxtest::write_file(base + "vtgridfiles/t.vtd", hxtest::vtd_bytes(g)));
  // The methods look for their datasets under this directory, so it must be set before the first
  // load.
  qv_datahome_setdir(dir.c_str());

  const struct {
    const qv_vtm_vector *m;
    const char *dataset;
  } rows[] = {{&qv_vtm_egm84_vector, "Dataset_e84"}, {&qv_vtm_egm96_ns_vector, "Dataset_e96"},
              {&qv_vtm_geoid_vector, "Dataset_g"},   {&qv_vtm_vertcon_vector, "Dataset_v"},
              {&qv_vtm_vtgridfile_vector, "Dataset_t"}};
  // Created ahead of the counting, so its own allocations belong to the baseline of each round.
  qv_constants *constants = qv_constants_new();
  for (const auto &r : rows)
    for (int in_memory : {1, 0}) {
      long long nth = 1;
      // Each round fails a later allocation, until the load finishes without reaching the nth;
      // that last round must succeed. A load of two allocations fails for nth 1 and 2 and succeeds
      // for 3.
      for (bool failed = true; failed; ++nth) {
        SCOPED_TRACE(testing::Message() << r.m->name << ", in_memory " << in_memory << ", allocation "
                                        << nth);
        // Ends the loop should a load keep on allocating.
        ASSERT_LT(nth, 20);
        // Both counts are taken before the failure is armed, so they cover this round's load
        // alone.
        const long long live = QvMemoryCount::live();
        const long long before = QvMemoryCount::allocations();
        QvMemoryCount::failNth(nth);
        const int status = r.m->load(constants, r.dataset, 0, in_memory, nullptr);
        // The nth allocation was attempted if the counter moved by at least nth; the status is
        // then checked against this.
        failed = QvMemoryCount::allocations() - before >= nth;
        // Disarmed before the clean-up, which must not meet a forced failure.
        QvMemoryCount::failNth(0);
        EXPECT_EQ(status, failed ? -1 : 1);
        if (failed) {
          EXPECT_EQ(qv_constants_data(constants), nullptr);
        }
        // Runs after a failed load as well, so it has to cope with an empty slot.
        r.m->unload(constants);
        // A loaded grid stays cached for the next transformation until
        // cleared.
        qv::grid::clear();
        EXPECT_EQ(QvMemoryCount::live(), live);
      }
      EXPECT_GE(nth - 1, 2);  // the handle, then the values or the lock
    }
  qv_constants_del(constants);
  // Drops the setting before the directory it names is removed.
  qv_datahome_setdir(nullptr);
  fs::remove_all(dir);
}

}  // namespace
