// The methods' parameter checks and default parameter sets.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "qv_err.h"
#include "qv_parameter.h"
#include "qv_registry.h"
#include "qv_report_log.h"

namespace {

// Owns sixteen parameter pointers and lends them to the methods as a plain array. The destructor
// passes each slot to qv_parameter_del, empty ones included, so whatever a test or a dflts call
// stores here must not be deleted elsewhere.
struct Slots {
  std::array<qv_parameter *, 16> p{};
  ~Slots() {
    for (qv_parameter *x : p) qv_parameter_del(x);
  }
  qv_parameter **data() { return p.data(); }
  // Gives one code per slot by position, so comparing with an expected list checks where a
  // parameter was put as well as which one it is. Empty slots are expected to read as -1.
  std::vector<int> codes() const {
    std::vector<int> out;
    for (int i = 0; i < 16; ++i) out.push_back(qv_parameter_code(p[i]));
    return out;
  }
};

TEST(MethodParameters, DefaultsAndChecksOfEveryMethod) {
  struct Case {
    int code;
    std::vector<int> made;  // code by slot, -1 for an empty slot
  };
  const std::vector<int> seven = {100040, 100041, 100042, 100043, 100044, 100045, 100046, -1,
                                  -1,     -1,     -1,     -1,     -1,     -1,     -1,     -1};
  const std::vector<int> three = {100040, 100041, 100042, -1, -1, -1, -1, -1,
                                  -1,     -1,     -1,     -1, -1, -1, -1, -1};
  const std::vector<int> dataset = {-1, -1, -1, -1, -1, -1, -1, -1,
                                    -1, -1, -1, -1, -1, -1, -1, 100047};
  const std::vector<int> none(16, -1);
  const Case cases[] = {
      {109607, seven},
      {9607, seven},
      {9606, seven},
      {9603, three},
      {9604, three},
      {9605, three},
      {9619, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 100051, 100052, -1, -1, -1, -1}},
      {9636,
       {100040, 100041, 100042, 100043, 100044, 100045, 100046, 100048, 100049, 100050, -1, -1, -1,
        -1, -1, -1}},
      {109613, dataset},
      {9613, dataset},
      {9615, dataset},
      {9601, none},
      {109600, none},
      {109601, none},
  };
  for (const Case &c : cases) {
    const qv_mth_vector &v = *qv_methlist_from_code(c.code);
    Slots s;
    int made = 0;
    // Counts the filled slots, the number dflts must return: 9619 has codes only in slots 10 and
    // 11, so 2, and the lists named none give 0.
    for (int x : c.made) made += x != -1;
    EXPECT_EQ(v.dflts(s.data()), made) << v.name;
    EXPECT_EQ(s.codes(), c.made) << v.name;
    qv_err err{};
    EXPECT_EQ(v.valid(s.data(), "t", &err), 1) << v.name;
    Slots empty;
    // The same record serves both checks, so it is emptied before the second one.
    qv_err_clear(&err);
    // An empty table fails only where the method has defaults to make; 9601, 109600 and 109601
    // need no parameters and still pass.
    EXPECT_EQ(v.valid(empty.data(), "t", &err), made ? 0 : 1) << v.name;
    for (qv_parameter *p : s.p)
      EXPECT_TRUE(!p || qv_parameter_status(p) == QV_STATUS_CODE) << v.name;
  }
}

// Three of the seven parameters are present, so four reports are expected. The log keeps them all,
// with Scale_Difference last, while err keeps the first, X_Axis_Rotation, and the name given to
// valid as its function.
TEST(MethodParameters, BursaWolfReportsEveryMissingOneInOrder) {
  Slots s;
  for (int code : {100040, 100041, 100042})
    s.p[qv_parmlist_index_from_code(code)] = qv_parmlist_parameter_from_code(code, nullptr);
  qv_report_log log;
  qv_err err{};
  EXPECT_EQ(qv_methlist_from_code(109607)->valid(s.data(), "NAD_To_X", &err), 0);
  ASSERT_EQ(log.reports().size(), 4u);
  EXPECT_EQ(log.reports()[3].message, "Missing parameter: Scale_Difference");
  for (const qv_report &r : log.reports()) EXPECT_EQ(r.severity, QV_SEV_ERROR);
  EXPECT_STREQ(err.message, "Missing parameter: X_Axis_Rotation");
  EXPECT_STREQ(err.function, "NAD_To_X");
}

// The return value counts parameters made, not slots in use, hence 0 here. The pointer comparison
// shows that the caller's object was not replaced by an equal one.
TEST(MethodParameters, DefaultsLeaveAnOccupiedSlotAlone) {
  Slots s;
  qv_parameter *mine = qv_parameter_new("Dataset_mine", 0);
  s.p[15] = mine;
  EXPECT_EQ(qv_methlist_from_code(9615)->dflts(s.data()), 0);
  EXPECT_EQ(s.p[15], mine);
}

// Checks count, slots and validity of the defaults, then an empty table for 129657: its five slots
// give five reports in slot order, and err again holds the first.
TEST(MethodParameters, VerticalMethods) {
  struct Case {
    int code;
    std::vector<int> slots;
  };
  const Case cases[] = {
      {129861, {15}},     {129961, {15}}, {129661, {15}},
      {129761, {15}},     {129665, {15}}, {129658, {15}},
      {129600, {12, 15}}, {129616, {0}},  {129657, {0, 2, 6, 13, 14}},
  };
  for (const Case &c : cases) {
    const qv_vtm_vector &v = *qv_vtmethlist_from_code(c.code);
    Slots s;
    EXPECT_EQ(v.dflts(s.data()), static_cast<int>(c.slots.size())) << v.name;
    for (int slot : c.slots) EXPECT_NE(s.p[slot], nullptr) << v.name << " " << slot;
    qv_err err{};
    EXPECT_EQ(v.valid(s.data(), "v", &err), 1) << v.name;
  }
  Slots empty;
  qv_report_log log;
  qv_err err{};
  EXPECT_EQ(qv_vtmethlist_from_code(129657)->valid(empty.data(), "v", &err), 0);
  ASSERT_EQ(log.reports().size(), 5u);
  EXPECT_EQ(log.reports()[1].message, "Missing parameter: Longitude_Of_Evaluation");
  EXPECT_STREQ(err.message, "Missing parameter: Vertical_Offset");
}

// None of these methods names a dataset among its defaults or needs a file, so an empty table is
// already usable.
TEST(MethodParameters, UsableWithoutData) {
  Slots s;
  EXPECT_EQ(qv_methlist_from_code(109600)->usable(s.data()), 1);
  EXPECT_EQ(qv_methlist_from_code(9603)->usable(s.data()), 1);
  EXPECT_EQ(qv_vtmethlist_from_code(129616)->usable(s.data()), 1);
}

}  // namespace
