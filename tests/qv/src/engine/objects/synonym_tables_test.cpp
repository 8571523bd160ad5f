// Every shipped synonym table is in the order the lookup's bisection needs
// (synonym, then authority, by the name rule) and holds no duplicate key;
// every row is found by its own key.
#include <gtest/gtest.h>

#include "qv_object.h"
#include "qv_string.h"
#include "qv_synonym.h"

namespace {

int compare_rows(const qv_synonym_entry &a, const qv_synonym_entry &b) {
  int c = qv_strcmp_ci(a.synonym, b.synonym);
  return c != 0 ? c : qv_strcmp_ci(a.authority ? a.authority : "", b.authority ? b.authority : "");
}

TEST(SynonymTables, SortedWithoutDuplicatesAndFindable) {
  int kinds = 0;
  for (const auto *row = qv_name_types; row->name; ++row) {
    const qv_synonym_table *table = qv_synonym_tbl(row->type);
    if (!table) continue;
    ++kinds;
    ASSERT_TRUE(table->count == 0 || table->rows != nullptr) << row->name;
    for (int i = 0; i < table->count; ++i) {
      const qv_synonym_entry &r = table->rows[i];
      ASSERT_TRUE(r.synonym && *r.synonym && r.name && *r.name) << row->name << " row " << i;
      EXPECT_TRUE(r.flag == 0 || r.flag == 1);
      if (i > 0) {
        EXPECT_LT(compare_rows(table->rows[i - 1], r), 0)
            << row->name << " rows " << i - 1 << ", " << i;
      }
      char out[QV_NAME_SIZE];
      EXPECT_STREQ(qv_synonym_lookup_by_syn(row->type, r.synonym, r.authority ? r.authority : "",
                                            out, nullptr),
                   r.name);
    }
  }
  EXPECT_EQ(kinds, 19);
}

}  // namespace
