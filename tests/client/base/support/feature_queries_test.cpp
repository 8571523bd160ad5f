// Questions answered from a feature's header, the locators of its annotation
// and CAD sections, Z and M conversion, the non-parametric copy, the
// measures a stored geometry does not carry, and the release of a feature.
#include <gtest/gtest.h>

#include <cmath>

#include "feature_fixture.hpp"
#include "hx_status.h"
#include "hxs_parametric.h"
#include "zuv_coordref.h"
#include "zuv_status.h"
#include "zuv_varint.h"

namespace {

using featuretest::Bytes;
using featuretest::Feature;

constexpr int kLine = HX_ENTITY_LINE;

// Each Feature is a local of its test body, so it is destroyed before the fixture is torn down and
// its blocks are already back when the session looks for leaks.
class FeatureQueries : public hxtest::MemorySession {};

TEST_F(FeatureQueries, HeaderQueries) {
  // Section flags Z and CAD, an empty body.
  const Bytes zCad{0x00, 0, 0, 0, 0, ZUV_SECTION_Z | ZUV_SECTION_CAD, 0, 0};
  Feature f;
  f.take(zCad);
  // The 8 header bytes plus a body length of 0.
  EXPECT_EQ(ZUV_get_compressed_buffer_size(&f.f), 8);
  EXPECT_EQ(ZUV_comp_feature_has_3D(&f.f), 0);  // no Z array
  EXPECT_EQ(ZUV_comp_feature_get_eflags(&f.f), ZUV_SECTION_Z | ZUV_SECTION_CAD | ZUV_OPTION_Z);
  // This query reads the section flag in the header, while ZUV_comp_feature_has_cad looks for the
  // record in memory. One feature can therefore answer 1 here and 0 there until setCad attaches a
  // record.
  EXPECT_EQ(ZUV_comp_feature_entity_has_cad(&f.f), 1);
  EXPECT_EQ(ZUV_comp_feature_has_cad(&f.f), 0);  // no record
  f.setCad({1});
  EXPECT_EQ(ZUV_comp_feature_has_cad(&f.f), 1);
  // Only the shape's arrays change here; the header bytes stay as taken. The 3D answer turns from
  // 0 to 1 because it follows the Z array.
  f.set(kLine, {{1, 1}}, {3});
  EXPECT_EQ(ZUV_comp_feature_has_3D(&f.f), 1);
  EXPECT_EQ(ZUV_comp_feature_has_measure(&f.f), 0);
  EXPECT_EQ(ZUV_comp_feature_has_anno(&f.f), 0);
  EXPECT_EQ(ZUV_comp_feature_is_parametric(&f.f), 0);
  EXPECT_EQ(ZUV_comp_feature_get_parametric_type(&f.f), 0);

  const Bytes zOnly{0x00, 0, 0, 0, 0, ZUV_SECTION_Z, 0, 0};
  Feature g;
  g.take(zOnly);
  // A Z section sets two bits in the answer: its own section flag, 1, and ZUV_OPTION_Z above it.
  EXPECT_EQ(ZUV_comp_feature_get_eflags(&g.f), 0x10001);
  Feature none;
  // A feature without compressed bytes and a null pointer both give 0, so a caller cannot tell
  // either from a plain "no".
  for (auto query : {ZUV_get_compressed_buffer_size, ZUV_comp_feature_has_anno, ZUV_comp_feature_has_cad,
                     ZUV_comp_feature_entity_has_cad, ZUV_comp_feature_has_3D, ZUV_comp_feature_has_measure,
                     ZUV_comp_feature_is_parametric, ZUV_comp_feature_get_eflags,
                     ZUV_comp_feature_get_parametric_type}) {
    EXPECT_EQ(query(&none.f), 0);
    EXPECT_EQ(query(nullptr), 0);
  }
}

TEST_F(FeatureQueries, CadLocatorPassesOverPointsZAndAnnotation) {
  Feature f;
  f.set(kLine, {{1, 2}, {300, 4}}, {5, 6});
  f.setCad({7, 8, 9});
  ASSERT_EQ(f.compress(ZUV_OPTION_Z | ZUV_OPTION_CAD), 0);
  const Bytes b = f.bytes();
  const unsigned char *start = nullptr;
  std::int32_t length = 0;
  ASSERT_EQ(ZUV_get_cad_buffer(&f.f, std::int32_t(b.size()), &start, &length), 0);
  ASSERT_NE(start, nullptr);
  // The section opens with its byte count as a varint, 3, followed by 7, 8, 9. That makes 4 bytes,
  // and as the last section it starts 4 before the end.
  EXPECT_EQ(*start, 0x03);
  EXPECT_EQ(start - f.f.compressed, std::ptrdiff_t(b.size() - 4));
  EXPECT_EQ(length, 4);
  // The count beside the bytes says more points than they hold: nothing.
  f.shape().numPoints = 50;
  // The call still returns 0, so a caller has to test the start pointer. Both outputs hold the
  // previous answer at this point, which shows that they are reset.
  ASSERT_EQ(ZUV_get_cad_buffer(&f.f, std::int32_t(b.size()), &start, &length), 0);
  EXPECT_EQ(start, nullptr);
  EXPECT_EQ(length, 0);
}

TEST_F(FeatureQueries, LocatorsAroundASymbolBlock) {
  Feature f;
  f.annotation().symbol = static_cast<ZuvSymbolBlock *>(std::calloc(1, sizeof(ZuvSymbolBlock)));
  f.setCad({1, 2, 3});
  ASSERT_EQ(f.compress(ZUV_OPTION_ANNOTATION | ZUV_OPTION_CAD), 0);
  const std::int32_t size = f.size();
  const unsigned char *start = nullptr;
  std::int32_t length = 0;
  ASSERT_EQ(ZUV_get_compressed_anno_cad(&f.f, size, &start, &length), 0);
  EXPECT_EQ(start, f.f.compressed + 8);
  // With no points the annotation begins right after the header: four one-byte varints, the
  // 136-byte block, then the CAD section of one count byte and three data bytes, 144 in all.
  EXPECT_EQ(length, 4 + 136 + 4);
  // Skipping the annotation: four varLONGs, then 136 bytes.
  ASSERT_EQ(ZUV_get_cad_buffer(&f.f, size, &start, &length), 0);
  EXPECT_EQ(start, f.f.compressed + 8 + 4 + 136);
  EXPECT_EQ(length, 4);
  // Neither section: nothing, and bytes shorter than the body: nothing.
  ASSERT_EQ(ZUV_get_cad_buffer(&f.f, size - 1, &start, &length), 0);
  EXPECT_EQ(start, nullptr);
  Feature plain;
  plain.set(kLine, {{1, 2}});
  ASSERT_EQ(plain.compress(0), 0);
  ASSERT_EQ(ZUV_get_compressed_anno_cad(&plain.f, plain.size(), &start, &length), 0);
  EXPECT_EQ(start, nullptr);
  EXPECT_EQ(length, 0);
}

TEST_F(FeatureQueries, PublicAnnotationReaderIsBounded) {
  Feature f;
  f.annotation().values[2] = 5;
  ASSERT_EQ(f.compress(ZUV_OPTION_ANNOTATION), 0);
  const unsigned char *cursor = f.f.compressed + 8;
  const unsigned char *end = f.f.compressed + f.size();
  ZuvAnnotation *rec = static_cast<ZuvAnnotation *>(std::calloc(1, sizeof(ZuvAnnotation)));
  // One byte short is an error, and the cursor stays where it was, so the next call can start
  // again from the same variable.
  EXPECT_EQ(ZUV_uncompress_anno(0, 0, &cursor, end - 1, rec), ZUV_E_BINARY_TOO_SMALL);
  EXPECT_EQ(cursor, f.f.compressed + 8);
  EXPECT_EQ(ZUV_uncompress_anno(0, 0, &cursor, end, rec), 0);
  EXPECT_EQ(cursor, end);
  EXPECT_EQ(rec->values[2], 5);
  std::free(rec);
}

TEST_F(FeatureQueries, ConvertAddsAndDropsZAndM) {
  Feature f;
  f.set(kLine, {{1, 1}, {2, 2}});
  // The offset and scale must be in place before the conversion, because the Z values it fills in
  // are computed from them.
  ASSERT_EQ(HxCoordRefSetZ(f.shape().coordRef, -100, 10), 0);
  ASSERT_EQ(ZUV_feature_convert(&f.f, ZUV_OPTION_Z | ZUV_OPTION_M), 0);
  ASSERT_NE(f.shape().z, nullptr);
  ASSERT_NE(f.shape().m, nullptr);
  EXPECT_EQ(f.shape().z[1], 1000);  // world 0 in system units: (0 + 100) * 10
  EXPECT_EQ(f.shape().m[1], -1);
  // The options name the wanted state, not a change: M alone drops Z and keeps M, and 0 drops
  // both.
  ASSERT_EQ(ZUV_feature_convert(&f.f, ZUV_OPTION_M), 0);
  EXPECT_EQ(f.shape().z, nullptr);
  EXPECT_NE(f.shape().m, nullptr);
  ASSERT_EQ(ZUV_feature_convert(&f.f, 0), 0);
  EXPECT_EQ(f.shape().m, nullptr);
}

TEST_F(FeatureQueries, NonParametricCopy) {
  Feature line;
  line.set(kLine, {{1, 1}, {2, 2}});
  ASSERT_EQ(line.compress(0), 0);
  // A non-null start value, never dereferenced, so that the null below proves the failing call
  // clears the output.
  ZuvFeature *copy = reinterpret_cast<ZuvFeature *>(1);
  EXPECT_EQ(ZUV_comp_feature_make_nonparametric_copy(&line.f, &copy), ZUV_E_NOT_PARAMETRIC);
  EXPECT_EQ(copy, nullptr);

  Feature circle;
  ASSERT_EQ(HxShapeGenerateCircle(1000, 1000, 100, 24, &circle.shape()), 0);
  circle.setCad({4, 5});
  ASSERT_EQ(circle.compress(ZUV_OPTION_HIGH_PRECISION | ZUV_OPTION_CAD), 0);
  const Bytes stored = circle.bytes();
  // The stored circle's block is decoded from its bytes for the copy.
  Feature fromBytes;
  fromBytes.cad();
  ASSERT_EQ(fromBytes.decode(stored, 0, circle.shape().entity), 0);
  // With the decoded block gone, the copy has to get it from the compressed bytes. The pointer
  // must be nulled as well, or the fixture's destructor would free the block twice.
  HxsFree(fromBytes.shape().parametric);
  fromBytes.shape().parametric = nullptr;
  ASSERT_EQ(ZUV_comp_feature_make_nonparametric_copy(&fromBytes.f, &copy), 0);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(fromBytes.shape().parametric, nullptr);  // released again
  EXPECT_EQ(ZUV_comp_feature_is_parametric(copy), 0);
  EXPECT_EQ(copy->compressed[ZUV_HEADER_PRECISION], 1);
  EXPECT_EQ(ZUV_comp_feature_has_cad(copy), 1);
  // The copy shares the source's CAD record instead of owning one. It must go through
  // ZUV_comp_feature_free_copy while the source is alive; ZUV_comp_feature_free would release the
  // record under the source.
  EXPECT_EQ(copy->cad, fromBytes.f.cad);
  // The count is not in the compressed bytes, so it is taken from the copy's shape and handed to
  // the decode below.
  const int generated = copy->shape.numPoints;
  EXPECT_GE(generated, 24);

  Feature back;
  ASSERT_EQ(back.decode(Bytes(copy->compressed, copy->compressed + ZUV_get_compressed_buffer_size(copy)), generated,
                        HX_ENTITY_AREA),
            0);
  // The generated ring closes and lies on the circle of radius 100.
  EXPECT_EQ(back.shape().points[0].x, back.shape().points[generated - 1].x);
  EXPECT_EQ(back.shape().points[0].y, back.shape().points[generated - 1].y);
  for (int i = 0; i < generated; ++i) {
    const double r = std::hypot(double(back.shape().points[i].x) - 1000, double(back.shape().points[i].y) - 1000);
    // Coordinates are whole units, so points miss the exact radius by a rounding error; one unit
    // of tolerance covers it.
    EXPECT_NEAR(r, 100, 1);
  }
  ZUV_comp_feature_free_copy(copy);
}

TEST_F(FeatureQueries, NotTransmittedFields) {
  Feature mp;
  mp.set(HX_ENTITY_POINT | HX_ENTITY_MULTIPART, {{5, 9}, {3, 4}, {7, 1}});
  // Stale values, so that the zeros below show the fields are overwritten for points.
  mp.shape().area = 3;
  mp.shape().length = 4;
  ASSERT_EQ(ZUV_calc_notransmit_fields(&mp.shape()), 0);
  EXPECT_EQ(mp.shape().area, 0);
  EXPECT_EQ(mp.shape().length, 0);
  EXPECT_EQ(mp.shape().envelope.xmin, 3);
  EXPECT_EQ(mp.shape().envelope.ymin, 1);
  EXPECT_EQ(mp.shape().envelope.xmax, 7);
  EXPECT_EQ(mp.shape().envelope.ymax, 9);
  EXPECT_TRUE(HxsShapeIsExtentFlagSet(&mp.shape()));

  Feature sq;
  sq.set(HX_ENTITY_AREA, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  ASSERT_EQ(ZUV_calc_notransmit_fields(&sq.shape()), 0);
  // A closed ring of side 10: area 10 * 10, length 4 * 10.
  EXPECT_EQ(sq.shape().area, 100);
  EXPECT_EQ(sq.shape().length, 40);
  EXPECT_TRUE(HxsShapeIsAreaFlagSet(&sq.shape()));
  EXPECT_TRUE(HxsShapeIsLengthFlagSet(&sq.shape()));
}

TEST_F(FeatureQueries, FreeReleasesEveryBlockAfterAFailedDecode) {
  Feature a;
  a.set(kLine, {{1, 2}, {3, 4}});
  a.annotation().symbol = static_cast<ZuvSymbolBlock *>(std::calloc(1, sizeof(ZuvSymbolBlock)));
  a.annotation().placement = featuretest::make_shape(HX_ENTITY_POINT, {{5, 7}});
  a.annotation().leader = featuretest::make_shape(HX_ENTITY_LINE, {{5, 7}, {8, 9}});
  a.setCad({1, 2, 3, 4});
  ASSERT_EQ(a.compress(ZUV_OPTION_ANNOTATION | ZUV_OPTION_CAD), 0);
  Bytes b = a.bytes();
  b.pop_back();  // the CAD section cut short, after both shapes were made
  // The body length in the header shrinks with the bytes, so the decode gets as far as the CAD
  // section before failing. Lowering the first byte alone is right only while its low six bits are
  // not 0; otherwise the next varint byte would have to change too.
  b[0] = std::uint8_t(b[0] - 1);
  // Built by hand instead of with Feature, because the test calls the release itself and inspects
  // the struct afterwards.
  auto *f = static_cast<ZuvFeature *>(std::calloc(1, sizeof(ZuvFeature)));
  ASSERT_EQ(HxsShapeInit(nullptr, &f->shape), 0);
  f->annotation = static_cast<ZuvAnnotation *>(std::calloc(1, sizeof(ZuvAnnotation)));
  f->cad = static_cast<ZuvCadRecord *>(std::calloc(1, sizeof(ZuvCadRecord)));
  f->compressed = static_cast<unsigned char *>(std::malloc(b.size()));
  std::memcpy(f->compressed, b.data(), b.size());
  f->compressedCapacity = std::int32_t(b.size());
  f->shape.numPoints = 2;
  EXPECT_EQ(ZUV_feature_uncompress(0, f, nullptr, std::int32_t(b.size())), ZUV_E_BINARY_TOO_SMALL);
  // A failed decode leaves the shapes it has already made in the record, and the release has to
  // find them there.
  EXPECT_NE(f->annotation->leader, nullptr);
  ZUV_comp_feature_free(f);
  EXPECT_EQ(f->annotation, nullptr);
  EXPECT_EQ(f->cad, nullptr);
  EXPECT_EQ(f->compressed, nullptr);
  EXPECT_EQ(f->compressedCapacity, 0);
  // ZUV_comp_feature_free leaves the coordinate reference and the struct itself to the caller; the
  // reference goes first, since it is reached through the struct.
  HxCoordRefFree(f->shape.coordRef);
  std::free(f);
  // The session fixture checks that no block of the geometry library is
  // left; LeakSanitizer checks the C allocator's.
}

}  // namespace
