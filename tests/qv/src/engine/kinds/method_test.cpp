// Transformation method objects: registry, extended and plain methods,
// routine fallback, text form, equality and clone.
#include <gtest/gtest.h>

#include <string>

#include "qv/src/engine/kinds/method_kind.h"
#include "qv_authority.h"
#include "qv_err.h"
#include "qv_method.h"

namespace {

// Checks where a method object gets its code and routines from. There are two routine signatures,
// plain and extended, each with its own pair of getters. A routine given by the caller is handed
// back, and one left out is looked up in the registry row for the code. The tests never run the
// stubs and only compare their addresses. Objects are raw pointers, and a variable is reused only
// after its object has been deleted.
int plain_f(const qv_spheroid_pair *, const qv_spheroid_pair *, const double *, void *, int n,
            double (*)[2], double *, void *, void *, void *) {
  return n;
}
int plain_g(const qv_spheroid_pair *, const qv_spheroid_pair *, const double *, void *, int n,
            double (*)[2], double *, void *, void *, void *) {
  return n;
}
int ext_f(const qv_geogtran *, const qv_spheroid_pair *, const qv_spheroid_pair *, const double *,
          int n, double (*)[2], double *) {
  return n;
}
int ext_g(const qv_geogtran *, const qv_spheroid_pair *, const qv_spheroid_pair *, const double *,
          int n, double (*)[2], double *) {
  return n;
}
int my_load(qv_constants *, const char *, int, const qv_gcs_extent *) { return 1; }

TEST(Method, ExtendedWithoutRoutinesIsTheRegistryMethod) {
  qv_method *m = qv_method_ext_new("NTv2", nullptr, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(qv_method_code(m), 9615);
  char buf[QV_NAME_SIZE];
  qv_authority *a = qv_method_authority(m);
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(qv_authority_name(a, buf), "EPSG");
  // The same buffer serves the name and the version, which works because each comparison is
  // finished before the next getter overwrites it.
  EXPECT_STREQ(qv_authority_version(a, buf), QV_EPSG_DEFAULT_VERSION);
  // Nothing was stored in the object, so load and unload both come from the NTv2 row.
  EXPECT_EQ(qv_method_constfunc(m), qv_mth_ntv2_vector.load);
  EXPECT_EQ(qv_method_unloadfunc(m), qv_mth_ntv2_vector.unload);
  qv_method_del(m);
  qv_err err{};
  // With an unknown name and no routines there is no row to fall back on, so construction fails.
  EXPECT_EQ(qv_method_ext_new_errext("My_Method", nullptr, nullptr, &err), nullptr);
  EXPECT_EQ(err.code, 340);
  EXPECT_STREQ(err.function, "qv_method_new_extended");
}

TEST(Method, PlainMethod) {
  qv_method *m = qv_method_new("My_Method", plain_f, plain_g);
  ASSERT_NE(m, nullptr);
  // A plain method under an unregistered name has code 0, while an extended one has -1, as the
  // next test shows.
  EXPECT_EQ(qv_method_code(m), 0);
  EXPECT_EQ(qv_method_forward(m), plain_f);
  EXPECT_EQ(qv_method_inverse(m), plain_g);
  // The extended getter must not return a plain routine: the signatures differ, and a call through
  // the wrong one would be undefined behaviour.
  EXPECT_EQ(qv_method_forward_ext(m), nullptr);
  EXPECT_EQ(qv_method_authority(m), nullptr);
  qv_method *c = qv_method_clone(m);
  char buf[QV_NAME_SIZE];
  EXPECT_STREQ(qv_method_name(c, buf), "My_Method");
  EXPECT_EQ(qv_method_forward(c), plain_f);
  EXPECT_EQ(qv_method_code(c), 0);
  qv_method_del(c);
  qv_method_del(m);
  qv_err err{};
  // A plain method needs both routines. Only the extended constructor accepts a null pair, and
  // then for registered names.
  EXPECT_EQ(qv_method_new_errext("x", plain_f, nullptr, &err), nullptr);
  EXPECT_EQ(err.code, 340);
  EXPECT_STREQ(err.function, "qv_method_new");
}

TEST(Method, ExtendedMethodsAndTheirUnloadRoutine) {
  qv_method *m = qv_method_ext_new("My_Shift", ext_f, ext_g);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(qv_method_code(m), -1);
  EXPECT_EQ(qv_method_forward_ext(m), ext_f);
  EXPECT_EQ(qv_method_inverse_ext(m), ext_g);
  EXPECT_EQ(qv_method_forward(m), nullptr);
  qv_method_del(m);
  // A registered name gives the registry's code, with the own routines kept.
  m = qv_method_ext_new("Molodensky", ext_f, ext_g);
  EXPECT_EQ(qv_method_code(m), 9604);
  EXPECT_EQ(qv_method_forward_ext(m), ext_f);
  qv_method_del(m);
  // An own load routine never borrows the registry's unload routine.
  m = qv::method_new_extended("NADCON", ext_f, ext_g, my_load, nullptr, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(qv_method_constfunc(m), my_load);
  EXPECT_EQ(qv_method_unloadfunc(m), nullptr);
  qv_method *c = qv_method_clone(m);
  EXPECT_EQ(qv_method_constfunc(c), my_load);
  // The clone keeps the registry's code together with the caller's load routine.
  EXPECT_EQ(qv_method_code(c), 9613);
  qv_method_del(c);
  qv_method_del(m);
}

TEST(Method, RegistryRoutinesThroughTheCode) {
  qv_method *nadcon = qv_methlist_method_from_name("NADCON", nullptr);
  // Despite its name this variable is a real object, one whose registry row has neither a load nor
  // an unload routine.
  qv_method *null = qv_methlist_method_from_code(109600, nullptr);
  EXPECT_EQ(qv_method_constfunc(nadcon), qv_mth_nadcon_vector.load);
  EXPECT_EQ(qv_method_unloadfunc(nadcon), qv_mth_nadcon_vector.unload);
  EXPECT_EQ(qv_method_constfunc(null), nullptr);
  EXPECT_EQ(qv_method_unloadfunc(null), nullptr);
  EXPECT_EQ(qv_method_status(null), QV_STATUS_CODE);
  EXPECT_EQ(qv_method_status(nadcon), QV_STATUS_STRING);
  EXPECT_EQ(qv_method_forward_ext(nullptr), nullptr);
  qv_method_del(nadcon);
  qv_method_del(null);
  qv_err err{};
  // A bad code is a factory error, 215, while the bad name further down is an argument error, 305.
  EXPECT_EQ(qv_methlist_method_from_code(12, &err), nullptr);
  EXPECT_EQ(err.severity, QV_SEV_ERROR);
  EXPECT_EQ(err.category, QV_CAT_FACTORY);
  EXPECT_EQ(err.code, 215);
  EXPECT_STREQ(err.message, "Invalid method factory code: 12");
  EXPECT_EQ(qv_methlist_method_from_name("Nope", &err), nullptr);
  EXPECT_EQ(err.code, 305);
  EXPECT_EQ(err.category, QV_CAT_ARGUMENT);
}

TEST(Method, Equality) {
  qv_method *a = qv_method_from_string("METHOD[\"NTv2\"]");
  qv_method *b = qv_method_from_string("METHOD[\"ntv2\"]");
  qv_method *plain = qv_method_new("NTv2", plain_f, plain_g);
  qv_method *ext = qv_method_ext_new("NTv2", ext_f, ext_g);
  EXPECT_EQ(qv_method_eq(a, b), 1);
  // Plain routines do not count in the comparison: the object equals the registry method of the
  // same name even though it holds plain_f and plain_g. Extended routines do count, which makes
  // the next result 0.
  EXPECT_EQ(qv_method_eq(a, plain), 1);
  EXPECT_EQ(qv_method_eq(a, ext), 0);
  qv_method *ext2 = qv_method_clone(ext);
  // The clone has the same two extended routines, so the objects are equal.
  EXPECT_EQ(qv_method_eq(ext, ext2), 1);
  for (qv_method *m : {a, b, plain, ext, ext2}) qv_method_del(m);
}

TEST(Method, TextForm) {
  qv_method *m =
      qv_method_from_string("METHOD[\"Geocentric_Translation\",AUTHORITY[\"EPSG\",9603]]");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(qv_method_code(m), 9603);
  EXPECT_EQ(qv_method_status(m), QV_STATUS_STRING);
  EXPECT_NE(qv_method_authority(m), nullptr);
  char buf[256];
  EXPECT_EQ(qv_method_to_string_len(m, QV_WKT_AUTHORITY_HERE, sizeof buf, buf), 0);
  EXPECT_STREQ(buf, "METHOD[\"Geocentric_Translation\",AUTHORITY[\"EPSG\",9603]]");
  qv_method_del(m);
  // An extended method reads back as the registry method of its name.
  m = qv_method_ext_new("Molodensky", ext_f, ext_g);
  EXPECT_EQ(qv_method_to_string_len(m, 0, sizeof buf, buf), 0);
  qv_method *r = qv_method_from_string(buf);
  ASSERT_NE(r, nullptr);
  // The text carries the name but no routines. Reading it back therefore loses ext_f, and the
  // getter returns the registry's forward routine.
  EXPECT_EQ(qv_method_forward_ext(r), qv_mth_molodensky_vector.fwd);
  qv_method_del(r);
  qv_method_del(m);
  qv_err err{};
  EXPECT_EQ(qv_method_from_string_errext("METHOD[\"Unregistered\"]", &err), nullptr);
  EXPECT_EQ(err.code, 305);
  // A second AUTHORITY clause is refused even when it repeats the first one word for word.
  EXPECT_EQ(qv_method_from_string_errext(
                "METHOD[\"Null\",AUTHORITY[\"VORN\",1],AUTHORITY[\"VORN\",1]]", &err),
            nullptr);
  EXPECT_EQ(err.code, 403);
}

}  // namespace
