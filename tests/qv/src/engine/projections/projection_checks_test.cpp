// The projections' parameter checks, comparisons and parameter hooks.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "qv_err.h"
#include "qv_method.h"
#include "qv_parameter.h"
#include "qv_registry.h"
#include "qv_report_log.h"

namespace {

// 16 parameter slots owning what they hold.
struct Slots {
  // Starts out all null, an empty slot being how a missing parameter is represented. Both add and
  // the destructor pass such nulls to qv_parameter_del.
  std::array<qv_parameter *, 16> p{};
  // Builds a set from parameter codes, each with its default value; a test describes a case by the
  // codes it leaves out.
  Slots(std::initializer_list<int> codes) {
    for (int code : codes) add(code, qv_parmlist_default_from_code(code));
  }
  ~Slots() {
    for (qv_parameter *x : p) qv_parameter_del(x);
  }
  // The code decides the slot, so the order in which codes are listed is irrelevant. What the slot
  // held is deleted first, and adding a code twice leaves the later value.
  void add(int code, double value) {
    int slot = qv_parmlist_index_from_code(code);
    qv_parameter_del(p[slot]);
    p[slot] = qv_parmlist_parameter_from_code_value(code, value, nullptr);
  }
  qv_parameter **data() { return p.data(); }
};

// Dereferences the lookup without a check, so the code has to be one the registry knows.
const qv_prj_vector &vec(int code) { return *qv_projlist_from_code(code); }

// Registry codes, not slot numbers; Slots turns them into slots through
// qv_parmlist_index_from_code.
constexpr int FE = 100001, FN = 100002, SF = 100003, CM = 100010, LO = 100021, SP1 = 100025,
              SP2 = 100026, LAC = 100022, LOC = 100012, AZ = 100004, PSP = 100027;

TEST(ProjectionChecks, MercatorWithoutFalseOriginAndMeridian) {
  Slots s{SP1};
  qv_err err{};
  // Has to exist before the call under test, since it collects what is reported while that call
  // runs.
  qv_report_log log;
  EXPECT_EQ(vec(43004).valid(s.data(), "My_Mercator", &err), 0);
  // The false origin is optional and only warned about, and the check goes on to the meridian,
  // whose absence ends it with 0. ASSERT guards the indexing that follows.
  ASSERT_EQ(log.reports().size(), 3u);
  EXPECT_EQ(log.reports()[0].severity, QV_SEV_WARNING);
  EXPECT_EQ(log.reports()[0].message, "Missing parameter: False_Easting");
  EXPECT_EQ(log.reports()[1].message, "Missing parameter: False_Northing");
  EXPECT_EQ(log.reports()[2].severity, QV_SEV_ERROR);
  EXPECT_EQ(err.severity, QV_SEV_ERROR);
  EXPECT_EQ(err.category, QV_CAT_ARGUMENT);
  EXPECT_EQ(err.code, 347);
  // The name passed by the caller ends up as the function of the error, and the error record holds
  // the fatal report, not the warnings before it.
  EXPECT_STREQ(err.function, "My_Mercator");
  EXPECT_STREQ(err.message, "Missing parameter: Central_Meridian");
}

TEST(ProjectionChecks, MercatorWithoutItsParallelOnly) {
  Slots s{FE, FN, CM};
  qv_report_log log;
  qv_err err{};
  EXPECT_EQ(vec(43004).valid(s.data(), "m", &err), 0);
  ASSERT_EQ(log.reports().size(), 1u);
  EXPECT_EQ(log.reports()[0].severity, QV_SEV_ERROR);
  EXPECT_STREQ(err.message, "Missing parameter: Standard_Parallel_1");
}

TEST(ProjectionChecks, ConicsNeedOneStandardParallel) {
  qv_err err{};
  // The second parallel alone is enough, and acceptance leaves the error record at severity 0.
  // Only a set with neither parallel is refused, with a message naming both.
  Slots second{FE, FN, CM, LO, SP2};
  EXPECT_EQ(vec(43007).valid(second.data(), "a", &err), 1);
  EXPECT_EQ(err.severity, 0);
  for (int code : {43007, 43027, 43062}) {
    Slots none{FE, FN, CM, LO};
    EXPECT_EQ(vec(code).valid(none.data(), "a", &err), 0) << code;
    EXPECT_STREQ(err.message, "Missing parameter: Standard_Parallel_1/Standard_Parallel_2") << code;
  }
}

TEST(ProjectionChecks, LambertConformalConicOneParallelForm) {
  qv_err err{};
  Slots origin{FE, FN, CM, LO};
  qv_report_log log;
  // A latitude of origin can stand in for the parallels, so this set passes without even a
  // warning.
  EXPECT_EQ(vec(43020).valid(origin.data(), "lcc", &err), 1);
  EXPECT_TRUE(log.reports().empty());
  // Without the latitude of origin: warned, then a parallel is required.
  Slots bare{FE, FN, CM};
  EXPECT_EQ(vec(43020).valid(bare.data(), "lcc", &err), 0);
  // The first call reported nothing, so both entries belong to the second one: the warning about
  // the origin, then the error about the parallels.
  ASSERT_EQ(log.reports().size(), 2u);
  EXPECT_EQ(log.reports()[0].severity, QV_SEV_WARNING);
  EXPECT_EQ(log.reports()[0].message, "Missing parameter: Latitude_Of_Origin");
  EXPECT_EQ(log.reports()[1].message, "Missing parameter: Standard_Parallel_1/Standard_Parallel_2");
  // With a parallel present the missing origin remains a mere warning and the set is accepted.
  Slots parallel{FE, FN, CM, SP1};
  EXPECT_EQ(vec(43020).valid(parallel.data(), "lcc", &err), 1);
}

TEST(ProjectionChecks, TransverseMercatorChecksAsGaussKruger) {
  qv_err a{}, b{};
  Slots s{SF, LO};
  // The same incomplete set goes through both vectors, and the two messages must agree in content
  // as well as the answers.
  EXPECT_EQ(vec(43006).valid(s.data(), "tm", &a), 0);
  EXPECT_EQ(vec(43005).valid(s.data(), "tm", &b), 0);
  EXPECT_STREQ(a.message, "Missing parameter: Central_Meridian");
  EXPECT_EQ(std::string(a.message), b.message);
  Slots full{FE, FN, SF, CM, LO};
  EXPECT_EQ(vec(43006).valid(full.data(), "tm", &a), 1);
}

TEST(ProjectionChecks, KrovakRequiresItsObliqueFrame) {
  qv_err err{};
  Slots s{FE, FN, SF, LOC, LAC, PSP, AZ};
  qv_report_log log;
  EXPECT_EQ(vec(43039).valid(s.data(), "k", &err), 1);
  // Warnings do not change the answer: three parameters are absent and the set still passes.
  EXPECT_EQ(log.reports().size(), 3u);  // X_Scale, Y_Scale, XY_Plane_Rotation warned
  for (const qv_report &r : log.reports()) EXPECT_EQ(r.severity, QV_SEV_WARNING);
}

// Every projection refuses an empty set (Fuller, which needs nothing,
// excepted) and accepts one with every slot filled.
TEST(ProjectionChecks, EveryProjectionOnEmptyAndFullSets) {
  qv_parameter *empty[16] = {};
  std::array<qv_parameter *, 16> full{};
  // The name "Filler" belongs to no projection, yet the full set is accepted: these checks ask
  // whether a slot is occupied by a parameter, not what that parameter is called.
  for (int i = 0; i < 16; ++i) full[i] = qv_parameter_new("Filler", 1.0);
  for (int i = 0; i < qv_projlist_count(); ++i) {
    const qv_prj_vector &v = *qv_projlist_tbl[i];
    qv_err err{};
    EXPECT_EQ(v.valid(empty, v.name, &err), v.code == 43052 ? 1 : 0) << v.name;
    if (v.code != 43052) {
      EXPECT_EQ(err.code, 347) << v.name;
    }
    // Wipes the refusal recorded just above, so that severity 0 after the second call speaks for
    // that call alone.
    qv_err_clear(&err);
    EXPECT_EQ(v.valid(full.data(), v.name, &err), 1) << v.name;
    EXPECT_EQ(err.severity, 0) << v.name;
  }
  // This array is a plain one without the owner used by the other tests, so its parameters are
  // deleted by hand.
  for (qv_parameter *p : full) qv_parameter_del(p);
}

TEST(ProjectionChecks, ObjectsOfAnotherKindAreNotParameters) {
  qv_parameter *slots[16] = {};
  qv_parameter *cm = qv_parameter_new("Central_Meridian", 0);
  slots[2] = cm;
  qv_err err{};
  // A control: the central meridian in slot 2 is all this projection needs, so the later refusal
  // can only come from the kind of object in that slot.
  EXPECT_EQ(vec(43043).valid(slots, "a", &err), 1);
  qv_parameter_del(cm);
  qv_method *other = qv_methlist_method_from_code(109600, nullptr);
  // The pointer is not null but leads to a method object, so the check must look at the object
  // itself and treat the slot as empty.
  slots[2] = reinterpret_cast<qv_parameter *>(other);
  EXPECT_EQ(vec(43043).valid(slots, "a", &err), 0);
  // Deleted through its own type, not as the parameter it was passed off as.
  qv_method_del(other);
}

TEST(ProjectionChecks, Comparisons) {
  struct Case {
    int code;
    std::array<double, 16> a, b;
    int equal;
  };
  // Slots 0 FE, 1 FN, 2 CM, 3 SP1, 4 SP2, 5 k, 6 LO, 12 auxiliary sphere type.
  const Case cases[] = {
      {43020, {0, 0, 10, 33, 45, 1, 40}, {0, 0, 10, 45, 33, 1, 40}, 1},
      {43020, {0, 0, 10, 33, 45, 1, 40}, {0, 0, 10, 33, 46, 1, 40}, 0},
      {43020, {0, 0, 10, 33, 45, 1, 40}, {0, 0, 10, 33, 45, 0.9996, 40}, 0},
      {43062, {0, 0, 10, 33, 45, 1, 40}, {0, 0, 10, 45, 33, 1, 40}, 1},
      {43007, {0, 0, 10, 33, 45, 1, 40}, {0, 0, 10, 45, 33, 0.5, 40}, 1},
      {43007, {0, 0, 10, 33, 45, 1, 40}, {0, 0, 10, 33, 45, 1, 41}, 0},
      {43027, {1, 0, 10, 33, 45}, {0, 0, 10, 33, 45}, 0},
      {43004, {0, 0, 10, 20, 0, 1}, {0, 0, 10, 20, 0, 0.5}, 1},
      {43004, {0, 0, 10, 20}, {0, 0, 10, 21}, 0},
      {43004, {0, 0, 10, 20, 5}, {0, 0, 10, 20, 6}, 1},
      {43104,
       {0, 0, 10, 20, 0, 0, 0, 0, 0, 0, 0, 0, 1},
       {0, 0, 10, 20, 0, 0, 0, 0, 0, 0, 0, 0, 2},
       0},
      {43104, {0, 0, 10, 20, 0, 0, 0, 0, 0, 0, 0, 0, 1}, {0, 0, 10, 20, 0, 3}, 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(vec(c.code).comp(c.a.data(), c.b.data()), c.equal)
        << c.code << " " << c.a[3] << " " << c.b[3];
  // No tolerance: the comparison is exact.
  std::array<double, 16> a{0, 0, 10, 20}, b{0, 0, 10, 20 + 1e-15 * 20};
  EXPECT_EQ(vec(43004).comp(a.data(), b.data()), 0);
}

TEST(ProjectionChecks, LambertConformalConicHook) {
  double values[16] = {};
  values[6] = 45.0;
  Slots origin{CM, LO};
  // With an origin but no parallel, the hook copies the latitude of origin from slot 6 into slot
  // 3, so 45 becomes the first parallel.
  vec(43020).parm(origin.data(), values);
  EXPECT_EQ(values[3], 45.0);
  EXPECT_EQ(values[4], 0.0);  // the parameter array copies slot 3 into an absent slot 4 itself
  double with_parallel[16] = {};
  with_parallel[6] = 45.0;
  with_parallel[4] = 30.0;
  // The second parallel is present, so this is not the one-parallel form and slot 3 keeps its 0
  // although slot 6 holds 45.
  Slots parallel{CM, LO, SP2};
  vec(43020).parm(parallel.data(), with_parallel);
  EXPECT_EQ(with_parallel[3], 0.0);
  double no_origin[16] = {};
  Slots bare{CM};
  vec(43020).parm(bare.data(), no_origin);
  EXPECT_EQ(no_origin[3], 0.0);
}

TEST(ProjectionChecks, KrovakHook) {
  double values[16] = {};
  values[13] = 0.5;
  Slots s{};
  // The hook goes by the values, not by the parameters present: a 0 in slot 12 or 13 becomes 1,
  // while the 0.5 in slot 13 is kept until the test sets it to 0.
  vec(43039).parm(s.data(), values);
  EXPECT_EQ(values[12], 1.0);
  EXPECT_EQ(values[13], 0.5);
  values[13] = 0.0;
  vec(43039).parm(s.data(), values);
  EXPECT_EQ(values[13], 1.0);
}

}  // namespace
