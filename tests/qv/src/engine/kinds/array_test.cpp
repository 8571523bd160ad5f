// Coefficient arrays: construction limits, value access, the clause and its
// count rule, equality.
#include <gtest/gtest.h>

#include <string>

#include "qv_array.h"
#include "qv_err.h"

namespace {

// Tests named arrays of one to sixteen doubles, made from a C array or read from a clause that
// states its count before the values. Objects are built or read, examined through the getters,
// written with text_of() and read again to show that nothing is lost on the way. Refused input
// gives a null pointer, and the error record then holds the code, the message and the name of the
// reporting function.
struct ArrayDeleter {
  void operator()(qv_array *a) const { qv_array_del(a); }
};
using ArrayPtr = std::unique_ptr<qv_array, ArrayDeleter>;

std::string text_of(qv_array *a, int flags = 0) {
  char buf[QV_WKT_DEFAULT_SIZE];
  EXPECT_EQ(qv_array_to_string_len(a, flags, sizeof buf, buf), 0);
  return buf;
}

TEST(Array, ConstructorLimits) {
  // Seventeen values, so that even the refused count of 17 stays within real memory.
  double v[17] = {};
  // Halves are exact in binary, so the values can be compared with ==; index 15 holds 15.5.
  for (int i = 0; i < 17; ++i) v[i] = i + 0.5;
  qv_err err{};
  ArrayPtr full(qv_array_new_errext("a", 16, v, &err));
  ASSERT_TRUE(full);
  EXPECT_EQ(qv_array_num_values(full.get()), 16);
  EXPECT_EQ(qv_array_values_pointer(full.get())[15], 15.5);

  // 17 and 0 are the nearest counts outside the allowed range. The null row uses a valid count of
  // 3, so that the check of the pointer is what fails.
  struct Case {
    int count;
    const double *values;
    int code;
    const char *message;
  } cases[] = {
      {17, v, 310, "Invalid num_values argument for array: 17"},
      {0, v, 310, "Invalid num_values argument for array: 0"},
      {-1, v, 310, "Invalid num_values argument for array: -1"},
      {3, nullptr, 326, "Null or invalid values array argument"},
  };
  for (const auto &c : cases) {
    // err is shared by the rows, so a failing call has to replace what the previous one left
    // there.
    EXPECT_EQ(qv_array_new_errext("a", c.count, c.values, &err), nullptr) << c.count;
    EXPECT_EQ(err.code, c.code);
    EXPECT_EQ(err.category, QV_CAT_ARGUMENT);
    EXPECT_STREQ(err.message, c.message);
    EXPECT_STREQ(err.function, "qv_array_new_errext");
  }
}

TEST(Array, ValuesAccessAndSetters) {
  const double v[6] = {1, 2, 3, 4, 5, 6};
  ArrayPtr a(qv_array_new("Coefficients", 6, v));
  double out[16];
  // Filled with -7 to show that the copy writes all sixteen places: six values, then ten zeros. A
  // caller's buffer therefore needs room for 16 doubles even when the array holds fewer.
  for (double &d : out) d = -7;
  qv_array_values_copy(a.get(), out);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(out[i], i < 6 ? v[i] : 0.0) << i;

  const double w[7] = {9, 9, 9, 9, 9, 9, 9};
  // The setter answers 1 for success and 0 for refusal. Seven values do not fit an array made with
  // six, and a refused call leaves the old values in place.
  EXPECT_EQ(qv_array_values_set(a.get(), 7, w), 0);
  EXPECT_EQ(qv_array_values_set(a.get(), 6, nullptr), 0);
  EXPECT_EQ(qv_array_values_pointer(a.get())[0], 1.0);  // unchanged
  EXPECT_EQ(qv_array_values_set(a.get(), 6, w), 1);
  EXPECT_EQ(qv_array_values_pointer(a.get())[5], 9.0);
  // Places behind the count can be read and hold zero.
  EXPECT_EQ(qv_array_values_pointer(a.get())[6], 0.0);

  EXPECT_EQ(qv_array_name_set(a.get(), "renamed"), 1);
  char name[QV_NAME_SIZE];
  EXPECT_STREQ(qv_array_name(a.get(), name), "renamed");
  EXPECT_EQ(qv_array_name_set(a.get(), "a\"b"), 0);  // could not be written back
  EXPECT_STREQ(qv_array_name(a.get(), name), "renamed");

  // Invalid objects give the defaults.
  EXPECT_EQ(qv_array_num_values(nullptr), 0);
  EXPECT_EQ(qv_array_values_pointer(nullptr), nullptr);
  EXPECT_EQ(qv_array_name_set(nullptr, "x"), 0);
  // Only has to return without a crash; the contents of out are not examined afterwards.
  qv_array_values_copy(nullptr, out);
}

TEST(Array, ClauseCountRule) {
  // A count that agrees with the values is not enough: 17 with seventeen values still gives 425. A
  // count of 0 with no values passes the count rule and fails later with the constructor's 310. A
  // nested clause such as X[2] or UNIT does not pass as a value, while one DISPNAME stands outside
  // the count and a second one gives 470. Rows without a message leave it unchecked.
  struct Case {
    const char *text;
    int code;  // 0: reads
    int count;
    const char *message;
  } cases[] = {
      {"ARRAY[\"a\",3,1,2,3]", 0, 3, nullptr},
      {"array(\"a\", 2, -1.5e3, 0.25)", 0, 2, nullptr},
      {"ARRAY[\"a\",3,1,2,3,4]", 425, 0, "Num_values in WKT string is != number of values: 3"},
      {"ARRAY[\"a\",3,1,2]", 425, 0, "Num_values in WKT string is != number of values: 3"},
      {"ARRAY[\"a\",17,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17]", 425, 0,
       "Num_values in WKT string is != number of values: 17"},
      {"ARRAY[\"a\",99999999999999999999]", 425, 0, nullptr},
      {"ARRAY[\"a\",0]", 310, 0, "Invalid num_values argument for array: 0"},
      {"ARRAY[\"a\"]", 459, 0, nullptr},
      {"ARRAY[\"a\",2,1,X[2]]", 425, 0, nullptr},
      {"ARRAY[\"a\",1,5,UNIT[\"m\",1]]", 425, 0, nullptr},
      {"ARRAY[a[3],1,2,3]", 448, 0, nullptr},
      {"ARRAY[\"a\",1,5,DISPNAME[\"x\"],DISPNAME[\"y\"]]", 470, 0, nullptr},
      {"SPHEROID[\"a\",1,2]", 466, 0, "Object type keyword not found in WKT string: array"},
  };
  for (const auto &c : cases) {
    qv_err err{};
    ArrayPtr a(qv_array_from_string_errext(c.text, &err));
    if (c.code == 0) {
      ASSERT_TRUE(a) << c.text << " " << err.message;
      EXPECT_EQ(qv_array_num_values(a.get()), c.count);
      EXPECT_EQ(qv_array_status(a.get()), QV_STATUS_STRING);
      continue;
    }
    EXPECT_FALSE(a) << c.text;
    EXPECT_EQ(err.code, c.code) << c.text;
    if (c.message) {
      EXPECT_STREQ(err.message, c.message) << c.text;
    }
  }
  qv_err err{};
  // Text made of blanks is treated like empty text.
  EXPECT_EQ(qv_array_from_string_errext("  ", &err), nullptr);
  EXPECT_EQ(err.code, 456);
  EXPECT_STREQ(err.function, "qv_array_from_string_errext");
}

// The writer appends a display name when asked; what it writes reads back.
TEST(Array, WritesAndReadsBackWithDisplayName) {
  ArrayPtr a(qv_array_from_string("ARRAY[\"My_Coefs\",3,1.0,0.5,-2e-10,DISPNAME[\"Koeffizienten\"]]"));
  ASSERT_TRUE(a);
  ASSERT_NE(qv_array_dispname(a.get()), nullptr);
  EXPECT_EQ(text_of(a.get()), "ARRAY[\"My_Coefs\",3,1.0,0.5,-2e-10]");
  const std::string with_display = text_of(a.get(), QV_WKT_DISPNAME_HERE);
  EXPECT_EQ(with_display, "ARRAY[\"My_Coefs\",3,1.0,0.5,-2e-10,DISPNAME[\"Koeffizienten\"]]");
  // The authority name and the authority flags change nothing.
  char buf[256];
  EXPECT_EQ(qv_array_to_string_auth_len(a.get(), "EPSG", QV_WKT_AUTHORITY_ALL, sizeof buf, buf), 0);
  EXPECT_STREQ(buf, "ARRAY[\"My_Coefs\",3,1.0,0.5,-2e-10]");

  ArrayPtr again(qv_array_from_string(with_display.c_str()));
  ASSERT_TRUE(again);
  EXPECT_EQ(qv_array_eq(a.get(), again.get()), 1);
  // The copy is made from an object that was itself read back, so the display name has survived
  // writing, reading and cloning.
  ArrayPtr copy(qv_array_clone(again.get()));
  ASSERT_TRUE(copy);
  EXPECT_NE(qv_array_dispname(copy.get()), nullptr);
  EXPECT_EQ(qv_array_status(copy.get()), QV_STATUS_STRING);
  EXPECT_EQ(text_of(copy.get(), QV_WKT_DISPNAME_HERE), with_display);
}

TEST(Array, Equality) {
  const double v[3] = {1, 2, 3};
  // The last value differs by 1e-10, about 3e-11 of its size, and that already makes the arrays
  // unequal.
  const double near[3] = {1, 2, 3 + 1e-10};
  ArrayPtr a(qv_array_new("Coef_Set", 3, v));
  // Names match without regard to case, and an underscore counts as a blank.
  ArrayPtr b(qv_array_new("coef set", 3, v));
  ArrayPtr c(qv_array_new("Coef_Set", 3, near));
  // The first two values are the same as in a, so the count alone makes the difference.
  ArrayPtr d(qv_array_new("Coef_Set", 2, v));
  EXPECT_EQ(qv_array_eq(a.get(), b.get()), 1);
  EXPECT_EQ(qv_array_eq(a.get(), c.get()), 0);
  EXPECT_EQ(qv_array_eq(a.get(), d.get()), 0);
  EXPECT_EQ(qv_array_eq(a.get(), nullptr), 0);
}

}  // namespace
