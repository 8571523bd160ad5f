// Unit factors against PROJ's database: every unit of the tables that
// carries an EPSG code has PROJ's factor, and PROJ's 15-digit factors snap
// to the table's exact ones.
#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "qv_units.h"

namespace {

// The library's own codes start here; below it, a code is EPSG's.
constexpr int kOwnCodes = 100000;

// Maps each EPSG unit code to PROJ's conversion factor. The context is a default member
// initializer, so it exists before the constructor body queries it.
struct ProjUnits {
  PJ_CONTEXT *ctx = proj_context_create();
  std::map<int, double> factor;
  ProjUnits() {
    int count = 0;
    // The null category takes in units of every kind, and the 1 admits deprecated ones, so table
    // rows with retired codes are still found.
    PROJ_UNIT_INFO **list = proj_get_units_from_database(ctx, "EPSG", nullptr, 1, &count);
    for (int i = 0; i < count; ++i) factor[std::atoi(list[i]->code)] = list[i]->conv_factor;
    proj_unit_list_destroy(list);
  }
  ~ProjUnits() { proj_context_destroy(ctx); }
};

TEST(KindsUnitsReference, FactorsMatchProjDatabaseRelative1e14) {
  ProjUnits proj;
  ASSERT_GT(proj.factor.size(), 50u);
  int compared = 0;
  double worst = 0;
  for (const qv_unit_tbl_entry *table : {qv_angunit_tbl, qv_linunit_tbl}) {
    // A row with code 0 ends the table.
    for (const qv_unit_tbl_entry *row = table; row->code; ++row) {
      if (row->code >= kOwnCodes) continue;
      auto it = proj.factor.find(row->code);
      // A missing code must end the test here, because the next line dereferences the iterator.
      ASSERT_NE(it, proj.factor.end()) << row->code << " " << row->name;
      double rel = std::fabs(row->factor / it->second - 1);
      worst = std::fmax(worst, rel);
      EXPECT_LE(rel, 1e-14) << row->code << " " << row->name;
      ++compared;
    }
  }
  std::printf("  %d EPSG units compared, worst relative difference %.2e\n", compared, worst);
  // Guards against a table that ends early or a skip that swallows rows, either of which would let
  // the loop pass with little compared.
  EXPECT_EQ(compared, 10 + 45);
}

TEST(KindsUnitsReference, ProjFactorsSnapToTableFactors) {
  ProjUnits proj;
  for (const qv_unit_tbl_entry *row = qv_linunit_tbl; row->code; ++row) {
    if (row->code >= kOwnCodes) continue;
    double read = proj.factor.at(row->code);
    // The match is exact, with no tolerance: PROJ's rounded factor must come back as the very
    // double in the table.
    EXPECT_EQ(qv_linunit_validate(read, row->name), row->factor) << row->name << " " << read;
    int type = 0;
    EXPECT_EQ(qv_anyunit_validate(read, row->name, &type), row->factor) << row->name;
    EXPECT_EQ(type, QV_UNIT_KIND_LINEAR) << row->name;
  }
  for (const qv_unit_tbl_entry *row = qv_angunit_tbl; row->code; ++row) {
    // There is no kOwnCodes skip here, so every angular row needs a code PROJ knows; at() throws
    // on any other.
    double read = proj.factor.at(row->code);
    EXPECT_EQ(qv_angunit_validate(read, row->name), row->factor) << row->name << " " << read;
  }
}

}  // namespace
