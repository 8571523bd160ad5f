// Context values per session, error texts, national-language information and
// the external-procedure services of a call.
#include <cstring>

#include "platform_fixture.h"

namespace {

using hx::test::PlatformFixture;
using ContextTest = PlatformFixture;

// One key is read before it is set, in a later call of the same session, and from a second
// session, to pin down how far a value reaches.
TEST_F(ContextTest, ValuesBelongToTheirSessionAndLapseWithIt) {
  ub4 key = 0, key2 = 0;
  ASSERT_EQ(OCIContextGenerateKey(env, err, &key), OCI_SUCCESS);
  ASSERT_EQ(OCIContextGenerateKey(env, err, &key2), OCI_SUCCESS);
  EXPECT_NE(key, key2);
  auto *k = reinterpret_cast<ub1 *>(&key);
  int value = 42;
  // Starting from a non-null pointer shows that the read itself stores NULL for an unset key.
  void *got = &value;
  ASSERT_EQ(OCIContextGetValue(env, err, k, sizeof key, &got), OCI_SUCCESS);
  EXPECT_EQ(got, nullptr) << "a key never set reads as NULL";
  ASSERT_EQ(OCIContextSetValue(env, err, OCI_DURATION_SESSION, k, sizeof key, &value), OCI_SUCCESS);
  // Moving to another call is the point of this step: a value of session duration has to outlast
  // the call that set it.
  next_call();
  ASSERT_EQ(OCIContextGetValue(env, err, k, sizeof key, &got), OCI_SUCCESS);
  // The pointer comes back, not a copy of the int, so whatever it points to must live as long as
  // the value is read.
  EXPECT_EQ(got, &value);
  EXPECT_EQ(hxp_session_values_set(session), 1);

  hxp_session *other = hxp_session_begin("AL32UTF8");
  OCIEnv *other_env;
  OCIError *other_err;
  hxp_session_handles(other, &other_env, nullptr, &other_err);
  ASSERT_EQ(OCIContextGetValue(other_env, other_err, k, sizeof key, &got), OCI_SUCCESS);
  EXPECT_EQ(got, nullptr) << "another session does not see the value";
  hxp_session_end(other);

  // Process duration and a key of length 0 are both refused with an error.
  EXPECT_EQ(OCIContextSetValue(env, err, OCI_DURATION_PROCESS, k, sizeof key, &value), OCI_ERROR);
  EXPECT_EQ(OCIContextGetValue(env, err, k, 0, &got), OCI_ERROR);
}

TEST_F(ContextTest, ErrorTextEndsInNewlineAndStaysUntilTheNextCall) {
  oratext buf[64];
  // The filler makes any write to the buffer visible when there is no error to report.
  std::memset(buf, 'x', sizeof buf);
  sb4 code = 0;
  EXPECT_EQ(OCIErrorGet(err, 1, nullptr, &code, buf, sizeof buf, OCI_HTYPE_ERROR), OCI_NO_DATA);
  EXPECT_EQ(buf[0], 'x') << "no pending error leaves the buffer untouched";

  // Converting a zeroed OCINumber fails, a simple way to leave an error pending on err.
  OCINumber unset{};
  int i;
  ASSERT_EQ(OCINumberToInt(err, &unset, 4, OCI_NUMBER_SIGNED, &i), OCI_ERROR);
  ASSERT_EQ(OCIErrorGet(err, 1, nullptr, &code, buf, sizeof buf, OCI_HTYPE_ERROR), OCI_SUCCESS);
  std::string text(reinterpret_cast<char *>(buf));
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(text.rfind("HXP-", 0), 0u);
  EXPECT_NE(code, 0);
  // Reading it again gives it again; a short buffer gets a terminated prefix.
  oratext small[6];
  // Six bytes hold five characters and the NUL, which is why the expected text is the first five
  // characters.
  ASSERT_EQ(OCIErrorGet(err, 1, nullptr, &code, small, sizeof small, OCI_HTYPE_ERROR), OCI_SUCCESS);
  EXPECT_STREQ(reinterpret_cast<char *>(small), text.substr(0, 5).c_str());
  // The next service call on the handle clears it.
  OCINumber n;
  hxp_number_set_int64(&n, 5);
  ASSERT_EQ(OCINumberToInt(err, &n, 4, OCI_NUMBER_SIGNED, &i), OCI_SUCCESS);
  EXPECT_EQ(OCIErrorGet(err, 1, nullptr, &code, buf, sizeof buf, OCI_HTYPE_ERROR), OCI_NO_DATA);
}

// Each name is taken through a session of its own, read back from that session, and then turned
// into its numeric id.
TEST_F(ContextTest, CharacterSetOfTheDatabaseAndIds) {
  struct Case {
    const char *name;
    ub2 id;
  };
  const Case cases[] = {
      {"US7ASCII", 1}, {"WE8ISO8859P1", 31}, {"UTF8", 871}, {"AL32UTF8", 873}};
  for (const Case &c : cases) {
    hxp_session *s = hxp_session_begin(c.name);
    ASSERT_NE(s, nullptr);
    OCIEnv *e;
    OCIError *r;
    hxp_session_handles(s, &e, nullptr, &r);
    oratext name[OCI_NLS_MAXBUFSZ] = {};
    ASSERT_EQ(OCINlsGetInfo(e, r, name, sizeof name, OCI_NLS_CHARACTER_SET), OCI_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<char *>(name), c.name);
    EXPECT_EQ(OCINlsCharSetNameToId(e, name), c.id);
    hxp_session_end(s);
  }
  // National and client-only sets have ids but are no database's set.
  EXPECT_EQ(OCINlsCharSetNameToId(env, reinterpret_cast<const oratext *>("UTF16")), 1000);
  EXPECT_EQ(OCINlsCharSetNameToId(env, reinterpret_cast<const oratext *>("AL16UTF16")), 2000);
  EXPECT_EQ(hxp_session_begin("UTF16"), nullptr);
  EXPECT_EQ(hxp_session_begin("AL16UTF16"), nullptr);
  // Name lookup ignores case. An unknown name yields id 0 instead of an error status, and no
  // session can begin with it.
  EXPECT_EQ(OCINlsCharSetNameToId(env, reinterpret_cast<const oratext *>("al32utf8")), 873);
  EXPECT_EQ(OCINlsCharSetNameToId(env, reinterpret_cast<const oratext *>("KLINGON")), 0);
  EXPECT_EQ(hxp_session_begin("KLINGON"), nullptr);
  // Four bytes leave room for three characters and a NUL, too few even for "UTF8".
  oratext tiny[4];
  EXPECT_EQ(OCINlsGetInfo(env, err, tiny, sizeof tiny, OCI_NLS_CHARACTER_SET), OCI_ERROR);
  EXPECT_EQ(OCINlsGetInfo(env, err, tiny, sizeof tiny, 1), OCI_ERROR);
  EXPECT_EQ(OCIFileInit(env, err), OCI_SUCCESS);
}

// Raises two errors, checks their order and text, then ends the call and tries its old context
// against the services.
TEST_F(ContextTest, RaisedErrorsAreRecordedInOrderAndTheContextDiesWithTheCall) {
  oratext first[] = "first error and more";
  // The length cuts the text: the first 11 characters are "first error", and the rest is not
  // recorded.
  ASSERT_EQ(ociepmsg(call, 20001, first, 11), size_t(OCIEXTPROC_SUCCESS));
  oratext second[] = "second";
  ASSERT_EQ(ociepmsg(call, 20002, second, 0), size_t(OCIEXTPROC_SUCCESS)) << "0: up to the NUL";
  // Error number 0 is refused and leaves no record, so the count below is still 2.
  EXPECT_EQ(ociepmsg(call, 0, second, 6), size_t(OCIEXTPROC_ERROR));
  ASSERT_EQ(hxp_call_raised_count(call), 2);
  EXPECT_EQ(hxp_call_raised_number(call, 0), 20001);
  EXPECT_STREQ(hxp_call_raised_text(call, 0), "first error");
  EXPECT_STREQ(hxp_call_raised_text(call, 1), "second");
  EXPECT_EQ(hxp_call_begin(session), nullptr) << "one call at a time";
  // next_call() replaces call, so the old pointer is kept to show that an ended context is
  // recognised. Each service refuses it in its own way: an invalid-handle status, OCIEXTPROC_ERROR
  // or a null pointer.
  OCIExtProcContext *ended = call;
  next_call();
  OCIEnv *e;
  OCISvcCtx *s;
  OCIError *r;
  EXPECT_EQ(ociepgoe(ended, &e, &s, &r), OCI_INVALID_HANDLE);
  EXPECT_EQ(ociepmsg(ended, 20001, first, 5), size_t(OCIEXTPROC_ERROR));
  EXPECT_EQ(ociepacm(ended, 8), nullptr);
  ASSERT_EQ(ociepgoe(call, &e, &s, &r), OCI_SUCCESS);
  EXPECT_EQ(e, env) << "the session's handles serve every call";
}

}  // namespace
