// The storage layer's error map against the rows of its table, its ends and
// the codes outside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "zuv_status.h"

namespace {

TEST(StorageErrors, GeometryCodesMapByTheTable) {
  struct Case {
    int geometry, storage;
  };
  const Case cases[] = {
      {0, 0},          {-2001, -134}, {-2002, -65},  {-2004, -27},  {-2008, -82},   {-2012, -36},
      {-2018, -999},   {-2022, -58},  {-2024, -142}, {-2025, -143}, {-2026, -145},  {-2027, -147},
      {-2035, -155},   {-2036, -157}, {-2037, -200}, {-2039, -202}, {-2040, -198},  {-2043, -197},
      {-2046, -204},   {-2049, -217}, {-2050, -375}, {-2051, -1017}, {-2052, -495}, {-2053, -124},
      {-2999, -83},
      // Outside the table, false included.
      {-2000, -1},     {-1999, -1},   {-2054, -1},   {-2998, -1},   {1, -1},        {-1, -1},
      {-666, -1},      {-777, -1},
  };
  for (const Case &c : cases) EXPECT_EQ(ZUV_map_shape_error_to_mox(c.geometry), c.storage) << c.geometry;
}

TEST(StorageErrors, EveryCodeOfTheRangeHasItsOwnStorageCode) {
  // The table is one-to-one: a row shifted by one would repeat a code.
  std::vector<int> seen;
  for (int code = -2001; code >= -2053; --code) {
    const int mapped = ZUV_map_shape_error_to_mox(code);
    EXPECT_LT(mapped, -1) << code;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), mapped), 0) << code;
    seen.push_back(mapped);
  }
}

}  // namespace
