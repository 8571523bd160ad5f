// The vertical and the parametric horizontal method kinds: registry-made
// and user methods, lookups by code and name, the clause, equality, clone,
// routines from the registry, defaults and parameter checks.
#include <vector>
#include <gtest/gtest.h>

#include <string>

#include "qv_authority.h"
#include "qv_err.h"
#include "qv_htmethod.h"
#include "qv_registry.h"
#include "qv_vtmethod.h"

namespace {

// Takes vertical and horizontal method objects through the same path: make one by constructor,
// registry lookup or text, then compare its code, status and routines with the registry row. The
// stub routines matter only as distinct addresses, which tell whether an object kept the caller's
// routine or uses the row's. Handles free the method objects at the end of the scope, while
// parameter slots and coefficient arrays are freed by hand. One error record often serves a whole
// test, so its fields must be read before the next call that may write to it.
template <class T, void (*Del)(T *)>
struct Deleter {
  void operator()(T *o) const { Del(o); }
};
using VtmPtr = std::unique_ptr<qv_vtmethod, Deleter<qv_vtmethod, qv_vtmethod_del>>;
using HtmPtr = std::unique_ptr<qv_htmethod, Deleter<qv_htmethod, qv_htmethod_del>>;

// Routines of a user's own, never called here.
int user_vt(const qv_verttran *, const qv_spheroid_pair *, double, double, double, double, const double *, int,
            const double (*)[2], double *) {
  return 0;
}
// A second address with the same signature lets the test tell forward from inverse. With one stub
// for both, a swapped pair would go unnoticed.
int user_vt2(const qv_verttran *, const qv_spheroid_pair *, double, double, double, double, const double *, int,
             const double (*)[2], double *) {
  return 0;
}
int user_load(qv_constants *, const char *, int, int, const qv_gcs_extent *) { return 1; }
int user_ht(const void *, const double *, int, double (*)[2]) { return 0; }
int user_ht2(const void *, const double *, int, double (*)[2]) { return 0; }

std::string name_of(const qv_vtmethod *m) {
  char b[QV_NAME_SIZE];
  // The returned string copies the characters before b goes out of scope.
  return qv_vtmethod_name(m, b);
}

TEST(Vtmethod, RegistryAndUserMethods) {
  qv_err err{};
  // With both routines null the name has to be in the registry, because nothing else could supply
  // them.
  VtmPtr egm(qv_vtmethod_new_errext("EGM96", nullptr, nullptr, &err));
  ASSERT_TRUE(egm);
  EXPECT_EQ(qv_vtmethod_code(egm.get()), 129661);
  EXPECT_EQ(qv_vtmethod_status(egm.get()), QV_STATUS_NEW);
  EXPECT_EQ(qv_vtmethod_coordsys_type(egm.get()), 1);
  // No stored routines: each comes from the registry row (still NULL for
  // the grid methods' load).
  EXPECT_EQ(qv_vtmethod_constfunc(egm.get()), qv_vtmethlist_from_code(129661)->load);

  // The name is unknown and only one routine of the pair is given, so there is nothing to complete
  // it from. The error names the extended constructor although the call enters through another
  // one, because the work is done there.
  EXPECT_EQ(qv_vtmethod_new_errext("No_Such_Method", nullptr, user_vt, &err), nullptr);
  EXPECT_EQ(err.code, 340);
  EXPECT_STREQ(err.function, "qv_vtmethod_new_extended");

  // A user method under a registry name takes the row's code and keeps its
  // own routines; under another name it keeps code -1.
  VtmPtr own(qv_vtmethod_new_extended("egm 96", user_vt, user_vt2, user_load, nullptr, &err));
  ASSERT_TRUE(own);
  EXPECT_EQ(qv_vtmethod_code(own.get()), 129661);
  EXPECT_EQ(qv_vtmethod_forward(own.get()), user_vt);
  EXPECT_EQ(qv_vtmethod_inverse(own.get()), user_vt2);
  EXPECT_EQ(qv_vtmethod_constfunc(own.get()), user_load);
  EXPECT_EQ(qv_vtmethod_eq(own.get(), egm.get()), 0);  // stored routines differ
  VtmPtr mine(qv_vtmethod_new("Mine", user_vt, user_vt));
  EXPECT_EQ(qv_vtmethod_code(mine.get()), -1);
  EXPECT_EQ(qv_vtmethod_coordsys_type(mine.get()), 0);
  VtmPtr mine_copy(qv_vtmethod_clone(mine.get()));
  // Equality compares stored routines, so this result also proves that the clone carried them
  // over.
  EXPECT_EQ(qv_vtmethod_eq(mine.get(), mine_copy.get()), 1);

  // Invalid objects give the defaults.
  EXPECT_EQ(qv_vtmethod_forward(nullptr), nullptr);
  EXPECT_EQ(qv_vtmethod_constfunc(nullptr), nullptr);
  EXPECT_EQ(qv_vtmethod_coordsys_type(nullptr), 0);
}

TEST(Vtmethod, LookupsByCodeAndName) {
  qv_err err{};
  VtmPtr by_code(qv_vtmethlist_vtmethod_from_code(129658, &err));
  ASSERT_TRUE(by_code);
  EXPECT_EQ(name_of(by_code.get()), "VERTCON");
  // The status records how the object came about: by code here, as a string for the lookup by name
  // below, and new for the constructors above.
  EXPECT_EQ(qv_vtmethod_status(by_code.get()), QV_STATUS_CODE);
  char auth[QV_NAME_SIZE];
  qv_authority *a = qv_vtmethod_authority(by_code.get());
  EXPECT_STREQ(qv_authority_name(a, auth), "VORN");
  EXPECT_EQ(qv_authority_authcode(a), 129658);

  VtmPtr by_name(qv_vtmethlist_vtmethod_from_name("vertical offset", &err));
  ASSERT_TRUE(by_name);
  // The object takes the registry's spelling, not the caller's "vertical offset".
  EXPECT_EQ(name_of(by_name.get()), "Vertical_Offset");
  EXPECT_EQ(qv_vtmethod_status(by_name.get()), QV_STATUS_STRING);

  EXPECT_EQ(qv_vtmethlist_vtmethod_from_code(4, &err), nullptr);
  EXPECT_EQ(err.code, 222);
  EXPECT_EQ(err.category, QV_CAT_FACTORY);
  EXPECT_STREQ(err.message, "Invalid vtmethod factory code: 4");
  EXPECT_STREQ(err.function, "qv_vtmethlist_vtmethod_from_code");
  // A failed lookup by name is an argument error with code 307, whereas the failed lookup by code
  // above is a factory error with code 222. Callers can tell the two apart by category as well as
  // by code.
  EXPECT_EQ(qv_vtmethlist_vtmethod_from_name("Geoid_2099", &err), nullptr);
  EXPECT_EQ(err.code, 307);
  EXPECT_EQ(err.category, QV_CAT_ARGUMENT);
  EXPECT_STREQ(err.message, "Invalid vtmethod name argument: Geoid_2099");
}

TEST(Vtmethod, Clause) {
  qv_err err{};
  VtmPtr a(qv_vtmethod_from_string_errext("VTMETHOD[\"EGM96\"]", &err));
  // The keyword and the name are both spelled loosely, and the clause carries a display name and
  // an authority that the first one lacks. The checks below show that none of this affects the
  // stored name or equality.
  VtmPtr b(qv_vtmethod_from_string_errext("vtmethod[\"egm 96\",DISPNAME[\"Geoid\"],AUTHORITY[\"VORN\",129661]]", &err));
  ASSERT_TRUE(a && b) << err.message;
  EXPECT_EQ(name_of(b.get()), "EGM96");
  EXPECT_EQ(qv_vtmethod_status(b.get()), QV_STATUS_STRING);
  EXPECT_EQ(qv_vtmethod_eq(a.get(), b.get()), 1);
  char buf[256];
  // The optional clauses are written because the flags ask for them. The name comes out in
  // registry spelling although it was read as "egm 96".
  EXPECT_EQ(qv_vtmethod_to_string_len(b.get(), QV_WKT_DISPNAME_HERE | QV_WKT_AUTHORITY_HERE, sizeof buf, buf), 0);
  EXPECT_STREQ(buf, "VTMETHOD[\"EGM96\",DISPNAME[\"Geoid\"],AUTHORITY[\"VORN\",129661]]");
  VtmPtr c(qv_vtmethod_clone(b.get()));
  ASSERT_TRUE(c);
  EXPECT_EQ(qv_vtmethod_eq(c.get(), a.get()), 1);
  EXPECT_EQ(qv_vtmethod_status(c.get()), QV_STATUS_STRING);
  EXPECT_NE(qv_vtmethod_dispname(c.get()), nullptr);

  struct Case {
    const char *text;
    int code;
  } cases[] = {
      {"VTMETHOD[\"Unknown\"]", 307},
      {"VTMETHOD[\"EGM96\",DISPNAME[\"a\"],DISPNAME[\"b\"]]", 470},
      {"VTMETHOD[\"EGM96\",AUTHORITY[\"VORN\",1],AUTHORITY[\"VORN\",2]]", 403},
      {"METHOD[\"EGM96\"]", 466},
      {" ", 456},
  };
  // The error record is not cleared between rows. That works because the expected codes all
  // differ, so a code left over from the row before would not match.
  for (const auto &k : cases) {
    EXPECT_EQ(qv_vtmethod_from_string_errext(k.text, &err), nullptr) << k.text;
    EXPECT_EQ(err.code, k.code) << k.text;
  }
  // This reads the error of the last row, the blank text, which the string entry point refuses
  // itself. A new row must therefore go before that one, or this line would see another error.
  EXPECT_STREQ(err.function, "qv_vtmethod_from_string_errext");
}

TEST(Vtmethod, DefaultsAndChecks) {
  VtmPtr egm(qv_vtmethlist_vtmethod_from_name("EGM96", nullptr));
  qv_parameter *slots[QV_PARM_SLOTS];
  // The address of the array serves as a marker that no real parameter can have, so the loop below
  // can tell whether a slot was written.
  for (auto &s : slots) s = reinterpret_cast<qv_parameter *>(&slots);  // garbage: must be emptied, not freed
  const int made = qv_vtmethod_defaults(egm.get(), slots);
  int held = 0;
  for (auto *s : slots) {
    EXPECT_NE(s, reinterpret_cast<qv_parameter *>(&slots));
    if (s) ++held;
    // The parameters now belong to the caller. Delete is called on empty slots too.
    qv_parameter_del(s);
  }
  // The returned count must equal the number of filled slots. No number is written down, so the
  // check holds for whatever defaults the registry gives.
  EXPECT_EQ(made, held);
  VtmPtr mine(qv_vtmethod_new("Mine", user_vt, user_vt));
  // The slots hold pointers to deleted parameters at this point. Setting the marker again makes
  // the next call prove that it empties them, even though a user method has no defaults to put in.
  for (auto &s : slots) s = reinterpret_cast<qv_parameter *>(&slots);
  EXPECT_EQ(qv_vtmethod_defaults(mine.get(), slots), 0);
  for (auto *s : slots) EXPECT_EQ(s, nullptr);
  EXPECT_EQ(qv_vtmethod_defaults(nullptr, slots), 0);

  qv_err err{};
  qv_parameter *none[QV_PARM_SLOTS] = {};
  // Code 0 stands for no particular method, so empty slots pass.
  EXPECT_EQ(qv_vtmethod_valid(none, "vt", 0, &err), 1);
  EXPECT_EQ(qv_vtmethod_valid(nullptr, "vt", 129658, &err), 0);
  EXPECT_EQ(err.code, 330);
  // Clearing the record before each further call ties the code read next to that call alone.
  qv_err_clear(&err);
  // No method has code 5. The error carries "vt" as its function, so this check reports under the
  // name its caller passes in.
  EXPECT_EQ(qv_vtmethod_valid(none, "vt", 5, &err), 0);
  EXPECT_EQ(err.code, 351);
  EXPECT_STREQ(err.function, "vt");
  qv_err_clear(&err);
  EXPECT_EQ(qv_vtmethod_valid(none, "vt", 129658, &err), 0);  // VERTCON needs its grid
  EXPECT_EQ(err.code, 347);
}

TEST(Htmethod, RegistryMethodsCarryTheirRows) {
  qv_err err{};
  HtmPtr affine(qv_htmethod_new_errext("Affine_Parametric", nullptr, nullptr, &err));
  ASSERT_TRUE(affine);
  EXPECT_EQ(qv_htmethod_code(affine.get()), 119624);
  const qv_htm_vector *row = qv_htmethlist_from_code(119624);
  // The object was made without routines, so the getter has to reach the row through the code.
  EXPECT_EQ(qv_htmethod_forward(affine.get()), row->fwd);
  HtmPtr read(qv_htmethod_from_string("HTMETHOD[\"affine parametric\"]"));
  ASSERT_TRUE(read);
  EXPECT_EQ(qv_htmethod_eq(affine.get(), read.get()), 1);
  char buf[128];
  EXPECT_EQ(qv_htmethod_to_string_len(read.get(), 0, sizeof buf, buf), 0);
  EXPECT_STREQ(buf, "HTMETHOD[\"Affine_Parametric\"]");  // the library name: no synonym matched
  EXPECT_EQ(qv_htmethod_to_string_len(read.get(), QV_WKT_LIBRARY_NAME, sizeof buf, buf), 0);
  EXPECT_STREQ(buf, "HTMETHOD[\"Affine_Parametric\"]");

  // The registered name supplies the code while the caller's routines stay in place, so this
  // object has the same code as affine but is not equal to it.
  HtmPtr own(qv_htmethod_new("Affine_Parametric", user_ht, user_ht2));
  EXPECT_EQ(qv_htmethod_code(own.get()), 119624);
  EXPECT_EQ(qv_htmethod_forward(own.get()), user_ht);
  EXPECT_EQ(qv_htmethod_eq(own.get(), affine.get()), 0);
  HtmPtr own_copy(qv_htmethod_clone(own.get()));
  EXPECT_EQ(qv_htmethod_eq(own.get(), own_copy.get()), 1);
  EXPECT_EQ(qv_htmethod_inverse(own_copy.get()), user_ht2);

  // An unregistered name with one routine fails with 340. The same name in the lookup or in a
  // text, as below, gives 306, because there only the name is in question.
  EXPECT_EQ(qv_htmethod_new_errext("Polynomial", user_ht, nullptr, &err), nullptr);
  EXPECT_EQ(err.code, 340);
  EXPECT_STREQ(err.function, "qv_htmethod_new_errext");

  HtmPtr by_code(qv_htmethlist_htmethod_from_code(119625, &err));
  ASSERT_TRUE(by_code);
  EXPECT_EQ(qv_htmethod_status(by_code.get()), QV_STATUS_CODE);
  // The neighbouring codes 119624 and 119625 exist, so this is the first value past them.
  EXPECT_EQ(qv_htmethlist_htmethod_from_code(119626, &err), nullptr);
  EXPECT_EQ(err.code, 216);
  EXPECT_STREQ(err.message, "Invalid htmethod factory code: 119626");
  EXPECT_EQ(qv_htmethlist_htmethod_from_name("Polynomial", &err), nullptr);
  EXPECT_EQ(err.code, 306);
  EXPECT_EQ(qv_htmethod_from_string_errext("HTMETHOD[\"Polynomial\"]", &err), nullptr);
  EXPECT_EQ(err.code, 306);

  // The default coefficients come from the row's array routine: the identity.
  struct DefaultCase {
    int code;
    std::vector<double> identity;
  };
  const DefaultCase defaults[] = {{119625, {1, 0, 0, 0, 1, 0, 0, 0}}, {119624, {1, 0, 0, 0, 1, 0}}};
  for (const auto &c : defaults) {
    HtmPtr method(qv_htmethlist_htmethod_from_code(c.code, &err));
    ASSERT_TRUE(method);
    qv_array *coefficients = qv_array_htmethod_default(method.get());
    ASSERT_NE(coefficients, nullptr) << c.code;
    // This must be an ASSERT, because the loop below indexes the array by the expected size and
    // would run past a shorter one.
    ASSERT_EQ(qv_array_num_values(coefficients), static_cast<int>(c.identity.size()));
    for (size_t i = 0; i < c.identity.size(); ++i)
      EXPECT_EQ(qv_array_values_pointer(coefficients)[i], c.identity[i]) << c.code << " " << i;
    char name[QV_NAME_SIZE];
    EXPECT_STREQ(qv_array_name(coefficients, name), "Coefficients");
    // Each call returns a new array that the caller has to free, so the delete belongs inside the
    // loop.
    qv_array_del(coefficients);
  }
  EXPECT_EQ(qv_array_htmethod_default(nullptr), nullptr);
}

}  // namespace
