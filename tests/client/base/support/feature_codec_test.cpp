// The encoder and decoder of a compressed feature: bytes written by hand
// from the format, the sections the options and arrays choose, the
// reservation sizes, outside bytes that lie about what they hold, and a
// seeded round trip over random features.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "feature_fixture.hpp"
#include "hx_status.h"
#include "zuv_coordref.h"
#include "zuv_status.h"
#include "zuv_varint.h"

namespace {

using featuretest::Bytes;
using featuretest::Feature;
using Pts = std::vector<HxSimpleIntPoint>;

// Drives the feature encoder and decoder through a fixture: set() fills a shape, compress() writes
// an 8-byte header and a body, and decode() reads such bytes into another feature. Neither the
// point count nor the entity of the main shape is in the bytes, so each decode is handed both.
// Encoding turns the coordinates into deltas in place, so expected values must come from literals
// or a copy kept apart, not from the encoded feature. Hand-written bytes pin the format, damaged
// bytes must give an error status, and random features check that encoding and decoding agree.
constexpr int kLine = HX_ENTITY_LINE;
constexpr int kHigh = ZUV_OPTION_HIGH_PRECISION;
constexpr int kZM = ZUV_OPTION_Z | ZUV_OPTION_M;

class FeatureCodec : public hxtest::MemorySession {};

TEST_F(FeatureCodec, TwoPointLineIsItsHeaderAndDeltas) {
  Feature a;
  a.set(kLine, {{10, 20}, {13, 18}});
  ASSERT_EQ(a.compress(kHigh), 0);
  // Eight header bytes and four one-byte varints.
  ASSERT_EQ(a.size(), 12);
  Bytes b = a.bytes();
  // The header opens with the body length, least significant byte first: 4 here.
  EXPECT_EQ(b[0], 0x04);
  // Byte 4 is 1 for high precision. In a varint's first byte bit 7 means that more follows, bit 6
  // is the sign and six bits hold the value, so the delta 18 - 20 = -2 is 0x42.
  EXPECT_EQ(Bytes(b.begin() + 4, b.end()), (Bytes{0x01, 0, 0, 0, 0x0A, 0x14, 0x03, 0x42}));
  // The encoder consumed its input: the second point is now the delta.
  EXPECT_EQ(a.points(), (Pts{{10, 20}, {3, -2}}));

  Feature back;
  ASSERT_EQ(back.decode(b, 2, kLine), 0);
  EXPECT_EQ(back.points(), (Pts{{10, 20}, {13, 18}}));
}

TEST_F(FeatureCodec, SeparatorIsAPointLikeAnyOther) {
  Feature a;
  a.set(kLine, {{100, 100}, {-1, 0}});
  ASSERT_EQ(a.compress(0), 0);
  // The first point takes bytes 8 to 11, since 100 exceeds 63 and needs two bytes per coordinate.
  // The separator's deltas are -1 - 100 = -101 and 0 - 100 = -100: 0xE5 carries the continuation
  // bit, the sign and 37, and 0x01 adds 64, giving 101.
  EXPECT_EQ(Bytes(a.f.compressed + 12, a.f.compressed + 16), (Bytes{0xE5, 0x01, 0xE4, 0x01}));
}

TEST_F(FeatureCodec, TwoPartLineWithZAndMRoundTrips) {
  const Pts pts{{5, 6}, {9, 2}, {-1, 0}, {40, 41}, {42, 45}};
  // Z and M run parallel to the points and so have an entry at the separator too. The M value -1,
  // which marks a missing measure, is coded like a number.
  const std::vector<std::int64_t> z{1, 2, 0, 7, -9}, m{100, -1, -1, 50, 60};
  Feature a;
  a.set(kLine | HX_ENTITY_MULTIPART, pts, z, m);
  ASSERT_EQ(a.compress(kZM), 0);
  EXPECT_EQ(a.f.compressed[ZUV_HEADER_SECTIONS], ZUV_SECTION_Z | ZUV_SECTION_M);
  EXPECT_EQ(a.shape().points[4].x, 2);  // deltas left behind
  // -1 - 100: the missing marker takes part in the deltas.
  EXPECT_EQ(a.shape().m[1], -101);

  Feature back;
  // The count of 5 includes the separator.
  ASSERT_EQ(back.decode(a.bytes(), 5, kLine | HX_ENTITY_MULTIPART), 0);
  EXPECT_EQ(back.points(), pts);
  EXPECT_EQ(std::vector<std::int64_t>(back.shape().z, back.shape().z + 5), z);
  EXPECT_EQ(std::vector<std::int64_t>(back.shape().m, back.shape().m + 5), m);
  EXPECT_EQ(back.shape().flags, 0);
}

TEST_F(FeatureCodec, MissingSectionsLeaveZeroZAndMissingM) {
  Feature a;
  a.set(kLine, {{1, 1}, {2, 3}});
  ASSERT_EQ(a.compress(kZM), 0);  // options ask, the shape has neither array
  // A section needs both the option and the array, so no bit is set here.
  EXPECT_EQ(a.f.compressed[ZUV_HEADER_SECTIONS], 0);
  EXPECT_EQ(a.size(), 12);

  Feature back;
  // The target starts with other Z and M values, so the checks below show that absent sections
  // overwrite them instead of leaving old data behind.
  back.set(kLine, {{0, 0}, {0, 0}}, {5, 6}, {7, 8});
  ASSERT_EQ(back.decode(a.bytes(), 2, kLine), 0);
  EXPECT_EQ(back.shape().z[0], 0);
  EXPECT_EQ(back.shape().z[1], 0);
  EXPECT_EQ(back.shape().m[0], -1);
  EXPECT_EQ(back.shape().m[1], -1);
}

TEST_F(FeatureCodec, ParametricCircleIsHeaderAndBlock) {
  Feature a;
  ASSERT_EQ(HxShapeGenerateCircle(100, 200, 50, 40, &a.shape()), 0);
  ASSERT_TRUE(HxShapeIsParametric(&a.shape()));
  // Copied before encoding, so that the comparison does not rest on what the encoder leaves in the
  // shape.
  const HxParametricBlock block = *a.shape().parametric;
  ASSERT_EQ(a.compress(0), 0);
  // A parametric shape stores its 36-byte block after the header and no points.
  EXPECT_EQ(a.size(), 8 + 36);
  EXPECT_EQ(a.f.compressed[ZUV_HEADER_SECTIONS], ZUV_SECTION_SHAPE_FLAGS);
  EXPECT_EQ(a.f.compressed[ZUV_HEADER_SHAPE_FLAGS], 1);
  EXPECT_EQ(a.shape().numPoints, 0);  // the count kept beside the bytes
  EXPECT_EQ(ZUV_comp_feature_is_parametric(&a.f), 1);
  EXPECT_EQ(ZUV_comp_feature_get_parametric_type(&a.f), HX_PARAMETRIC_CIRCLE);

  Feature back;
  // The count is 0 because no points are stored; the shape flags in the header tell the decoder to
  // read a block.
  ASSERT_EQ(back.decode(a.bytes(), 0, a.shape().entity), 0);
  ASSERT_NE(back.shape().parametric, nullptr);
  EXPECT_EQ(back.shape().flags, HX_SHAPE_PARAMETRIC);
  EXPECT_EQ(back.shape().parametric->u.circle.radius, block.u.circle.radius);
  EXPECT_EQ(back.shape().parametric->centre.x, block.centre.x);
  EXPECT_EQ(back.shape().parametric->u.circle.numPoints, 40);

  // Points decoded into a shape that was parametric drop its block.
  Feature line;
  line.set(kLine, {{1, 2}, {3, 4}});
  ASSERT_EQ(line.compress(0), 0);
  ASSERT_EQ(back.decode(line.bytes(), 2, kLine), 0);
  EXPECT_EQ(back.shape().parametric, nullptr);
  EXPECT_EQ(back.points(), (Pts{{1, 2}, {3, 4}}));
}

TEST_F(FeatureCodec, ReservationSizes) {
  struct Case {
    int n, options;
    std::int32_t capacity;
  };
  // Room is kept for 50 points more than asked: 20 bytes per point for X and Y, two varints of up
  // to ten bytes, and 10 each for Z and M. For n = 10 that is 60 * 20 = 1200, 600 and 600 beside
  // the 8 header bytes.
  const Case cases[] = {
      {10, kZM, 8 + 1200 + 600 + 600},
      {0, 0, 8 + 1000},
      {10, ZUV_OPTION_ANNOTATION, 8 + 1200 + 112},
  };
  for (const Case &c : cases) {
    Feature a;
    ASSERT_EQ(ZUV_comp_feature_alloc(&a.f, c.n, c.options, 0), 0);
    EXPECT_EQ(a.f.compressedCapacity, c.capacity) << c.n << " " << c.options;
    // Enough already: nothing moves.
    unsigned char *before = a.f.compressed;
    ASSERT_EQ(ZUV_comp_feature_alloc(&a.f, c.n, c.options, 0), 0);
    EXPECT_EQ(a.f.compressed, before);
  }
  Feature s;
  ASSERT_EQ(ZUV_comp_feature_alloc_by_size(&s.f, kZM, 100), 0);
  // The given size replaces the per-point estimate, but the margin of 50 points remains: 1000 for
  // XY and 500 each for Z and M.
  EXPECT_EQ(s.f.compressedCapacity, 100 + 1000 + 500 + 500);
  // With allocate_shape the shape makes room too.
  Feature t;
  ASSERT_EQ(ZUV_comp_feature_alloc(&t.f, 300, ZUV_OPTION_M, 1), 0);
  EXPECT_GE(t.shape().capacity, 300);
  EXPECT_NE(t.shape().m, nullptr);
  // M alone was asked for, so the shape gets no Z array.
  EXPECT_EQ(t.shape().z, nullptr);
}

TEST_F(FeatureCodec, ReservationPastTheIntRangeIsRefused) {
  // 40(n + 50) wraps in 32 bits for these counts.
  for (int n : {53687041, 107374182, INT32_MAX - 50}) {
    Feature a;
    EXPECT_EQ(ZUV_comp_feature_alloc(&a.f, n, kZM, 0), ZUV_E_NO_MEMORY) << n;
    EXPECT_EQ(a.f.compressed, nullptr);
  }
  Feature b;
  // The size itself fits an int; the margin of 2000 bytes takes it past the range.
  EXPECT_EQ(ZUV_comp_feature_alloc_by_size(&b.f, kZM, INT32_MAX - 100), ZUV_E_NO_MEMORY);
}

TEST_F(FeatureCodec, EncoderRefusesABodyPastItsReservation) {
  Feature a;
  a.set(kLine, {{1, 1}, {2, 2}});
  a.take(Bytes(20, 0xAB));  // 8 + 2 * 20 is the worst case
  // These two points would need just 12 bytes, but the encoder compares the buffer with the worst
  // case of 48 before it writes or forms a delta. That order is what leaves the input usable after
  // a refusal.
  EXPECT_EQ(ZUV_feature_compress(&a.f, 0), ZUV_E_NO_MEMORY);
  EXPECT_EQ(a.bytes(), Bytes{});  // header untouched: bytes still 0xAB
  EXPECT_EQ(a.f.compressed[8], 0xAB);
  EXPECT_EQ(a.points(), (Pts{{1, 1}, {2, 2}}));  // nothing consumed
}

TEST_F(FeatureCodec, BodyOfTwoToThe27IsRefused) {
  Feature a;
  a.set(kLine, {{1, 1}, {2, 2}});
  Bytes cad(std::size_t(ZUV_BODY_LENGTH_LIMIT), 0x5A);
  a.setCad(cad);
  // The limit applies to the whole body, so CAD bytes alone can exceed it, and the status is the
  // same one as for too many points.
  EXPECT_EQ(a.compress(ZUV_OPTION_CAD), ZUV_E_TOO_MANY_POINTS);
  // One byte shorter fits.
  Feature b;
  b.set(kLine, {{1, 1}, {2, 2}});
  // The points take 4 bytes, and a length just below 2^27 fits the 6 + 7 + 7 + 7 bits of a
  // four-byte varint. Together with LIMIT - 9 bytes the body is LIMIT - 1.
  cad.resize(std::size_t(ZUV_BODY_LENGTH_LIMIT) - 4 - 5);
  b.setCad(cad);
  ASSERT_EQ(b.compress(ZUV_OPTION_CAD), 0);
  EXPECT_EQ(b.size(), ZUV_BODY_LENGTH_LIMIT - 1 + 8);
}

TEST_F(FeatureCodec, PrecisionUpgradeOnRead) {
  ZuvLayerCoordRef basic{}, high{}, ref{};
  basic.xyUnits = 10;
  basic.zUnits = basic.mUnits = 1;
  high.xyUnits = 1000;
  high.falseX = -1;
  high.zUnits = high.mUnits = 1;
  // The layer record points to both precisions; bytes encoded without the high precision option
  // are read with the basic one and converted to the high one.
  ref.basicPrecision = &basic;
  ref.highPrecision = &high;
  ref.upgradeFlags = ZUV_UPGRADE_ON_READ;
  Feature a;
  a.set(kLine, {{10, 20}, {-1, 0}, {30, 40}});
  ASSERT_EQ(a.compress(0), 0);
  Feature back;
  ASSERT_EQ(back.decode(a.bytes(), 3, kLine, 0, &ref), 0);
  // (10 / 10 + 0 - (-1)) * 1000, the separator kept.
  EXPECT_EQ(back.points(), (Pts{{2000, 2000}, {-1, 0}, {4000, 4000}}));
  // The prohibition sits on the basic record and stays set for the high-precision decode below,
  // which succeeds because it needs no conversion.
  basic.upgradeFlags = ZUV_UPGRADE_FORBIDDEN;
  EXPECT_EQ(back.decode(a.bytes(), 3, kLine, 0, &ref), ZUV_E_NO_PRECISION_DATA);
  // High-precision bytes are not touched.
  Feature h;
  h.set(kLine, {{10, 20}});
  ASSERT_EQ(h.compress(kHigh), 0);
  ASSERT_EQ(back.decode(h.bytes(), 1, kLine, 0, &ref), 0);
  EXPECT_EQ(back.points(), (Pts{{10, 20}}));
}

// ---- Annotation and CAD sections -----------------------------------------

TEST_F(FeatureCodec, AnnotationWithoutSymbolOrShapes) {
  Feature a;
  ZuvAnnotation &an = a.annotation();
  an.values[0] = 1;
  an.values[1] = -2;
  an.values[2] = 70;
  an.doubles[0] = 1.0;
  ASSERT_EQ(a.compress(ZUV_OPTION_ANNOTATION), 0);
  EXPECT_EQ(a.f.compressed[ZUV_HEADER_SECTIONS], ZUV_SECTION_ANNOTATION);
  EXPECT_EQ(a.f.compressed[ZUV_HEADER_ANNOTATION], 0);
  // 70 is 64 + 6, hence 0x86 0x01. The 0x00 after it says that no symbol follows, and the next
  // eight bytes are 1.0, least significant byte first.
  Bytes want{0x01, 0x42, 0x86, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
  // Three more doubles, all zero, complete the four of the record.
  want.resize(want.size() + 24, 0);
  const Bytes all = a.bytes();
  EXPECT_EQ(Bytes(all.begin() + 8, all.end()), want);
}

TEST_F(FeatureCodec, SymbolBlockAndPlacementPoint) {
  Feature a;
  ZuvAnnotation &an = a.annotation();
  an.symbol = static_cast<ZuvSymbolBlock *>(std::calloc(1, sizeof(ZuvSymbolBlock)));
  an.symbol->i0 = 1;
  an.symbol->s0[0] = 1;
  an.symbol->d1 = 1.0;
  an.placement = featuretest::make_shape(HX_ENTITY_POINT, {{5, 7}});
  ASSERT_EQ(a.compress(ZUV_OPTION_ANNOTATION), 0);
  EXPECT_EQ(a.f.compressed[ZUV_HEADER_ANNOTATION], ZUV_ANNO_PLACEMENT);
  const Bytes all = a.bytes();
  const Bytes body(all.begin() + 8, all.end());
  // Three one-byte values and the symbol flag, the symbol block of 104 bytes, four doubles, and
  // the placement shape.
  ASSERT_EQ(body.size(), 4u + 104 + 32 + 4);
  EXPECT_EQ(body[3], 0x01);                                     // symbol flag
  EXPECT_EQ(Bytes(body.begin() + 4, body.begin() + 8), (Bytes{1, 0, 0, 0}));
  EXPECT_EQ(Bytes(body.begin() + 12, body.begin() + 14), (Bytes{1, 0}));
  // The block starts at 4, so d1 fills its last eight bytes, from offset 96 to 104.
  EXPECT_EQ(Bytes(body.begin() + 100, body.begin() + 108), (Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
  // An embedded shape carries its own entity and count, here 1 and 1, before its coordinates,
  // unlike the main shape.
  EXPECT_EQ(Bytes(body.end() - 4, body.end()), (Bytes{0x01, 0x01, 0x05, 0x07}));

  // Decoded into a record that had a leader and no symbol.
  Feature back;
  ZuvAnnotation &rec = back.annotation();
  rec.leader = featuretest::make_shape(HX_ENTITY_LINE, {{1, 1}, {2, 2}});
  ASSERT_EQ(back.decode(a.bytes(), 0, 0), 0);
  ASSERT_NE(rec.symbol, nullptr);
  EXPECT_EQ(rec.symbol->i0, 1);
  EXPECT_EQ(rec.symbol->d1, 1.0);
  // The header's annotation byte names a placement and no leader, so the old leader must go; kept,
  // it would mix two features in one record.
  EXPECT_EQ(rec.leader, nullptr);
  ASSERT_NE(rec.placement, nullptr);
  EXPECT_EQ(rec.placement->entity, HX_ENTITY_POINT);
  EXPECT_EQ(rec.placement->points[0].x, 5);
  EXPECT_EQ(rec.placement->points[0].y, 7);
}

TEST_F(FeatureCodec, CadSection) {
  Feature a;
  a.set(kLine, {{1, 2}});
  a.setCad({0xC1, 0xC2, 0xC3});
  ASSERT_EQ(a.compress(ZUV_OPTION_CAD), 0);
  EXPECT_EQ(a.f.compressed[ZUV_HEADER_SECTIONS], ZUV_SECTION_CAD);
  const Bytes all = a.bytes();
  // Two one-byte coordinates end at byte 10; the section is a varint length followed by the raw
  // bytes.
  EXPECT_EQ(Bytes(all.begin() + 10, all.end()), (Bytes{0x03, 0xC1, 0xC2, 0xC3}));

  Feature back;
  back.cad();
  ASSERT_EQ(back.decode(a.bytes(), 1, kLine), 0);
  EXPECT_EQ(back.f.cad->length, 3);
  EXPECT_EQ(Bytes(back.f.cad->bytes, back.f.cad->bytes + 3), (Bytes{0xC1, 0xC2, 0xC3}));

  Feature empty;
  empty.set(kLine, {{1, 2}});
  empty.setCad({});
  ASSERT_EQ(empty.compress(ZUV_OPTION_CAD), 0);
  // An empty CAD record writes neither the section bit nor a length of 0, so the size is that of
  // the header and one point.
  EXPECT_EQ(empty.f.compressed[ZUV_HEADER_SECTIONS], 0);
  EXPECT_EQ(empty.size(), 10);
}

TEST_F(FeatureCodec, SkipExtrasLeavesTheRecords) {
  Feature a;
  a.set(kLine, {{1, 2}, {3, 4}}, {9, 9});
  a.annotation().values[0] = 11;
  a.annotation().placement = featuretest::make_shape(HX_ENTITY_POINT, {{5, 7}}, true, true);
  a.setCad({1, 2, 3});
  const int all = ZUV_OPTION_Z | ZUV_OPTION_ANNOTATION | ZUV_OPTION_CAD;
  ASSERT_EQ(a.compress(all), 0);

  Feature back;
  back.annotation().values[0] = 99;
  back.setCad({7});
  // The fourth argument asks to skip the extras: the points are still decoded, while the
  // annotation and CAD records keep what they held before.
  ASSERT_EQ(back.decode(a.bytes(), 2, kLine, 1), 0);
  EXPECT_EQ(back.points(), (Pts{{1, 2}, {3, 4}}));
  EXPECT_EQ(back.f.annotation->values[0], 99);
  EXPECT_EQ(back.f.annotation->placement, nullptr);
  EXPECT_EQ(back.f.cad->length, 1);
  // Without skipping, every section is read, and the Z array is passed
  // over for the extras when the target has none.
  Feature full;
  full.annotation();
  full.cad();
  ASSERT_EQ(full.decode(a.bytes(), 2, kLine, 0), 0);
  EXPECT_EQ(full.f.annotation->values[0], 11);
  ASSERT_NE(full.f.annotation->placement, nullptr);
  // The placement brings its own Z, apart from the Z of the feature, whose values are 9.
  EXPECT_EQ(full.f.annotation->placement->z[0], 1);
  EXPECT_EQ(full.f.annotation->placement->m[0], -1);
  EXPECT_EQ(full.f.cad->length, 3);
}

TEST(FeatureByteOrder, StorageOrderIsLittleEndian) {
  std::int32_t i = 1;
  S_int_to_storage(&i);
  unsigned char b[8];
  std::memcpy(b, &i, 4);
  EXPECT_EQ(Bytes(b, b + 4), (Bytes{1, 0, 0, 0}));
  S_int_from_storage(&i);
  EXPECT_EQ(i, 1);
  double d = 1.0;
  S_double_to_storage(&d);
  std::memcpy(b, &d, 8);
  EXPECT_EQ(Bytes(b, b + 8), (Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
  // The two shorts are swapped one by one: 0x0102 is stored as 2, 1 and does not trade places with
  // its neighbour.
  std::int16_t s[2] = {1, 0x0102};
  S_short_to_storage(2, s);
  std::memcpy(b, s, 4);
  EXPECT_EQ(Bytes(b, b + 4), (Bytes{1, 0, 2, 1}));
}

// ---- Outside bytes -------------------------------------------------------

TEST_F(FeatureCodec, BytesThatLieAreRefused) {
  struct Case {
    const char *what;
    Bytes bytes;
    int count;
    int want;
  };
  // Each point needs at least two bytes, so 3 points cannot fit a body of 4. For 2^30 points that
  // minimum is 2^31, one past the int range, so the comparison must not be done by a wrapping
  // product. In the varint row the body ends after two continued bytes; the bytes beyond it are
  // present but do not belong to the value.
  const Case cases[] = {
      {"count past the body", {0x04, 0, 0, 0, 1, 0, 0, 0, 0x0A, 0x14, 0x03, 0x42}, 3, ZUV_E_BINARY_TOO_SMALL},
      {"huge count", {0x04, 0, 0, 0, 1, 0, 0, 0, 0x0A, 0x14, 0x03, 0x42}, 1 << 30, ZUV_E_BINARY_TOO_SMALL},
      {"negative count", {0x04, 0, 0, 0, 1, 0, 0, 0, 0x0A, 0x14, 0x03, 0x42}, -1, ZUV_E_BINARY_TOO_SMALL},
      {"body past the bytes", {0x05, 0, 0, 0, 1, 0, 0, 0, 0x0A, 0x14, 0x03, 0x42}, 2, ZUV_E_BINARY_TOO_SMALL},
      {"short header", {0x04, 0, 0, 0, 1, 0}, 0, ZUV_E_BINARY_TOO_SMALL},
      {"varint running past the body", {0x02, 0, 0, 0, 1, 0, 0, 0, 0x8A, 0x94, 0x03, 0x42}, 1, ZUV_E_BINARY_TOO_SMALL},
      // CAD length -1 (0x41), then one byte.
      {"negative CAD length", {0x02, 0, 0, 0, 0, 0x08, 0, 0, 0x41, 0x00}, 0, ZUV_E_BINARY_TOO_SMALL},
      {"CAD length past the body", {0x02, 0, 0, 0, 0, 0x08, 0, 0, 0x05, 0x00}, 0, ZUV_E_BINARY_TOO_SMALL},
      // Annotation: three values, no symbol, doubles cut short.
      {"annotation cut short", {0x08, 0, 0, 0, 0, 0x04, 0, 0, 1, 2, 3, 0, 0, 0, 0, 0}, 0, ZUV_E_BINARY_TOO_SMALL},
      {"parametric block cut short", {0x04, 0, 0, 0, 0, 0x10, 0, 1, 0, 0, 0, 1}, 0, ZUV_E_PARAMETRIC},
  };
  for (const Case &c : cases) {
    Feature f;
    // The feature has both records, so that the annotation and CAD rows are tested against a
    // target for these sections.
    f.annotation();
    f.cad();
    EXPECT_EQ(f.decode(c.bytes, c.count, kLine), c.want) << c.what;
  }
}

TEST_F(FeatureCodec, AnnotationCountsAreBounded) {
  // A placement shape claiming 2^30 points in a short section.
  Bytes b{0x00, 0, 0, 0, 0, 0x04, ZUV_ANNO_PLACEMENT, 0, 1, 2, 3, 0};
  b.resize(b.size() + 32, 0);
  for (std::uint8_t x : {0x01, 0x80, 0x80, 0x80, 0x40}) b.push_back(x);  // entity 1, count 2^27 + ...
  // The body is 4 + 32 + 5 = 41 bytes, so the low length byte is enough.
  b[0] = std::uint8_t(b.size() - 8);
  Feature f;
  f.annotation();
  // The count's last byte, 0x40, stands at bit 20 and means 64 << 20 = 2^26 points, with no bytes
  // after it. The count has to be held against the bytes that remain before it is trusted for an
  // allocation.
  EXPECT_EQ(f.decode(b, 0, 0), ZUV_E_BINARY_TOO_SMALL);
}

TEST_F(FeatureCodec, EveryTruncationOfAFullFeatureFailsCleanly) {
  Feature a;
  a.set(kLine, {{1, 2}, {300, -400}, {-1, 0}, {5, 5}}, {1, 2, 0, 3}, {4, -1, -1, 6});
  a.annotation().symbol = static_cast<ZuvSymbolBlock *>(std::calloc(1, sizeof(ZuvSymbolBlock)));
  a.annotation().placement = featuretest::make_shape(HX_ENTITY_POINT, {{5, 7}}, true, false);
  a.annotation().leader = featuretest::make_shape(HX_ENTITY_LINE, {{5, 7}, {8, 9}}, false, true);
  a.setCad({1, 2, 3, 4, 5});
  ASSERT_EQ(a.compress(kZM | ZUV_OPTION_ANNOTATION | ZUV_OPTION_CAD), 0);
  const Bytes whole = a.bytes();
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    Bytes part(whole.begin(), whole.begin() + cut);
    Feature f;
    f.annotation();
    f.cad();
    // Here the header promises more than there is, so the length check can refuse the bytes
    // without looking at the sections.
    EXPECT_NE(f.decode(part, 4, kLine), 0) << cut;
    // The header still says the whole length: a shorter body must be
    // refused the same way.
    if (cut > 8) {
      // With the length made to agree, the refusal must come from the section where the cut falls.
      // Rewriting the low byte suffices for a body below 256 bytes.
      part[0] = std::uint8_t(cut - 8);
      EXPECT_NE(f.decode(part, 4, kLine), 0) << cut;
    }
  }
  Feature f;
  f.annotation();
  f.cad();
  // The uncut bytes decode, which shows that the failures above come from the cut and not from the
  // feature.
  EXPECT_EQ(f.decode(whole, 4, kLine), 0);
}

// ---- Property: random features round-trip ---------------------------------

struct Model {
  // The expected content, kept apart because encoding replaces the shape's coordinates by deltas.
  // Separators are included; z and m stay empty when the round does not use them.
  std::vector<HxSimpleIntPoint> pts;
  std::vector<std::int64_t> z, m;
};

TEST_F(FeatureCodec, RandomFeaturesRoundTrip) {
  // A fixed seed makes a failing round repeatable: the standard defines the generator's sequence,
  // and the values are drawn from it directly without library distributions.
  const unsigned seed = 20261226;
  std::printf("seed %u\n", seed);
  std::mt19937_64 rng(seed);
  auto value = [&rng]() -> std::int64_t {
    // Magnitudes of every varint length, from 1 to 10 bytes.
    const int bits = int(rng() % 63);
    // At least one bit is kept, because a shift by 64 is undefined. Magnitudes stay below 2^62, so
    // the delta of two values of opposite sign stays below 2^63 and cannot overflow, while it can
    // still need the tenth varint byte.
    const std::int64_t v = std::int64_t(rng() >> (64 - std::max(bits, 1)));
    return (rng() & 1) ? -v : v;
  };
  for (int round = 0; round < 300; ++round) {
    Feature a;
    // Kind 4, about one round in five, is a parametric ellipse; the others are lines of one to
    // three parts.
    const int kind = int(rng() % 5);
    HxParametricBlock block{};
    Model model;
    const bool withZ = rng() & 1, withM = rng() & 1;
    if (kind == 4) {
      ASSERT_EQ(HxShapeGenerateEllipse(1000, 2000, 300, 100, 30, 20, &a.shape()), 0);
      block = *a.shape().parametric;
    } else {
      const int parts = 1 + int(rng() % 3);
      for (int p = 0; p < parts; ++p) {
        if (p) model.pts.push_back({-1, 0});
        // A part may have no points, so adjacent separators and wholly empty shapes occur as well.
        const int n = int(rng() % 20);
        for (int i = 0; i < n; ++i) model.pts.push_back({value(), value()});
      }
      for (std::size_t i = 0; i < model.pts.size(); ++i) {
        if (withZ) model.z.push_back(value());
        // About a quarter of the measures are the missing marker -1.
        if (withM) model.m.push_back(rng() % 4 ? value() : -1);
      }
      a.set(kLine | HX_ENTITY_MULTIPART, model.pts, model.z, model.m);
    }
    int options = (rng() & 1) ? kHigh : 0;
    if (withZ) options |= ZUV_OPTION_Z;
    if (withM) options |= ZUV_OPTION_M;
    const bool anno = rng() & 1, cad = rng() & 1;
    std::vector<HxSimpleIntPoint> leader;
    if (anno) {
      options |= ZUV_OPTION_ANNOTATION;
      a.annotation().values[1] = std::int32_t(rng());
      a.annotation().doubles[2] = double(value());
      // The bound is drawn again on each pass. At i = 3 no draw from 0 to 3 exceeds it, so a
      // leader has at most three points.
      for (int i = 0; i < int(rng() % 4); ++i) leader.push_back({value(), value()});
      if (!leader.empty()) a.annotation().leader = featuretest::make_shape(HX_ENTITY_LINE, leader, false, true);
    }
    Bytes cadBytes;
    if (cad) {
      options |= ZUV_OPTION_CAD;
      // Up to 299 bytes, so the length takes one varint byte up to 63 and two above that.
      cadBytes.resize(rng() % 300);
      for (auto &c : cadBytes) c = std::uint8_t(rng());
      a.setCad(cadBytes);
    }
    ASSERT_EQ(a.compress(options), 0) << round;

    Feature back;
    if (anno) back.annotation();
    if (cad) back.cad();
    // The count is read after encoding, when it is the one that belongs beside the bytes: 0 for
    // the ellipse, otherwise all points with their separators.
    ASSERT_EQ(back.decode(a.bytes(), a.shape().numPoints, kLine | HX_ENTITY_MULTIPART), 0) << round;
    if (kind == 4) {
      ASSERT_NE(back.shape().parametric, nullptr);
      EXPECT_EQ(back.shape().parametric->u.ellipse.semiMajor, block.u.ellipse.semiMajor);
      EXPECT_EQ(back.shape().parametric->u.ellipse.angle, block.u.ellipse.angle);
    } else {
      EXPECT_EQ(back.points(), model.pts) << round;
      const std::size_t n = model.pts.size();
      // An empty shape has no values to compare, so its array is not touched.
      if (withZ && n) {
        EXPECT_EQ(std::vector<std::int64_t>(back.shape().z, back.shape().z + n), model.z) << round;
      }
      if (withM && n) {
        EXPECT_EQ(std::vector<std::int64_t>(back.shape().m, back.shape().m + n), model.m) << round;
      }
    }
    if (anno) {
      EXPECT_EQ(back.f.annotation->values[1], a.f.annotation->values[1]);
      EXPECT_EQ(back.f.annotation->doubles[2], a.f.annotation->doubles[2]);
      if (!leader.empty()) {
        ASSERT_NE(back.f.annotation->leader, nullptr);
        const HxShape &l = *back.f.annotation->leader;
        EXPECT_EQ(Pts(l.points, l.points + l.numPoints), leader);
      }
    }
    // An empty CAD record writes no section, so there is nothing to compare in that case.
    if (cad && !cadBytes.empty()) {
      EXPECT_EQ(Bytes(back.f.cad->bytes, back.f.cad->bytes + back.f.cad->length), cadBytes);
    }
  }
}

}  // namespace
