// The element tree: limits refused whole, links, case-blind lookups, the
// searches and freeing.
#include <gtest/gtest.h>

#include <string>

#include "qv_memory_count.hpp"
#include "qv_xml.h"

namespace {

// A Tree owns its node together with the siblings linked after it and everything below, because
// the deleter frees a list and not one record. A node that has been linked into another tree must
// therefore not have a Tree of its own.
struct TreeFree {
  void operator()(qv_xd *t) const { qv_xd_free_list(t); }
};
using Tree = std::unique_ptr<qv_xd, TreeFree>;

TEST(XmlTree, NamesAndValuesThatDoNotFitAreRefusedWhole) {
  // Each pair straddles a limit: a name of 31 characters or a value of 1023 is stored in full, and
  // one character more is refused, not cut short.
  const std::string name31(31, 'n'), name32(32, 'n');
  const std::string value1023(1023, 'v'), value1024(1024, 'v');
  Tree item(qv_xd_new_item(name31.c_str(), value1023.c_str()));
  ASSERT_TRUE(item);
  EXPECT_EQ(item->kind, QV_XD_ITEM);
  EXPECT_EQ(std::string(item->value), value1023);
  EXPECT_EQ(qv_xd_new_item(name32.c_str(), "x"), nullptr);
  EXPECT_EQ(qv_xd_new_item("x", value1024.c_str()), nullptr);
  EXPECT_EQ(qv_xd_new_grp(name32.c_str()), nullptr);
  EXPECT_EQ(qv_xd_new_grp(""), nullptr);
  EXPECT_EQ(qv_xd_new_item(nullptr, "x"), nullptr);
  EXPECT_EQ(qv_xd_add_attr(item.get(), name31.c_str(), value1023.c_str()), 0);
  EXPECT_EQ(qv_xd_add_attr(item.get(), name32.c_str(), "x"), -1);
  EXPECT_EQ(qv_xd_add_attr(item.get(), "a", value1024.c_str()), -1);
  EXPECT_EQ(qv_xd_add_attr(nullptr, "a", "b"), -1);
  // A null value is accepted and stored as an empty string, whereas a null name, above, is
  // refused.
  Tree empty(qv_xd_new_item("e", nullptr));
  ASSERT_TRUE(empty);
  EXPECT_STREQ(empty->value, "");
}

TEST(XmlTree, UpperCaseFlagAndCaseBlindAttributes) {
  Tree g(qv_xd_new_grp_e("geogcs", QV_XD_UPPER));
  ASSERT_TRUE(g);
  EXPECT_STREQ(g->name, "GEOGCS");
  EXPECT_EQ(g->kind, QV_XD_GROUP);
  ASSERT_EQ(qv_xd_add_attr(g.get(), "MixedCase", "1"), 0);
  ASSERT_EQ(qv_xd_add_attr(g.get(), "mixedcase", "2"), 0);  // duplicates are kept, never found
  EXPECT_STREQ(qv_xd_get_attr(g.get(), "MIXEDCASE", "d"), "1");
  EXPECT_STREQ(qv_xd_get_attr(g.get(), "absent", "d"), "d");
  EXPECT_STREQ(qv_xd_get_attr(g.get(), "", "d"), "d");
  Tree kept(qv_xd_new_grp_e("geogcs", 0x01));  // other bits ignored
  EXPECT_STREQ(kept->name, "geogcs");
  // The sign depends on folding to lower case: '_' is 0x5F, below 'b' at 0x62 but above 'B' at
  // 0x42, so folding to upper case would turn the result round.
  EXPECT_LT(qv_vxml_strcmp_ci("a_b", "AB"), 0);  // underscores count, unlike the name rule
  EXPECT_EQ(qv_vxml_strcmp_ci(nullptr, ""), 0);
}

TEST(XmlTree, LinksCountsAndAttributeSearch) {
  qv_xd *a = qv_xd_new_item("a", "1");
  qv_xd *b = qv_xd_new_item("b", "2");
  qv_xd *c = qv_xd_new_item("c", "3");
  EXPECT_EQ(qv_xd_append(nullptr, a), a);
  EXPECT_EQ(qv_xd_append(a, nullptr), a);
  // Append returns the head of the list, and given a again it walks past b to the end, so the
  // order is a, b, c.
  EXPECT_EQ(qv_xd_append(qv_xd_append(a, b), c), a);
  // Ownership is taken once the three are linked: one owner at the head frees them all, and an
  // owner for each would free them twice.
  Tree chain(a);
  EXPECT_EQ(a->next, b);
  EXPECT_EQ(b->previous, a);
  EXPECT_EQ(b->next, c);
  EXPECT_EQ(c->previous, b);
  // Counting starts at the node given, so b and c make 2; the attribute search below goes back to
  // the head instead.
  EXPECT_EQ(qv_xd_count(b), 2);
  EXPECT_EQ(qv_xd_count(nullptr), 0);
  ASSERT_EQ(qv_xd_add_attr(a, "id", "Key"), 0);
  // From the last element the search still starts at the first.
  EXPECT_STREQ(qv_xd_find_attr(c, "A", "ID", "key", "d"), "1");
  // A null element name matches an element of whatever name. The result is the value of the
  // element that carries the attribute, not the attribute's own.
  EXPECT_STREQ(qv_xd_find_attr(c, nullptr, "id", "key", "d"), "1");
  EXPECT_STREQ(qv_xd_find_attr(c, "b", "id", "key", "d"), "d");
  EXPECT_STREQ(qv_xd_find_attr(c, "a", "id", "", "d"), "d");

  qv_xd *parent = qv_xd_new_grp("p");
  EXPECT_EQ(qv_xd_add_item(parent, nullptr), parent);
  EXPECT_EQ(parent->child, nullptr);
  qv_xd *loose = qv_xd_new_item("loose", "");
  // With no parent to take it, loose stays unlinked and still belongs to the caller, so it can be
  // added to a real parent next.
  EXPECT_EQ(qv_xd_add_item(nullptr, loose), nullptr);
  EXPECT_EQ(loose->parent, nullptr);
  qv_xd_add_item(parent, loose);
  EXPECT_EQ(loose->parent, parent);
  qv_xd_free_list(parent);
}

// p( x( y( z ) ), y, w )
Tree sample() {
  // Each add hands the child to its parent, so only p needs an owner at the end.
  qv_xd *p = qv_xd_new_grp("p");
  qv_xd *x = qv_xd_new_grp("x");
  qv_xd *deep_y = qv_xd_new_grp("y");
  qv_xd_add_item(deep_y, qv_xd_new_item("z", "deep"));
  qv_xd_add_item(x, deep_y);
  qv_xd_add_item(p, x);
  qv_xd_add_item(p, qv_xd_new_item("y", "shallow"));
  qv_xd_add_item(p, qv_xd_new_item("w", ""));
  return Tree(p);
}

TEST(XmlTree, SearchesFollowTheirOwnRoads) {
  Tree t = sample();
  qv_xd *x = t->child;
  // Depth first: the y inside the first sibling's subtree comes first.
  qv_xd *y = qv_xd_find(t.get(), "Y");
  ASSERT_TRUE(y);
  EXPECT_EQ(y->parent, x);
  EXPECT_EQ(qv_xd_find(t.get(), "p"), t.get());  // the node itself counts
  EXPECT_EQ(qv_xd_find(t.get(), "none"), nullptr);
  EXPECT_STREQ(qv_xd_find_next(x, "y")->value, "shallow");  // siblings only
  EXPECT_EQ(qv_xd_find_down(t.get(), "z"), y->child);
  EXPECT_EQ(qv_xd_find_down(t.get(), "w"), nullptr);  // not on the first-child chain

  struct Case {
    const char *path;
    // An empty string is different from NULL: "X.Y" does find a node, the inner group y, whose
    // value is empty.
    const char *value;  // NULL: not found
  };
  // Each component is looked up among the children of the node matched before it. So "y" gives the
  // shallow item beside x, although the depth-first search above reaches the y inside x first.
  const Case cases[] = {
      {"x.y.z", "deep"}, {"y", "shallow"}, {"X.Y", ""}, {"p", nullptr},  // children of the node only
      {"x.y.", nullptr}, {"x..y", nullptr}, {"", nullptr}, {"x.nothing", nullptr},
      {"x.yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy", nullptr},  // a component of 32 characters
  };
  for (const Case &c : cases) {
    qv_xd *found = qv_xd_find_patt(t.get(), c.path);
    if (!c.value) {
      EXPECT_EQ(found, nullptr) << c.path;
    } else {
      ASSERT_TRUE(found) << c.path;
      EXPECT_STREQ(found->value, c.value) << c.path;
    }
  }
  EXPECT_EQ(qv_xd_find_patt(nullptr, "x"), nullptr);
  EXPECT_EQ(qv_xd_find_patt(t.get(), nullptr), nullptr);
}

// Every record of a nested chain comes back once, and a very deep chain
// built by hand frees without recursing.
TEST(XmlTree, FreeListReleasesEveryRecordOnce) {
  ASSERT_TRUE(hxtest::QvMemoryCount::install());
  // The baseline is read after the counter is installed and before the first node is made; later
  // counts are compared with it, so it need not be zero.
  const long long before = hxtest::QvMemoryCount::live();
  Tree one = sample();
  Tree two = sample();
  qv_xd_add_attr(one->child, "k", "v");
  // release() gives up the second tree as it becomes a sibling of the first; otherwise both owners
  // would free it.
  qv_xd_append(one.get(), two.release());
  EXPECT_GT(hxtest::QvMemoryCount::live(), before);
  one.reset();
  EXPECT_EQ(hxtest::QvMemoryCount::live(), before);

  qv_xd *top = qv_xd_new_grp("d");
  qv_xd *at = top;
  for (int i = 0; i < 200000; ++i) {
    qv_xd *next = qv_xd_new_grp("d");
    qv_xd_add_item(at, next);
    // Moving down to the new node makes each group the only child of the last, a chain 200001
    // deep. Adding to top every time would give a wide list that tests no depth.
    at = next;
  }
  EXPECT_EQ(qv_xd_free_list(top), nullptr);
  EXPECT_EQ(hxtest::QvMemoryCount::live(), before);
  EXPECT_EQ(qv_xd_free(nullptr), nullptr);
}

}  // namespace
