// Projection objects: registry projections, projections with routines of
// their own, text form, equality and clone.
#include <gtest/gtest.h>

#include <string>

#include "qv_authority.h"
#include "qv_err.h"
#include "qv_projection.h"

namespace {

// Checks where a projection gets its code, authority and routines: from the registry when it is
// built by name, code or text, or from the caller when a forward and inverse pair is supplied. The
// three stubs below serve as distinct addresses, so a test can tell which routine an object holds;
// the tests compare them and do not call them. Objects come from the constructor, the clone, the
// factory or the text reader, and the tests release them with qv_projection_del. Refusals are
// checked through the qv_err record.
int own_forward(const qv_spheroid_pair *, double *, int n, double (*)[2], const int *,
                const double *) {
  return n;
}
int own_inverse(const qv_spheroid_pair *, double *, int n, double (*)[2], const int *,
                const double *) {
  return n;
}
qv_horizon *own_horizon(const qv_spheroid_pair *, double *) { return nullptr; }

// The std::string is built before buf goes out of scope, so the result stays valid even where the
// returned pointer refers to buf.
std::string name_of(const qv_projection *p) {
  char buf[QV_NAME_SIZE];
  return qv_projection_name(p, buf);
}

TEST(Projection, RegistryProjectionByNameWithoutRoutines) {
  qv_projection *p = qv_projection_new("Mercator", nullptr, nullptr, nullptr);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(qv_projection_code(p), 43004);
  EXPECT_EQ(qv_projection_status(p), QV_STATUS_NEW);
  char buf[QV_NAME_SIZE];
  qv_authority *a = qv_projection_authority(p);
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(qv_authority_name(a, buf), "VORN");
  // With no routines passed, the getters must return the very pointers held in the library's
  // vectors, not copies or wrappers.
  EXPECT_EQ(qv_projection_forward(p), qv_prj_mercator_vector.fwd);
  EXPECT_EQ(qv_projection_horizon_gcs(p), qv_hzn_mercator_vector.horizon_gcs);
  qv_projection_del(p);

  qv_err err{};
  EXPECT_EQ(qv_projection_new_errext("Made_Up", nullptr, nullptr, nullptr, &err), nullptr);
  EXPECT_EQ(err.code, 340);
  // The record names qv_projection_new_extended although the call is to qv_projection_new_errext,
  // so moving the check to another function breaks this line.
  EXPECT_STREQ(err.function, "qv_projection_new_extended");
  // Routines given with a NULL partner are dropped.
  p = qv_projection_new("transverse mercator", own_forward, nullptr, own_horizon);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(qv_projection_code(p), 43006);
  // Its own horizon dropped, the registry's is found by its code.
  EXPECT_EQ(qv_projection_horizon_gcs(p), qv_hzn_transverse_mercator_vector.horizon_gcs);
  // The lower-case name with a space matched the registry entry, and the object carries the
  // registry's spelling, not the caller's.
  EXPECT_EQ(name_of(p), "Transverse_Mercator");
  qv_projection_del(p);
}

TEST(Projection, OwnRoutinesWithARegisteredName) {
  qv_projection *p = qv_projection_new("Mercator", own_forward, own_inverse, own_horizon);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(qv_projection_code(p), 43004);
  EXPECT_EQ(qv_projection_forward(p), own_forward);
  EXPECT_EQ(qv_projection_inverse(p), own_inverse);
  EXPECT_EQ(qv_projection_horizon_gcs(p), own_horizon);
  // The constructor takes no routine of this sort, so it still comes from the registered
  // projection while the other three are the caller's.
  EXPECT_EQ(qv_projection_horizon_pcs(p), qv_hzn_mercator_vector.horizon_pcs);
  qv_projection *q = qv_projection_clone(p);
  EXPECT_EQ(qv_projection_forward(q), own_forward);
  EXPECT_EQ(qv_projection_eq(p, q), 1);
  qv_projection *registry = qv_projlist_projection_from_code(43004, nullptr);
  EXPECT_EQ(qv_projection_eq(p, registry), 0);  // different routines
  qv_projection_del(q);
  qv_projection_del(registry);
  qv_projection_del(p);
  // An unregistered name is accepted once both forward and inverse are given, even without a
  // horizon. The object then has code -1 and no authority, whereas "Made_Up" without routines is
  // refused in the test above.
  p = qv_projection_new("My_Own", own_forward, own_inverse, nullptr);
  EXPECT_EQ(qv_projection_code(p), -1);
  EXPECT_EQ(qv_projection_authority(p), nullptr);
  qv_projection_del(p);
}

TEST(Projection, FactoryByCodeAndName) {
  qv_err err{};
  qv_projection *p = qv_projlist_projection_from_code(43004, &err);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(name_of(p), "Mercator");
  // The status tells how the object came about: QV_STATUS_CODE for a lookup by code,
  // QV_STATUS_STRING for a lookup by name or a read text, QV_STATUS_NEW for the constructor.
  EXPECT_EQ(qv_projection_status(p), QV_STATUS_CODE);
  qv_projection_del(p);
  EXPECT_EQ(qv_projlist_projection_from_code(12, &err), nullptr);
  EXPECT_EQ(err.severity, QV_SEV_ERROR);
  EXPECT_EQ(err.category, QV_CAT_FACTORY);
  EXPECT_EQ(err.code, 217);
  EXPECT_STREQ(err.message, "Invalid projection factory code: 12");
  EXPECT_STREQ(err.function, "qv_projlist_projection_from_code");
  p = qv_projlist_projection_from_name("lambert conformal conic", &err);
  EXPECT_EQ(qv_projection_status(p), QV_STATUS_STRING);
  EXPECT_EQ(qv_projection_code(p), 43020);
  qv_projection_del(p);
  // The record still holds 217 from the failed code lookup, so finding 309 also shows that a new
  // failure overwrites an old one.
  EXPECT_EQ(qv_projlist_projection_from_name("Nope", &err), nullptr);
  EXPECT_EQ(err.code, 309);
  EXPECT_STREQ(err.message, "Invalid projection name argument: Nope");
}

TEST(Projection, Equality) {
  qv_projection *gk = qv_projlist_projection_from_code(43005, nullptr);
  qv_projection *tm = qv_projlist_projection_from_code(43006, nullptr);
  qv_projection *merc = qv_projlist_projection_from_code(43004, nullptr);
  // The codes 43005 and 43006 differ and yet the objects are equal, so equality can't be reduced
  // to comparing codes. It is asked both ways round because it has to be symmetric.
  EXPECT_EQ(qv_projection_eq(gk, tm), 1);
  EXPECT_EQ(qv_projection_eq(tm, gk), 1);
  EXPECT_EQ(qv_projection_eq(merc, tm), 0);
  EXPECT_EQ(qv_projection_eq(merc, nullptr), 0);
  for (qv_projection *p : {gk, tm, merc}) qv_projection_del(p);
}

TEST(Projection, TextForm) {
  qv_projection *p =
      qv_projection_from_string("PROJECTION[\"Transverse_Mercator\",AUTHORITY[\"VORN\",43006]]");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(qv_projection_code(p), 43006);
  EXPECT_EQ(qv_projection_status(p), QV_STATUS_STRING);
  EXPECT_NE(qv_projection_authority(p), nullptr);
  char buf[256];
  // Flags of 0 leave the authority out although p has one; it appears only when asked for, as in
  // the next call.
  EXPECT_EQ(qv_projection_to_string_len(p, 0, sizeof buf, buf), 0);
  EXPECT_STREQ(buf, "PROJECTION[\"Transverse_Mercator\"]");
  EXPECT_EQ(qv_projection_to_string_len(p, QV_WKT_AUTHORITY_HERE, sizeof buf, buf), 0);
  EXPECT_STREQ(buf, "PROJECTION[\"Transverse_Mercator\",AUTHORITY[\"VORN\",43006]]");
  qv_projection *q = qv_projection_from_string(buf);
  EXPECT_EQ(qv_projection_eq(p, q), 1);
  qv_projection *c = qv_projection_clone(q);
  EXPECT_EQ(qv_projection_eq(c, q), 1);
  EXPECT_EQ(qv_projection_status(c), QV_STATUS_STRING);
  EXPECT_EQ(qv_projection_code(c), 43006);
  for (qv_projection *x : {p, q, c}) qv_projection_del(x);

  // A projection with routines of its own writes only its name.
  p = qv_projection_new("Mercator", own_forward, own_inverse, nullptr);
  EXPECT_EQ(qv_projection_to_string_len(p, 0, sizeof buf, buf), 0);
  q = qv_projection_from_string(buf);
  // The text has no place for routines, so reading it back gives the registry's forward and not
  // own_forward. The round trip keeps the name but loses the caller's routines.
  EXPECT_EQ(qv_projection_forward(q), qv_prj_mercator_vector.fwd);
  qv_projection_del(p);
  qv_projection_del(q);

  struct Case {
    const char *text;
    int code;
  };
  // Each text fails for its own reason: an unregistered name, empty brackets, a second AUTHORITY
  // and a second DISPNAME.
  const Case cases[] = {
      {"PROJECTION[\"Made_Up\"]", 309},
      {"PROJECTION[]", 459},
      {"PROJECTION[\"Mercator\",AUTHORITY[\"VORN\",43004],AUTHORITY[\"VORN\",43004]]", 403},
      {"PROJECTION[\"Mercator\",DISPNAME[\"m\"],DISPNAME[\"m\"]]", 470},
  };
  for (const Case &k : cases) {
    // A fresh record for each case, so that a code left by the previous case can't satisfy the
    // check.
    qv_err err{};
    EXPECT_EQ(qv_projection_from_string_errext(k.text, &err), nullptr) << k.text;
    EXPECT_EQ(err.code, k.code) << k.text << ": " << err.message;
  }
}

}  // namespace
