// Lookups by name against a plain scan in table order under the name rule:
// every row's name, spelled as stored and in variants the rule treats as
// equal, and names no row has, give the row the scan finds first.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "qv/src/engine/objects/registry_lookup.h"
#include "qv_registry.h"
#include "qv_string.h"

namespace {

// Spellings of a name: as stored, upper case, blanks for '_', '_' dropped,
// and near misses (a character added or cut).
std::vector<std::string> spellings(const char *name) {
  std::string s = name ? name : "";
  std::string upper = s, blanks = s, bare;
  for (char &c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (char &c : blanks)
    if (c == '_') c = ' ';
  for (char c : s)
    if (c != '_') bare += c;
  std::vector<std::string> out = {s, upper, blanks, bare, s + "x", "(" + s + ")", s + "_"};
  if (!s.empty()) out.push_back(s.substr(0, s.size() - 1));
  return out;
}

template <class V>
void expect_same_as_scan(const char *registry, int count, const V *(*from_index)(int),
                         const V *(*from_name)(const char *)) {
  std::vector<std::string> names = {"", "Unknown_Name", "zzz", "A", "_"};
  for (int i = 0; i < count; ++i)
    for (const std::string &s : spellings(from_index(i)->name)) names.push_back(s);
  for (const std::string &name : names) {
    const V *scan = nullptr;
    for (int i = 0; i < count && !scan; ++i)
      if (qv_strcmp_ci(from_index(i)->name, name.c_str()) == 0) scan = from_index(i);
    EXPECT_EQ(from_name(name.c_str()), scan) << registry << ": \"" << name << '"';
  }
  EXPECT_EQ(from_name(nullptr), nullptr) << registry;
}

TEST(RegistryNameIndex, FindsWhatAScanInTableOrderFinds) {
  expect_same_as_scan("projections", qv_projlist_count(), qv_projlist_from_indx,
                      qv_projlist_from_name);
  expect_same_as_scan("methods", qv_methlist_count(), qv_methlist_from_indx, qv_methlist_from_name);
  expect_same_as_scan("vertical methods", qv_vtmethlist_count(), qv_vtmethlist_from_indx,
                      qv_vtmethlist_from_name);
  expect_same_as_scan("height methods", qv_htmethlist_count(), qv_htmethlist_from_indx,
                      qv_htmethlist_from_name);
}

TEST(RegistryNameIndex, ParametersFindWhatAScanFinds) {
  std::vector<std::string> names = {"", "Unknown_Name", "Dataset_", "Dataset_conus",
                                    "DATASET_x.gsb"};
  for (int i = 0; i < qv_parmlist_tbl_cnt; ++i)
    for (const std::string &s : spellings(qv_parmlist_tbl[i].name)) names.push_back(s);
  for (const std::string &name : names) {
    int scan = -1;
    for (int i = 0; i < qv_parmlist_tbl_cnt && scan < 0; ++i)
      if (qv_strcmp_ci(qv_parmlist_tbl[i].name, name.c_str()) == 0) scan = i;
    const qv_parmlist_entry *found = qv_parmlist_from_name(name.c_str());
    if (scan >= 0) {
      EXPECT_EQ(found, &qv_parmlist_tbl[scan]) << '"' << name << '"';
      EXPECT_EQ(qv_parmlist_default_from_name(name.c_str()), qv_parmlist_tbl[scan].default_value)
          << name;
    } else if (found) {
      // Only the grid-file rule finds a row no name equals.
      std::string head = name.substr(0, 8);
      for (char &c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      EXPECT_EQ(head, "dataset_") << '"' << name << '"';
      EXPECT_GT(name.size(), 8u) << '"' << name << '"';
    }
  }
}

// Equal names under the rule in one table: the first in table order wins,
// wherever the later ones sit.
TEST(RegistryNameIndex, FirstOfEqualNamesInTableOrder) {
  const char *const names[] = {"Other", "A_b", "x", "a b", "AB", "(ab)", nullptr, "Zeta"};
  auto name_of = [&](size_t i) { return names[i]; };
  const qv::registry::name_index<8> index(name_of);
  struct Case {
    const char *name;
    int row;
  };
  const Case cases[] = {{"ab", 1},   {"A-B", 1},   {"X", 2},    {"", 6},
                        {"zeta", 7}, {"other", 0}, {"abc", -1}, {"a", -1}};
  for (const Case &c : cases) EXPECT_EQ(index.find(c.name, name_of), c.row) << c.name;
  EXPECT_EQ(index.find(nullptr, name_of), -1);
}

}  // namespace
