// Fault injection: the nth call of a service fails, once, with an error
// text the library can retrieve.
#include <functional>

#include "platform_fixture.h"

namespace {

using hx::test::PlatformFixture;
using FaultTest = PlatformFixture;

// Armed with 3, the fault lets two calls pass, fails the third and is then spent, so the fourth
// succeeds. Calls are counted from the moment of arming.
TEST_F(FaultTest, TheNthCallFailsOnceWithATextNamingTheService) {
  OCINumber n;
  hxp_number_set_int64(&n, 12);
  int v = 0;
  hxp_fault_arm(HXP_SVC_NUMBER_TO_INT, 3);
  EXPECT_EQ(OCINumberToInt(err, &n, 4, OCI_NUMBER_SIGNED, &v), OCI_SUCCESS);
  EXPECT_EQ(OCINumberToInt(err, &n, 4, OCI_NUMBER_SIGNED, &v), OCI_SUCCESS);
  EXPECT_FALSE(hxp_fault_fired());
  // The value left by the earlier calls is 12, so -1 is needed to tell an untouched output from a
  // rewritten one.
  v = -1;
  EXPECT_EQ(OCINumberToInt(err, &n, 4, OCI_NUMBER_SIGNED, &v), OCI_ERROR);
  EXPECT_EQ(v, -1) << "a failed conversion writes nothing";
  EXPECT_TRUE(hxp_fault_fired());
  // An injected failure has to leave a retrievable error just as a real one does, here with the
  // service's name in its text.
  std::string text = pending_error();
  EXPECT_NE(text.find("OCINumberToInt"), std::string::npos) << text;
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(OCINumberToInt(err, &n, 4, OCI_NUMBER_SIGNED, &v), OCI_SUCCESS)
      << "the fault fires once";
  EXPECT_EQ(v, 12);
}

// Runs each row twice, first without a fault and then with one armed for its next call. The first
// run shows that the row works and reaches its service, the second that the failure is visible to
// the caller.
TEST_F(FaultTest, EveryServiceCanBeMadeToFail) {
  // One row per service: a call that succeeds unless the fault fires.
  OCINumber n;
  hxp_number_set_int64(&n, 3);
  OCILobLocator *lob = hxp_lob_create(HXP_BLOB);
  hxp_lob_set(lob, "ab", 2);
  OCIColl *coll = hxp_coll_create(HXP_COLL_NUMBER);
  hxp_coll_append_number(coll, &n, OCI_IND_NOTNULL);
  ub4 key = 0;
  ASSERT_EQ(OCIContextGenerateKey(env, err, &key), OCI_SUCCESS);
  auto *k = reinterpret_cast<ub1 *>(&key);
  struct Row {
    hxp_service service;
    // Called twice on the same fixtures, so a row must leave the LOB, the collection and the key
    // usable for its own second run and for the rows after it.
    std::function<bool()> succeeds;
  };
  const Row rows[] = {
      {HXP_SVC_EXTPROC_GET_ENV,
       [&] {
         OCIEnv *e;
         OCISvcCtx *s;
         OCIError *r;
         return ociepgoe(call, &e, &s, &r) == OCI_SUCCESS;
       }},
      {HXP_SVC_EXTPROC_RAISE,
       [&] {
         oratext m[] = "m";
         return ociepmsg(call, 20000, m, 1) == OCIEXTPROC_SUCCESS;
       }},
      {HXP_SVC_EXTPROC_CALL_MEMORY, [&] { return ociepacm(call, 16) != nullptr; }},
      {HXP_SVC_CONTEXT_GENERATE_KEY,
       [&] {
         ub4 x;
         return OCIContextGenerateKey(env, err, &x) == OCI_SUCCESS;
       }},
      {HXP_SVC_CONTEXT_GET_VALUE,
       [&] {
         void *x;
         return OCIContextGetValue(env, err, k, 4, &x) == OCI_SUCCESS;
       }},
      {HXP_SVC_CONTEXT_SET_VALUE,
       [&] { return OCIContextSetValue(env, err, OCI_DURATION_SESSION, k, 4, &n) == OCI_SUCCESS; }},
      {HXP_SVC_MEMORY_ALLOC,
       [&] {
         void *p = nullptr;
         return OCIMemoryAlloc(env, err, &p, OCI_DURATION_CALL, 8, 0) == OCI_SUCCESS;
       }},
      {HXP_SVC_MEMORY_RESIZE,
       [&] {
         void *p = nullptr;
         // Allocation is a different service from resizing, so it does not use up the armed fault,
         // and the block exists when the resize is refused. The free row relies on the same thing.
         OCIMemoryAlloc(env, err, &p, OCI_DURATION_CALL, 8, 0);
         return OCIMemoryResize(env, err, &p, 16, 0) == OCI_SUCCESS;
       }},
      {HXP_SVC_MEMORY_FREE,
       [&] {
         void *p = nullptr;
         OCIMemoryAlloc(env, err, &p, OCI_DURATION_CALL, 8, 0);
         return OCIMemoryFree(env, err, p) == OCI_SUCCESS;
       }},
      {HXP_SVC_NUMBER_TO_INT,
       [&] {
         int x;
         return OCINumberToInt(err, &n, 4, OCI_NUMBER_SIGNED, &x) == OCI_SUCCESS;
       }},
      {HXP_SVC_NUMBER_FROM_INT,
       [&] {
         int x = 1;
         OCINumber m;
         return OCINumberFromInt(err, &x, 4, OCI_NUMBER_SIGNED, &m) == OCI_SUCCESS;
       }},
      {HXP_SVC_NUMBER_TO_REAL,
       [&] {
         double x;
         return OCINumberToReal(err, &n, 8, &x) == OCI_SUCCESS;
       }},
      {HXP_SVC_NUMBER_FROM_REAL,
       [&] {
         double x = 1.5;
         OCINumber m;
         return OCINumberFromReal(err, &x, 8, &m) == OCI_SUCCESS;
       }},
      {HXP_SVC_LOB_GET_LENGTH,
       [&] {
         ub4 l;
         return OCILobGetLength(svc, err, lob, &l) == OCI_SUCCESS;
       }},
      {HXP_SVC_LOB_READ,
       [&] {
         char b[4];
         ub4 a = 2;
         return OCILobRead(svc, err, lob, &a, 1, b, 4, nullptr, nullptr, 0, 1) == OCI_SUCCESS;
       }},
      {HXP_SVC_LOB_WRITE,
       [&] {
         char b[] = "ab";
         ub4 a = 2;
         // Writes the same two bytes that the LOB already holds, so its contents stay as the rows
         // expect.
         return OCILobWrite(svc, err, lob, &a, 1, b, 2, OCI_ONE_PIECE, nullptr, nullptr, 0, 1) ==
                OCI_SUCCESS;
       }},
      {HXP_SVC_COLL_SIZE,
       [&] {
         sb4 s;
         return OCICollSize(env, err, coll, &s) == OCI_SUCCESS;
       }},
      {HXP_SVC_COLL_GET_ELEM,
       [&] {
         boolean e;
         void *x;
         return OCICollGetElem(env, err, coll, 0, &e, &x, nullptr) == OCI_SUCCESS;
       }},
      {HXP_SVC_COLL_APPEND,
       [&] { return OCICollAppend(env, err, &n, nullptr, coll) == OCI_SUCCESS; }},
      {HXP_SVC_COLL_TRIM,
       [&] {
         // The append gives the trim an element to remove, so a successful run leaves the size
         // unchanged. When the trim is refused the extra element stays, which no later row minds.
         OCICollAppend(env, err, &n, nullptr, coll);
         return OCICollTrim(env, err, 1, coll) == OCI_SUCCESS;
       }},
      {HXP_SVC_ITER_CREATE,
       [&] {
         OCIIter *i = nullptr;
         bool ok = OCIIterCreate(env, err, coll, &i) == OCI_SUCCESS;
         // Only a successful create has an iterator to delete; leaving it alive would upset the
         // live count at the end.
         if (ok) OCIIterDelete(env, err, &i);
         return ok;
       }},
      {HXP_SVC_ITER_NEXT,
       [&] {
         OCIIter *i = nullptr;
         OCIIterCreate(env, err, coll, &i);
         void *x;
         boolean eoc;
         bool ok = OCIIterNext(env, err, i, &x, nullptr, &eoc) == OCI_SUCCESS;
         // The delete runs whether or not the step succeeded, since a failed step leaves the
         // iterator alive.
         OCIIterDelete(env, err, &i);
         return ok;
       }},
      {HXP_SVC_ITER_DELETE,
       [&] {
         OCIIter *i = nullptr;
         OCIIterCreate(env, err, coll, &i);
         bool ok = OCIIterDelete(env, err, &i) == OCI_SUCCESS;
         // A refused delete leaves the iterator alive. The fault fires only once, so this second
         // attempt releases it; without it the final count would be 1 instead of 0.
         if (!ok) OCIIterDelete(env, err, &i);
         return ok;
       }},
      {HXP_SVC_ERROR_GET,
       [&] {
         int x;
         // There must be an error to fetch: with none pending, OCIErrorGet answers OCI_NO_DATA and
         // the row would fail even without a fault. The zeroed number provides one on each run.
         OCINumber u{};
         OCINumberToInt(err, &u, 4, OCI_NUMBER_SIGNED, &x);
         oratext b[64];
         return OCIErrorGet(err, 1, nullptr, nullptr, b, 64, OCI_HTYPE_ERROR) == OCI_SUCCESS;
       }},
      {HXP_SVC_NLS_GET_INFO,
       [&] {
         oratext b[64];
         return OCINlsGetInfo(env, err, b, 64, OCI_NLS_CHARACTER_SET) == OCI_SUCCESS;
       }},
      {HXP_SVC_NLS_CHARSET_ID,
       [&] {
         // This service returns an id and no status, so success means getting the known id of
         // UTF8, and a fault shows as any other value.
         return OCINlsCharSetNameToId(env, reinterpret_cast<const oratext *>("UTF8")) == 871;
       }},
      {HXP_SVC_FILE_INIT, [&] { return OCIFileInit(env, err) == OCI_SUCCESS; }},
  };
  // Ties the table to the service enumeration: a service added without a row makes the counts
  // differ and stops the test here.
  ASSERT_EQ(std::size(rows), std::size_t(HXP_SVC_COUNT));
  for (const Row &row : rows) {
    SCOPED_TRACE(hxp_service_name(row.service));
    EXPECT_EQ(hxp_service_by_name(hxp_service_name(row.service)), row.service);
    // The counter must rise during the plain run, which shows that the row calls the service it is
    // listed under.
    long long before = hxp_service_calls(row.service);
    EXPECT_TRUE(row.succeeds());
    EXPECT_GT(hxp_service_calls(row.service), before);
    hxp_fault_arm(row.service, 1);
    EXPECT_FALSE(row.succeeds());
    // Tells the injected failure apart from a row that failed for some other reason.
    EXPECT_TRUE(hxp_fault_fired());
    // The next row begins with a run that has to succeed, so no fault state may carry over.
    hxp_fault_clear();
  }
  EXPECT_EQ(hxp_iterators_live() - at_start.iterators, 0);
  hxp_coll_free(coll);
  hxp_lob_free(lob);
}

// A raise that fails returns OCIEXTPROC_ERROR and leaves the call's list of raised errors empty.
TEST_F(FaultTest, ARefusedRaiseRecordsNothing) {
  hxp_fault_arm(HXP_SVC_EXTPROC_RAISE, 1);
  oratext m[] = "lost";
  EXPECT_EQ(ociepmsg(call, 20000, m, 4), size_t(OCIEXTPROC_ERROR));
  EXPECT_EQ(hxp_call_raised_count(call), 0);
}

}  // namespace
