// Database values and LOBs through the call layer: conversions with one
// raised error per failure, the spatial-reference block, the result
// geometry's out-arguments and the LOB transfers of the context's buffers.
#include <cstring>
#include <string>

#include "call_layer_fixture.h"

namespace {

using hx::test::CallLayerTest;
using hx::test::is_injected_text;
using ValueTest = CallLayerTest;

// Builds the input with the test host's own setter and not with ZUV_set_int64, so a fault in the
// functions under test cannot hide in their input.
OCINumber integer(int64_t v) {
  OCINumber n;
  hxp_number_set_int64(&n, v);
  return n;
}

OCINumber real(double v) {
  OCINumber n;
  hxp_number_set_real(&n, v);
  return n;
}

// Owns one locator from construction to the end of the scope. Tests hand out p, or a copy of that
// pointer, and must not free it.
struct Lob {
  explicit Lob(hxp_lob_kind kind, std::string_view contents = {}) : p(hxp_lob_create(kind)) {
    // Without contents the view has a null data pointer and size 0, which leaves an empty LOB.
    hxp_lob_set(p, contents.data(), contents.size());
  }
  ~Lob() { hxp_lob_free(p); }
  std::string contents() const {
    // Built from pointer and size, so the bytes need no terminator and a NUL among them is kept.
    return std::string(static_cast<const char *>(hxp_lob_data(p)), hxp_lob_size(p));
  }
  OCILobLocator *p;
};

// The raised errors add up over the whole test, so each count checked here includes the earlier
// ones: 1, then 2, then 3.
TEST_F(ValueTest, NumbersConvertBothWaysAndAFailureRaisesOnce) {
  ZuvContext *ctx = context();
  ASSERT_NE(ctx, nullptr);
  // Far below the 32-bit minimum of -2147483648 but well within 64 bits, so the same number serves
  // both the success and the overflow.
  OCINumber n = integer(-123456789012LL), out{};
  int64_t big = 0;
  ASSERT_EQ(ZUV_get_int64(ctx, &n, &big), 0);
  EXPECT_EQ(big, -123456789012LL);
  int32_t small = 0;
  EXPECT_EQ(ZUV_get_int(ctx, &n, &small), -1) << "beyond 32 bits";
  ASSERT_EQ(raised_count(), 1);
  EXPECT_EQ(raised_number(0), 20001);
  EXPECT_NE(raised_text(0).find("overflow"), std::string::npos) << raised_text(0);
  EXPECT_EQ(ZUV_try_get_int(ctx, &n, &small), -1);
  EXPECT_EQ(raised_count(), 1) << "the quiet form raises nothing";

  // The setters take the address of a pointer to the number, as they do for an out-argument, hence
  // this extra variable.
  OCINumber *result = &out;
  ASSERT_EQ(ZUV_set_int(ctx, &result, OCI_NUMBER_SIGNED, -42), 0);
  EXPECT_EQ(hxagent::as_integer(hxp_number_get(&out)), -42);
  // The edge case of the signed range: its magnitude, 9223372036854775808, has no positive 64-bit
  // counterpart.
  ASSERT_EQ(ZUV_set_int64(ctx, &result, OCI_NUMBER_SIGNED, INT64_MIN), 0);
  EXPECT_EQ(hxagent::as_integer(hxp_number_get(&out)), INT64_MIN);
  // The third argument is the size of the floating-point type: 8 for double, 4 for float. At 8
  // bytes 0.1 must survive the round trip exactly.
  ASSERT_EQ(ZUV_set_real(ctx, &result, 8, 0.1), 0);
  double d = 0;
  ASSERT_EQ(ZUV_get_real(ctx, &out, 8, &d), 0);
  EXPECT_EQ(d, 0.1);
  // Read as 4 bytes, the value is rounded to float and widened again, giving about 0.10000000149
  // and not 0.1.
  ASSERT_EQ(ZUV_get_real(ctx, &out, 4, &d), 0);
  EXPECT_EQ(d, static_cast<double>(0.1f));
  // An OCINumber ends just below 1e126, so 1e300 cannot be stored.
  EXPECT_EQ(ZUV_set_real(ctx, &result, 8, 1e300), -1);
  EXPECT_EQ(raised_count(), 2);
  hxp_fault_arm(HXP_SVC_NUMBER_FROM_INT, 1);
  EXPECT_EQ(ZUV_set_int(ctx, &result, OCI_NUMBER_SIGNED, 1), -1);
  hxp_fault_clear();
  ASSERT_EQ(raised_count(), 3);
  EXPECT_TRUE(is_injected_text(raised_text(2), "OCINumberFromInt")) << raised_text(2);
}

// All eight values differ, so two arguments swapped inside the reader would show up as a wrong
// field.
struct RefBlock {
  OCINumber srid = integer(4326), fx = real(-400), fy = real(-300.5), xyu = real(1e9),
            fz = real(-100000), zu = real(1000), fm = real(-0.25), mu = real(0.001);
  // Left without a value. Converting such a number fails, so a successful read also shows that
  // this argument was not converted.
  OCINumber unread{};
};

TEST_F(ValueTest, ASpatialReferenceBlockIsReadInOrder) {
  ZuvContext *ctx = context();
  ASSERT_NE(ctx, nullptr);
  RefBlock b;
  ZuvSpatialRefArgs a{};
  const char *text = "GEOGCS[\"x\"]";
  ASSERT_EQ(ZUV_get_pls_spref(ctx, &b.srid, &b.fx, &b.fy, &b.xyu, &b.fz, &b.zu, &b.fm, &b.mu, text,
                              OCI_IND_NOTNULL, &b.unread, &a),
            0);
  EXPECT_EQ(a.srid, 4326);
  const double got[] = {a.falseX, a.falseY, a.xyUnits, a.falseZ, a.zUnits, a.falseM, a.mUnits};
  const double want[] = {-400, -300.5, 1e9, -100000, 1000, -0.25, 0.001};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(got[i], want[i]) << i;
  EXPECT_STREQ(a.description, text);
  // The text pointer is still passed and the struct still holds the earlier description, so an
  // empty result shows that the indicator decides and that the field is written anew.
  ASSERT_EQ(ZUV_get_pls_spref(ctx, &b.srid, &b.fx, &b.fy, &b.xyu, &b.fz, &b.zu, &b.fm, &b.mu, text,
                              OCI_IND_NULL, &b.unread, &a),
            0);
  EXPECT_STREQ(a.description, "") << "a NULL description is empty";
  EXPECT_EQ(raised_count(), 0);

  // The third real fails: one raise from the raising form, none from the quiet one.
  for (bool quiet : {false, true}) {
    // Armed again in each round because the fault is cleared after it. The srid is an integer and
    // does not count: fx and fy convert, then xyu fails.
    hxp_fault_arm(HXP_SVC_NUMBER_TO_REAL, 3);
    const int rc = quiet ? ZUV_try_get_pls_spref(ctx, &b.srid, &b.fx, &b.fy, &b.xyu, &b.fz, &b.zu,
                                                 &b.fm, &b.mu, text, 0, &b.unread, &a)
                         : ZUV_get_pls_spref(ctx, &b.srid, &b.fx, &b.fy, &b.xyu, &b.fz, &b.zu,
                                             &b.fm, &b.mu, text, 0, &b.unread, &a);
    hxp_fault_clear();
    EXPECT_EQ(rc, -1);
  }
  // One total for both rounds: one error from the raising form, which runs first, and none added
  // by the quiet form.
  ASSERT_EQ(raised_count(), 1);
  EXPECT_EQ(raised_number(0), 20001);
  EXPECT_TRUE(is_injected_text(raised_text(0), "OCINumberToReal")) << raised_text(0);
}

// The nineteen out-arguments of a result geometry, untouched until written.
struct ResultBlock {
  // Start value of every indicator. Finding it afterwards means that the call stopped before it
  // wrote that indicator.
  static constexpr short kUntouched = hxagent::kIndicatorUntouched;
  OCINumber numpts{}, entity{}, minx{}, miny{}, maxx{}, maxy{}, minz{}, maxz{}, minm{}, maxm{},
      area{}, len{};
  short numpts_ind = kUntouched, minz_ind = kUntouched, maxz_ind = kUntouched,
        minm_ind = kUntouched, maxm_ind = kUntouched, points_ind = kUntouched;
  Lob points{HXP_BLOB};
  // Relies on points being declared first: members are initialized in order of declaration, and
  // this copies its locator.
  OCILobLocator *points_out = points.p;

  // Passes the block in the order ZUV_set_geometry expects. The bytes carry an explicit length,
  // and an empty string becomes a length of 0, which means no BLOB.
  int set(ZuvContext *ctx, const ZuvGeometryAttrs &a, const std::string &bytes) {
    return ZUV_set_geometry(ctx, &a, &numpts, &numpts_ind, &entity, &minx, &miny, &maxx, &maxy,
                            &minz, &minz_ind, &maxz, &maxz_ind, &minm, &minm_ind, &maxm, &maxm_ind,
                            &area, &len, reinterpret_cast<const unsigned char *>(bytes.data()),
                            static_cast<int32_t>(bytes.size()), &points_out, &points_ind);
  }
};

// True while no value has been stored in the number. For bounds without an indicator, such as
// minx, this is the only sign that they were not written.
bool unset(const OCINumber &n) { return hxp_number_get(&n).kind == HXP_NUMBER_UNSET; }

TEST_F(ValueTest, ANilResultWritesItsEntityAndNullIndicatorsOnly) {
  ZuvContext *ctx = context();
  ASSERT_NE(ctx, nullptr);
  ResultBlock r;
  // All zero, so the point count and the entity are both 0.
  ZuvGeometryAttrs nil{};
  nil.minx = 5;  // not written for a nil geometry
  ASSERT_EQ(r.set(ctx, nil, ""), 0);
  EXPECT_EQ(hxagent::as_integer(hxp_number_get(&r.entity)), 0);
  for (short ind : {r.numpts_ind, r.minz_ind, r.maxz_ind, r.minm_ind, r.maxm_ind})
    EXPECT_EQ(ind, -1);
  // minx stays without a value although the attributes carry 5, so the nil test comes before any
  // bound is copied.
  for (const OCINumber *n : {&r.numpts, &r.minx, &r.maxy, &r.minz, &r.maxm, &r.area, &r.len})
    EXPECT_TRUE(unset(*n));
  EXPECT_EQ(r.points_ind, -1) << "no bytes, a NULL BLOB";
  EXPECT_EQ(r.points.contents(), "");
  EXPECT_EQ(raised_count(), 0);
}

TEST_F(ValueTest, AResultWithoutAMaximumZHasNoZRange) {
  ZuvContext *ctx = context();
  ASSERT_NE(ctx, nullptr);
  ResultBlock r;
  // Each Z and M bound is followed by its indicator: minimum Z 10 is present with 0, maximum Z 20
  // is NULL with -1, and M runs from 30 to 40. The last two values are area 0 and length 7.5.
  ZuvGeometryAttrs a{3, 4, 1, 2, 3, 4, 10, 0, 20, -1, 30, 0, 40, 0, 0, 7.5};
  ASSERT_EQ(r.set(ctx, a, "bytes"), 0);
  EXPECT_EQ(hxagent::as_integer(hxp_number_get(&r.numpts)), 3);
  EXPECT_EQ(r.numpts_ind, 0);
  EXPECT_EQ(hxagent::as_integer(hxp_number_get(&r.entity)), 4);
  EXPECT_EQ(hxp_number_get(&r.maxy).real, 4);
  // The minimum Z was present in the input and is dropped all the same: the range is written whole
  // or not at all. The M range is judged separately and stays.
  EXPECT_EQ(r.minz_ind, -1);
  EXPECT_EQ(r.maxz_ind, -1);
  EXPECT_TRUE(unset(r.minz));
  EXPECT_EQ(hxp_number_get(&r.minm).real, 30);
  EXPECT_EQ(hxp_number_get(&r.maxm).real, 40);
  EXPECT_EQ(r.minm_ind, 0);
  EXPECT_EQ(r.maxm_ind, 0);
  EXPECT_EQ(hxp_number_get(&r.len).real, 7.5);
  EXPECT_EQ(r.points.contents(), "bytes");
  EXPECT_EQ(r.points_ind, 0);
}

TEST_F(ValueTest, AFailingConversionStopsTheResultThere) {
  ZuvContext *ctx = context();
  ASSERT_NE(ctx, nullptr);
  ResultBlock r;
  ZuvGeometryAttrs a{3, 4, 1, 2, 3, 4, 10, 0, 20, 0, 30, 0, 40, 0, 0, 7.5};
  // Only reals count towards this fault. The count and the entity are integers, so minx is the
  // first conversion and miny the second.
  hxp_fault_arm(HXP_SVC_NUMBER_FROM_REAL, 2);  // miny
  EXPECT_EQ(r.set(ctx, a, "bytes"), -1);
  hxp_fault_clear();
  ASSERT_EQ(raised_count(), 1);
  EXPECT_EQ(raised_number(0), 20003);
  EXPECT_EQ(raised_text(0), "Error converting to OCINumber");
  EXPECT_EQ(hxp_number_get(&r.minx).real, 1) << "written before the failure";
  // Fields from before, between and after the Z and M ranges, showing that nothing later was
  // attempted once miny had failed.
  for (const OCINumber *n : {&r.maxx, &r.minz, &r.area, &r.len}) EXPECT_TRUE(unset(*n));
  for (short ind : {r.minz_ind, r.maxm_ind, r.points_ind}) EXPECT_EQ(ind, ResultBlock::kUntouched);

  // A new block, since the first is half written. Here all numbers convert and only the transfer
  // of the bytes fails.
  ResultBlock w;
  hxp_fault_arm(HXP_SVC_LOB_WRITE, 1);
  EXPECT_EQ(w.set(ctx, a, "bytes"), -1);
  hxp_fault_clear();
  ASSERT_EQ(raised_count(), 2);
  EXPECT_EQ(raised_number(1), 20003);
  EXPECT_TRUE(is_injected_text(raised_text(1), "OCILobWrite")) << raised_text(1);
  // The indicator is set only after the write has succeeded, so a failed write does not announce a
  // BLOB.
  EXPECT_EQ(w.points_ind, ResultBlock::kUntouched);
}

TEST_F(ValueTest, LobWritesAndTheLastOciError) {
  ZuvContext *ctx = context();
  ASSERT_NE(ctx, nullptr);
  // No OCI call has failed yet in this context, so there is no message to fetch.
  EXPECT_STREQ(ZUV_lastOciError(ctx), "Unable to retrieve message");
  Lob blob(HXP_BLOB);
  OCILobLocator *out = blob.p;
  // A direct write of zero bytes is an error, unlike ZUV_set_geometry, which turns an empty result
  // into a NULL BLOB.
  EXPECT_EQ(ZUV_write_lob(ctx, &out, reinterpret_cast<const unsigned char *>("x"), 0), -1);
  ASSERT_EQ(raised_count(), 1);
  EXPECT_EQ(raised_number(0), 20003);
  EXPECT_EQ(raised_text(0), "Attempting to write 0 bytes to binary (BLOB)");
  // A pending error reads without its newline; without call memory the
  // fixed text stands in.
  OCINumber unset_number{};
  int32_t v;
  // The quiet form fails without raising but leaves its OCI error pending, which is what the next
  // call reads.
  ASSERT_EQ(ZUV_try_get_int(ctx, &unset_number, &v), -1);
  const std::string text = ZUV_lastOciError(ctx);
  EXPECT_EQ(text.rfind("HXP-", 0), 0u) << text;
  EXPECT_NE(text.back(), '\n');
  hxp_fault_arm(HXP_SVC_EXTPROC_CALL_MEMORY, 1);
  EXPECT_STREQ(ZUV_lastOciError(ctx), "Unable to retrieve message");
  hxp_fault_clear();
}

TEST_F(ValueTest, TextsAreReadWholeAndWrittenBack) {
  ZuvContext *ctx = context();
  ASSERT_NE(ctx, nullptr);
  // Eleven characters, twelve bytes: the text ends after the bytes read.
  Lob clob(HXP_CLOB, "POINT (\xc3\xa9 1)");
  char *text = nullptr;
  ASSERT_EQ(ZUV_read_geometry_string(ctx, clob.p, &text), 0);
  EXPECT_STREQ(text, "POINT (\xc3\xa9 1)");
  EXPECT_EQ(ctx->text.length, 12);
  // The reads share the buffer of ctx->text, so an empty CLOB must still end the text at its first
  // byte, or the previous one would show.
  Lob empty(HXP_CLOB);
  ASSERT_EQ(ZUV_read_geometry_string(ctx, empty.p, &text), 0);
  EXPECT_STREQ(text, "") << "not the text read before";

  Lob big(HXP_CLOB, std::string(5000, 'a'));
  ASSERT_EQ(ZUV_read_geometry_string(ctx, big.p, &text), 0);
  // Four bytes are reserved for each character, the most UTF-8 can need, and one for the
  // terminator: 4 * 5000 + 1 = 20001.
  EXPECT_EQ(ctx->text.capacity, 4 * 5000 + 1);
  EXPECT_EQ(std::strlen(text), 5000u);

  // Written over the text just read, in the context's own buffer, because ZUV_set_shptxt clears
  // the bytes it has sent.
  std::strcpy(text, "POINT (1 2)");
  Lob out(HXP_CLOB);
  OCILobLocator *out_p = out.p;
  int32_t length = 0;
  ASSERT_EQ(ZUV_set_shptxt(ctx, text, &out_p, &length), 0);
  EXPECT_EQ(length, 11);
  EXPECT_EQ(out.contents(), "POINT (1 2)");
  EXPECT_EQ(text[0], 0) << "the bytes written are cleared";

  hxp_fault_arm(HXP_SVC_LOB_READ, 1);
  EXPECT_EQ(ZUV_read_geometry_string(ctx, clob.p, &text), -1);
  hxp_fault_clear();
  ASSERT_EQ(raised_count(), 1);
  EXPECT_EQ(raised_number(0), 20001);
  // Length is the buffer space offered, 4 * 11 = 44 bytes, and nbytes is the length of the CLOB,
  // which counts 11 characters and not its 12 bytes.
  EXPECT_EQ(raised_text(0), "OCILobRead: (-1) Length: 44 nbytes: 11");
}

TEST_F(ValueTest, XmlTextIsWrittenByItsRecordedLength) {
  ZuvContext *ctx = context();
  ASSERT_NE(ctx, nullptr);
  // The buffer holds no NUL: only the recorded length may be written.
  std::memset(ctx->xmlText.ptr, 'x', ctx->xmlText.capacity);
  // Three bytes for the opening tag, two for the accented letter and four for the closing tag make
  // 9. No terminator is copied.
  std::memcpy(ctx->xmlText.ptr, "<a>\xc3\xa9</a>", 9);
  ctx->xmlText.length = 9;
  Lob out(HXP_CLOB);
  OCILobLocator *out_p = out.p;
  int32_t length = 0;
  ASSERT_EQ(ZUV_set_xmltxt(ctx, reinterpret_cast<char *>(ctx->xmlText.ptr), &out_p, &length), 0);
  EXPECT_EQ(length, 9);
  EXPECT_EQ(out.contents(), "<a>\xc3\xa9</a>");
  EXPECT_EQ(ctx->charsetId, 873);
  bool cleared = true;
  // Runs over the whole capacity, as the filler beyond the nine written bytes must be gone too.
  for (int32_t i = 0; i < ctx->xmlText.capacity; ++i) cleared = cleared && ctx->xmlText.ptr[i] == 0;
  EXPECT_TRUE(cleared);

  const std::string blob_bytes(20000, 'z');
  Lob blob(HXP_BLOB, blob_bytes);
  unsigned char *bytes = nullptr;
  ASSERT_EQ(ZUV_read_xml_blob(ctx, blob.p, &bytes, 1), 0);
  EXPECT_EQ(ctx->xmlBlob.length, 20000);
  // A BLOB is sized by its bytes alone, with neither the factor of four nor the terminator that a
  // text gets. The contents must therefore be compared with an explicit length.
  EXPECT_EQ(ctx->xmlBlob.capacity, 20000);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(bytes), 20000), blob_bytes);
  EXPECT_EQ(raised_count(), 0);
}

TEST_F(ValueTest, ReadFailuresRaiseTheirNumbers) {
  ZuvContext *ctx = context();
  ASSERT_NE(ctx, nullptr);
  Lob blob(HXP_BLOB, "points");
  unsigned char *bytes = nullptr;
  struct Case {
    hxp_service service;
    int number;
  };
  const Case cases[] = {{HXP_SVC_LOB_GET_LENGTH, 20001}, {HXP_SVC_LOB_READ, 20003}};
  // Running total of raised errors: two services with three calls each bring it to 6 by the end of
  // the loop.
  int expected = 0;
  for (const Case &c : cases) {
    // Chooses which of the context's two point buffers receives the bytes; the error number is the
    // same for both.
    for (int which : {1, 2}) {
      hxp_fault_arm(c.service, 1);
      EXPECT_EQ(ZUV_read_geometry_shape(ctx, blob.p, &bytes, which), -1);
      hxp_fault_clear();
      ASSERT_EQ(raised_count(), ++expected);
      EXPECT_EQ(raised_number(expected - 1), c.number);
    }
    hxp_fault_arm(c.service, 1);
    EXPECT_EQ(ZUV_read_xml_blob(ctx, blob.p, &bytes, 1), -1);
    hxp_fault_clear();
    ASSERT_EQ(raised_count(), ++expected);
    EXPECT_EQ(raised_number(expected - 1), c.number);
  }
  // Large enough that the buffer has to be allocated during the read, so the armed allocation
  // fault is met there.
  Lob big(HXP_BLOB, std::string(20000, 'p'));
  hxp_fault_arm(HXP_SVC_MEMORY_ALLOC, 1);
  EXPECT_EQ(ZUV_read_geometry_shape(ctx, big.p, &bytes, 2), -1);
  hxp_fault_clear();
  ASSERT_EQ(raised_count(), expected + 1);
  EXPECT_EQ(raised_text(expected), "Failed to get POINTS2 buffer memory");
  // After the failed allocation the buffer holds no pointer, so no stale address is left to be
  // used or freed again.
  EXPECT_EQ(ctx->points2.base, nullptr);
  EXPECT_EQ(bad_frees(), 0);
}

}  // namespace
