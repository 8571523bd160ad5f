// Which algorithm vectors are complete. Every slot the published registry
// leaves empty must stay NULL; every other slot is filled when the
// algorithm's own work lands. The lists of complete vectors below grow with
// that work; a vector that is complete but not listed (or listed but not
// complete) fails, so the lists stay true. When the last projection, horizon
// and method land, every vector is listed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "qv_registry.h"

namespace {

bool in(std::initializer_list<int> list, int code) {
  return std::find(list.begin(), list.end(), code) != list.end();
}

// Published shape of the registries.
const std::initializer_list<int> kWithoutConstants = {
    43043, 43060, 43055, 43015, 43014, 43013, 43012, 43011, 43010, 43002, 43052,
    43044, 43023, 43003, 43040, 43001, 43022, 43057, 43031, 43029, 43018, 43019};
const std::initializer_list<int> kWithComp = {43007, 43027, 43020, 43004, 43104, 43062};
const std::initializer_list<int> kWithParm = {43039, 43020};
const std::initializer_list<int> kWithoutPcsminmax = {
    43007, 43032, 43024, 43034, 43038, 43037, 43036, 43035, 43025, 43064, 43039,
    43063, 43058, 43040, 43021, 43054, 43053, 43026, 43056, 43031, 43049};
const std::initializer_list<int> kWithRaster = {43055, 43052};
const std::initializer_list<int> kGridMethods = {109613, 9613, 9615};
const std::initializer_list<int> kOffsetVerticalMethods = {129616, 129657};

// Complete vectors, by code.
// One line per family, so that families land apart.
const std::set<int> kCompleteProjections = {
    43004,
    43026, 43050, 43051, 43038, 43020, 43062,
    43005, 43006, 43056,
    43001, 43002, 43003, 43034, 43017, 43016, 43028, 43021, 43061,
    43007, 43027, 43039,
    43008, 43009,
    43015, 43014, 43013, 43012, 43011, 43010,
    43030, 43057,
    43046, 43045, 43022, 43023, 43048,
    43018, 43019, 43042, 43044, 43043,
    43029, 43024,
    43033,
    43032,
    43041,
    43047,
    43049,
    43031,
    43058,
    43064,
    43036, 43037, 43025, 43035, 43053, 43054, 43063,
    43040, 43059, 43060, 43055, 43052,
    43102, 43103, 43104, 43109, 43110, 43112, 43126, 43129, 43132, 43133, 43141, 43147,
};
const std::set<int> kCompleteHorizons = {
    43004, 43104,
    43026, 43038, 43032, 43033, 43041, 43047, 43049, 43050, 43051, 43126, 43132, 43133, 43141, 43147,
    43058, 43040, 43064,
    43007, 43027, 43020, 43062, 43039,
    43017, 43034, 43002, 43102, 43061, 43016, 43003, 43103, 43001,
    43005, 43006, 43028, 43056,
    43043, 43046, 43015, 43014, 43013, 43012, 43112, 43011, 43010, 43110, 43045, 43044, 43023,
    43009, 43109, 43021, 43022, 43030, 43057, 43008, 43048, 43029, 43129, 43018, 43019, 43042,
    43059, 43024, 43060,
    43037, 43036, 43035, 43025, 43054, 43053, 43063, 43031,
    43055, 43052,
};
const std::set<int> kCompleteMethods = {109607, 9607,  9603, 9619,  9601,  9604,
                                        9605,   9636,  9606, 109600, 109601,
                                        9613,   109613, 9615};
const std::set<int> kCompleteVerticalMethods = {129861, 129961, 129661, 129761, 129665,
                                                 129658, 129600, 129616, 129657};
const std::set<int> kCompletePlanarMethods = {119624, 119625};

// A slot that must be filled (when the vector is complete) or empty.
struct slot_state {
  const char *slot;
  bool expected;
  bool present;
};

// Checks the empty slots always and the filled ones for complete vectors;
// returns whether every expected slot is present.
bool check(const char *what, int code, std::initializer_list<slot_state> slots,
           const std::set<int> &complete) {
  bool all = true;
  for (const slot_state &s : slots) {
    if (!s.expected) {
      EXPECT_FALSE(s.present) << what << " " << code << ": slot " << s.slot << " must stay NULL";
    }
    if (s.expected && !s.present) all = false;
  }
  EXPECT_EQ(all, complete.count(code) == 1)
      << what << " " << code
      << (all ? " is complete but not listed" : " is listed but not complete");
  return all;
}

void print_missing(const char *what, int complete, int total) {
  std::printf("%s: %d of %d vectors complete\n", what, complete, total);
}

TEST(VectorCompleteness, Projections) {
  int complete = 0;
  for (int i = 0; i < qv_projlist_count(); ++i) {
    const qv_prj_vector &v = *qv_projlist_tbl[i];
    complete += check("projection", v.code,
                      {{"fwd", true, v.fwd != nullptr},
                       {"inv", true, v.inv != nullptr},
                       {"constants", !in(kWithoutConstants, v.code), v.constants != nullptr},
                       {"valid", true, v.valid != nullptr},
                       {"comp", in(kWithComp, v.code), v.comp != nullptr},
                       {"parm", in(kWithParm, v.code), v.parm != nullptr}},
                      kCompleteProjections);
    // The parameter checks, comparisons and hooks are in place already.
    EXPECT_NE(v.valid, nullptr) << v.name;
    EXPECT_EQ(v.comp != nullptr, in(kWithComp, v.code)) << v.name;
    EXPECT_EQ(v.parm != nullptr, in(kWithParm, v.code)) << v.name;
  }
  EXPECT_EQ(kWithoutConstants.size(), 22u);
  print_missing("projections", complete, qv_projlist_count());
}

TEST(VectorCompleteness, Horizons) {
  int complete = 0;
  for (int i = 0; i < qv_horzlist_tbl_cnt; ++i) {
    const qv_hzn_vector &v = *qv_horzlist_tbl[i];
    complete +=
        check("horizon", v.code,
              {{"horizon_gcs", true, v.horizon_gcs != nullptr},
               {"horizon_pcs", true, v.horizon_pcs != nullptr},
               {"horizon_gcs_raster", in(kWithRaster, v.code), v.horizon_gcs_raster != nullptr},
               {"horizon_pcs_raster", in(kWithRaster, v.code), v.horizon_pcs_raster != nullptr},
               {"info", true, v.info != nullptr},
               {"dflts", true, v.dflts != nullptr},
               {"pcsminmax", !in(kWithoutPcsminmax, v.code), v.pcsminmax != nullptr}},
              kCompleteHorizons);
  }
  EXPECT_EQ(kWithoutPcsminmax.size(), 21u);
  print_missing("horizons", complete, qv_horzlist_tbl_cnt);
}

// Geographic and vertical methods share their slots; only the methods with
// data to load have load and unload routines.
template <class V>
int check_methods(const V *const *table, int count, std::initializer_list<int> listed,
                  bool listed_have_no_data, const std::set<int> &complete_set) {
  int complete = 0;
  for (int i = 0; i < count; ++i) {
    const V &v = *table[i];
    const bool data = in(listed, v.code) != listed_have_no_data;
    complete += check("method", v.code,
                      {{"fwd", true, v.fwd != nullptr},
                       {"inv", true, v.inv != nullptr},
                       {"load", data, v.load != nullptr},
                       {"unload", data, v.unload != nullptr},
                       {"dflts", true, v.dflts != nullptr},
                       {"valid", true, v.valid != nullptr},
                       {"usable", true, v.usable != nullptr}},
                      complete_set);
    // The parameter checks and defaults are in place already, and so is
    // usable where the method needs no data or its data can be loaded.
    EXPECT_NE(v.valid, nullptr) << v.name;
    EXPECT_NE(v.dflts, nullptr) << v.name;
    EXPECT_EQ(v.usable != nullptr, !data || v.load != nullptr || complete_set.count(v.code) == 1)
        << v.name;
  }
  return complete;
}

TEST(VectorCompleteness, Methods) {
  int complete = 0;
  complete +=
      check_methods(qv_methlist_tbl, qv_methlist_count(), kGridMethods, false, kCompleteMethods);
  complete += check_methods(qv_vtmethlist_tbl, qv_vtmethlist_count(), kOffsetVerticalMethods, true,
                            kCompleteVerticalMethods);
  for (int i = 0; i < qv_htmethlist_count(); ++i) {
    const qv_htm_vector &v = *qv_htmethlist_tbl[i];
    complete += check("planar method", v.code,
                      {{"fwd", true, v.fwd != nullptr},
                       {"inv", true, v.inv != nullptr},
                       {"array", true, v.array != nullptr}},
                      kCompletePlanarMethods);
  }
  print_missing("methods", complete,
                qv_methlist_count() + qv_vtmethlist_count() + qv_htmethlist_count());
}

}  // namespace
