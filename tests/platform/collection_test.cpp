// Collections: append, trim, size, element access and iterators over
// numbers and LOB locators.
#include "platform_fixture.h"

namespace {

using hx::test::PlatformFixture;
using CollectionTest = PlatformFixture;

// Four numbers and a null element go in, two come off the end, and the survivors sit at indexes 0
// to 2. Each refused call is paired with a check that its refusal is reported.
TEST_F(CollectionTest, AppendTrimAndElementAccessOnNumbers) {
  OCIColl *coll = hxp_coll_create(HXP_COLL_NUMBER);
  OCINumber n;
  for (int v : {10, 20, 30, 40}) {
    hxp_number_set_int64(&n, v);
    ASSERT_EQ(OCICollAppend(env, err, &n, nullptr, coll), OCI_SUCCESS);
  }
  // The indicator decides whether an element is null; n still holds 40 here. Passing no indicator,
  // as in the loop, stores a non-null element.
  OCIInd null_ind = OCI_IND_NULL;
  ASSERT_EQ(OCICollAppend(env, err, &n, &null_ind, coll), OCI_SUCCESS);
  sb4 size = 0;
  ASSERT_EQ(OCICollSize(env, err, coll, &size), OCI_SUCCESS);
  EXPECT_EQ(size, 5);
  // The argument is how many elements to remove, not the new size: 5 - 2 leaves 3.
  ASSERT_EQ(OCICollTrim(env, err, 2, coll), OCI_SUCCESS);
  ASSERT_EQ(OCICollSize(env, err, coll, &size), OCI_SUCCESS);
  EXPECT_EQ(size, 3);
  EXPECT_EQ(OCICollTrim(env, err, 4, coll), OCI_ERROR);
  EXPECT_EQ(hxp_coll_size(coll), 3u) << "a refused trim removes nothing";

  boolean exists = FALSE;
  void *elem = nullptr, *ind = nullptr;
  // Indexes start at 0, so index 1 is the 20. Index 3 is one past the end, which is reported
  // through exists while the call itself still succeeds.
  ASSERT_EQ(OCICollGetElem(env, err, coll, 1, &exists, &elem, &ind), OCI_SUCCESS);
  ASSERT_TRUE(exists);
  EXPECT_EQ(hxagent::as_integer(hxp_number_get(static_cast<OCINumber *>(elem))), 20);
  EXPECT_EQ(*static_cast<OCIInd *>(ind), OCI_IND_NOTNULL);
  ASSERT_EQ(OCICollGetElem(env, err, coll, 3, &exists, &elem, &ind), OCI_SUCCESS);
  EXPECT_FALSE(exists);
  // A zeroed OCINumber is not a valid number, unlike one set to the value zero, and append refuses
  // it.
  OCINumber unset{};
  EXPECT_EQ(OCICollAppend(env, err, &unset, nullptr, coll), OCI_ERROR);
  hxp_coll_free(coll);
}

TEST_F(CollectionTest, IteratorsWalkInOrderAndAreAccounted) {
  OCIColl *rids = hxp_coll_create(HXP_COLL_NUMBER);
  OCIColl *out = hxp_coll_create(HXP_COLL_NUMBER);
  OCINumber n;
  for (int v : {7, 5, 9}) {
    hxp_number_set_int64(&n, v);
    hxp_coll_append_number(rids, &n, OCI_IND_NOTNULL);
  }
  OCIIter *it = nullptr;
  ASSERT_EQ(OCIIterCreate(env, err, rids, &it), OCI_SUCCESS);
  // Live counts are compared with the figure in at_start, so iterators that existed before do not
  // disturb the check.
  EXPECT_EQ(hxp_iterators_live() - at_start.iterators, 1);
  boolean eoc = FALSE;
  for (;;) {
    void *elem = nullptr, *ind = nullptr;
    ASSERT_EQ(OCIIterNext(env, err, it, &elem, &ind, &eoc), OCI_SUCCESS);
    // The end shows only in eoc, with the status still OCI_SUCCESS, so this test must come before
    // elem is used.
    if (eoc) break;
    // The element goes straight into another collection, as a RID does.
    ASSERT_EQ(OCICollAppend(env, err, elem, nullptr, out), OCI_SUCCESS);
  }
  ASSERT_EQ(OCIIterDelete(env, err, &it), OCI_SUCCESS);
  EXPECT_EQ(it, nullptr);
  EXPECT_EQ(hxp_iterators_live() - at_start.iterators, 0);
  ASSERT_EQ(hxp_coll_size(out), 3u);
  const std::int64_t expected[] = {7, 5, 9};
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(hxagent::as_integer(hxp_number_get(hxp_coll_number(out, i, nullptr))), expected[i]);
  // The first delete set it to null, so a second one has no iterator to release and is refused.
  EXPECT_EQ(OCIIterDelete(env, err, &it), OCI_ERROR);
  hxp_coll_free(rids);
  hxp_coll_free(out);
}

TEST_F(CollectionTest, LobElementsAreLocatorsTheLibraryCanRead) {
  OCIColl *blobs = hxp_coll_create(HXP_COLL_LOB);
  OCILobLocator *lob = hxp_lob_create(HXP_BLOB);
  hxp_lob_set(lob, "abc", 3);
  hxp_coll_append_lob(blobs, lob, OCI_IND_NOTNULL);
  ASSERT_EQ(OCICollAppend(env, err, lob, nullptr, blobs), OCI_SUCCESS);
  hxp_lob_free(lob);  // the collection holds copies
  boolean exists = FALSE;
  void *elem = nullptr;
  ASSERT_EQ(OCICollGetElem(env, err, blobs, 1, &exists, &elem, nullptr), OCI_SUCCESS);
  ASSERT_TRUE(exists);
  // A LOB element comes back as a pointer to the locator, one level more than append takes, hence
  // the extra dereference.
  OCILobLocator *element = *static_cast<OCILobLocator **>(elem);
  char buf[8];
  ub4 amount = 3;
  ASSERT_EQ(OCILobRead(svc, err, element, &amount, 1, buf, sizeof buf, nullptr, nullptr, 0,
                       SQLCS_IMPLICIT),
            OCI_SUCCESS);
  EXPECT_EQ(std::string(buf, amount), "abc");
  // The original locator is already freed, so freeing the collection must release exactly its two
  // copies.
  long long lobs = hxp_lobs_live();
  hxp_coll_free(blobs);
  EXPECT_EQ(hxp_lobs_live(), lobs - 2);
}

}  // namespace
