// The generated family on a small kind of the test's own: a named value
// that may own one child of its kind.
#include <gtest/gtest.h>

#include <string>

#include "qv/src/engine/runtime/object_family.h"

// Runs the functions that QV_DEFINE_KIND_HEADER_OPS generates on a record that may own one child.
// The hooks in toy_kind handle children, cloning and comparison, and they call the generated
// qv_toy functions again for the child, so nested toys are treated recursively. The counter
// live_toys goes up in make and clone_body and down in delete_children, so it returns to zero once
// everything is deleted. The tests share that counter, so each must delete what it makes.
struct qv_toy {
  qv::object_common base;
  qv_toy *child;
  double value;
};

namespace {

qv_toy *toy_new(const char *name, qv_toy *child, double value) {
  qv_toy *t = qv::allocate_record<qv_toy>(0x40000000u, name);
  // On failure the child is left alone and still belongs to the caller, which is why clone_body
  // deletes it itself.
  if (!t) return nullptr;
  t->child = child;
  t->value = value;
  return t;
}

int live_toys = 0;

}  // namespace

// These must be declared before toy_kind, whose hooks call them for the child, while the macro
// that defines them needs toy_kind to exist first.
extern "C" void qv_toy_del(qv_toy *);
extern "C" qv_toy *qv_toy_clone(const qv_toy *);
extern "C" int qv_toy_eq(const qv_toy *, const qv_toy *);

struct toy_kind {
  using record = qv_toy;
  static constexpr uint32_t type_bit = 0x40000000u;
  static constexpr unsigned members = qv::kNameMember | qv::kOrigNameMember | qv::kDbidMember | qv::kCodeMember;
  static void delete_children(record &r) {
    --live_toys;
    qv_toy_del(r.child);
  }
  // Only name, child and value are passed on here. The clone test also expects status, code, dbid
  // and original name in the copy, so the generated clone has to carry those over.
  static record *clone_body(const record &r) {
    qv_toy *child = qv_toy_clone(r.child);
    // Cloning a null child also gives null, so r.child must be checked to tell "no child" from a
    // failed clone.
    if (r.child && !child) return nullptr;
    qv_toy *copy = toy_new(r.base.hdr.name, child, r.value);
    if (!copy) qv_toy_del(child);
    if (copy) ++live_toys;
    return copy;
  }
  static bool equal(const record &a, const record &b) {
    // The test that both children are present or both absent comes before the recursive call, so
    // qv_toy_eq runs only when there are two children to compare.
    return qv_strcmp_ci(a.base.hdr.name, b.base.hdr.name) == 0 && qv::doubles_equal(a.value, b.value) &&
           (a.child == nullptr) == (b.child == nullptr) && (!a.child || qv_toy_eq(a.child, b.child));
  }
};

QV_DEFINE_KIND_HEADER_OPS(toy, toy_kind)

namespace {

qv_toy *make(const char *name, qv_toy *child = nullptr, double value = 1.5) {
  ++live_toys;
  return toy_new(name, child, value);
}

TEST(ObjectFamily, NewObjectHeaderAndTypeTest) {
  qv_toy *t = make("Toy_One");
  EXPECT_EQ(qv_toy_p(t), 1);
  EXPECT_EQ(qv_toy_type(t), 0x40000000u);
  EXPECT_EQ(qv_toy_status(t), QV_STATUS_NEW);
  EXPECT_EQ(qv_toy_dbid(t), 0);
  EXPECT_EQ(qv_toy_code(t), -1);
  char buf[QV_NAME_SIZE] = "junk";
  EXPECT_STREQ(qv_toy_name(t, buf), "Toy_One");
  EXPECT_STREQ(qv_toy_orig_name(t, buf), "");
  EXPECT_EQ(qv_toy_name(t, nullptr), nullptr);
  qv_toy_del(t);
  EXPECT_EQ(live_toys, 0);
}

TEST(ObjectFamily, InvalidObjectsGiveDefaults) {
  qv_object_header foreign{};
  // The magic is right but the type belongs to another kind, so the type check alone has to reject
  // it. Only a header lies behind the cast pointer; reading child or value would run past it.
  foreign.magic = QV_OBJECT_MAGIC;
  foreign.type = QV_TYPE_SPHEROID;
  auto *other = reinterpret_cast<qv_toy *>(&foreign);
  for (qv_toy *t : {static_cast<qv_toy *>(nullptr), other}) {
    EXPECT_EQ(qv_toy_p(t), 0);
    EXPECT_EQ(qv_toy_type(t), 0u);
    EXPECT_EQ(qv_toy_dbid(t), -1);
    EXPECT_EQ(qv_toy_status(t), 0);
    EXPECT_EQ(qv_toy_code(t), -1);
    char buf[QV_NAME_SIZE] = "junk";
    EXPECT_STREQ(qv_toy_name(t, buf), "");
    EXPECT_EQ(qv_toy_clone(t), nullptr);
    EXPECT_EQ(qv_toy_status_set(t, 4), t);
    qv_toy_code_set(t, 1, 2, "A", "B");
    qv_toy_del(t);  // nothing happens
  }
  // The setter and delete calls above must not have written to the foreign header, so its code is
  // still the zero it was initialised with.
  EXPECT_EQ(foreign.magic, QV_OBJECT_MAGIC);
  EXPECT_EQ(foreign.code, 0);
}

TEST(ObjectFamily, CodeSetCopiesBoundedTexts) {
  qv_toy *t = make("T");
  std::string long_auth(100, 'a');
  qv_toy_code_set(t, 4326, 3, long_auth.c_str(), "1234567890123456789");
  EXPECT_EQ(qv_toy_code(t), 4326);
  EXPECT_EQ(qv_toy_dbid(t), 3);
  // The 100 letters are cut to 79 and the 19 digits below to 15; a null text, as in the second
  // call, empties the field.
  EXPECT_EQ(std::string(t->base.hdr.auth_name), std::string(79, 'a'));
  EXPECT_STREQ(t->base.hdr.auth_version, "123456789012345");
  qv_toy_code_set(t, 5, 0, nullptr, nullptr);
  EXPECT_STREQ(t->base.hdr.auth_name, "");
  qv_toy_del(t);
}

TEST(ObjectFamily, CloneIsDeepAndKeepsIdentity) {
  qv_toy *t = make("Parent", make("Child", nullptr, 2.0));
  qv_toy_status_set(t, QV_STATUS_STRING);
  qv_toy_code_set(t, 4326, 7, "EPSG", "7.11.2");
  ASSERT_NE(t, nullptr);
  qv::set_text(t->base.hdr.orig_name, sizeof t->base.hdr.orig_name, "parent_synonym");
  qv_toy *c = qv_toy_clone(t);
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c->child, t->child);
  EXPECT_EQ(qv_toy_status(c), QV_STATUS_STRING);
  EXPECT_EQ(qv_toy_code(c), 4326);
  EXPECT_EQ(qv_toy_dbid(c), 7);
  char buf[QV_NAME_SIZE];
  EXPECT_STREQ(qv_toy_orig_name(c, buf), "parent_synonym");
  EXPECT_STREQ(c->base.hdr.auth_version, "7.11.2");
  EXPECT_EQ(qv_toy_eq(t, c), 1);
  qv_toy_del(t);
  // The original and its child are already gone here, so a copy that shared the child would fail
  // this check.
  EXPECT_EQ(qv_toy_p(c->child), 1);
  qv_toy_del(c);
  EXPECT_EQ(live_toys, 0);
}

TEST(ObjectFamily, EqualityUsesNameRuleAndDoubleRule) {
  qv_toy *a = make("GCS_Toy_1", nullptr, 1.0);
  // Case and underscore versus space do not count in names. A difference of 2^-50 near 1.0 is
  // accepted, while 2^-45 in c is not.
  qv_toy *b = make("gcs toy 1", nullptr, 1.0 + 0x1p-50);
  qv_toy *c = make("gcs toy 1", nullptr, 1.0 + 0x1p-45);
  EXPECT_EQ(qv_toy_eq(a, b), 1);
  EXPECT_EQ(qv_toy_eq(a, c), 0);
  EXPECT_EQ(qv_toy_eq(a, nullptr), 0);
  qv_toy_code_set(b, 99, 1, "X", "Y");  // header fields never take part
  EXPECT_EQ(qv_toy_eq(a, b), 1);
  for (auto *t : {a, b, c}) qv_toy_del(t);
}


TEST(DoubleRule, ToleranceIsAbsoluteNearZeroRelativeAbove) {
  EXPECT_TRUE(qv::doubles_equal(0.0, 0x1p-49));
  EXPECT_FALSE(qv::doubles_equal(0.0, 0x1p-47));
  // The gap here is about 8.9e-6, far more than the 2^-47 refused near zero, so the tolerance has
  // to grow with the values.
  EXPECT_TRUE(qv::doubles_equal(1e10, 1e10 * (1 + 0x1p-50)));
  EXPECT_FALSE(qv::doubles_equal(1e10, 1e10 * (1 + 0x1p-46)));
  EXPECT_FALSE(qv::doubles_equal(NAN, NAN));
}

}  // namespace
