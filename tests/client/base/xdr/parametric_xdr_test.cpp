// The parametric block in XDR against bytes packed by Python's struct
// module ('>II' kind and flags, 'q' hypers, 'd' doubles, 'i' the point
// count), every kind with and without Z and M; truncated and unknown blocks.
#include <gtest/gtest.h>
#include <rpc/xdr.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "client/base/support/byte_reader.hpp"
#include "client/base/xdr/parametric_xdr.hpp"
#include "zuv_parametric_xdr.h"

namespace {

// Two digits make one byte, and an empty string gives an empty vector. The bound i + 1 keeps
// substr on whole pairs, so an odd last digit would be dropped without an error.
std::vector<std::uint8_t> from_hex(const std::string &hex) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(std::uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// Zeroing the whole block first gives the union and the unset fields a known content, so a caller
// that fills only one kind's part never leaves indeterminate values behind.
HxParametricBlock block_of(int32_t kind, uint16_t flags, HxIntPoint centre) {
  HxParametricBlock b;
  std::memset(&b, 0, sizeof b);
  b.kind = kind;
  b.flags = flags;
  b.centre = centre;
  return b;
}

// The braces fill the union's member by position, so the argument order here and in the ellipse
// and wedge helpers depends on the field order of the structs.
HxParametricBlock circle(uint16_t flags, HxIntPoint c, int64_t r, int32_t n) {
  HxParametricBlock b = block_of(HX_PARAMETRIC_CIRCLE, flags, c);
  b.u.circle = {r, n};
  return b;
}

HxParametricBlock ellipse(uint16_t flags, HxIntPoint c, int64_t a, int64_t b2, double angle, int32_t n) {
  HxParametricBlock b = block_of(HX_PARAMETRIC_ELLIPSE, flags, c);
  b.u.ellipse = {a, b2, angle, n};
  return b;
}

HxParametricBlock wedge(uint16_t flags, HxIntPoint c, double s, double e, int64_t outer, int64_t inner, int32_t n) {
  HxParametricBlock b = block_of(HX_PARAMETRIC_WEDGE, flags, c);
  b.u.wedge = {s, e, outer, inner, n};
  return b;
}

// Fields the block format carries, by kind and flags.
void expect_same_carried(const HxParametricBlock &a, const HxParametricBlock &b) {
  EXPECT_EQ(a.kind, b.kind);
  EXPECT_EQ(a.flags, b.flags);
  // A block of kind none carries only its kind and flags, even when the flags name Z and M, so the
  // centre has no bytes to compare.
  if (a.kind == HX_PARAMETRIC_NONE) return;
  EXPECT_EQ(a.centre.x, b.centre.x);
  EXPECT_EQ(a.centre.y, b.centre.y);
  // Without its flag a Z or M value is not written, so a difference there would say nothing about
  // the codec.
  if (a.flags & HX_PARAMETRIC_HAS_Z) {
    EXPECT_EQ(a.centre.z, b.centre.z);
  }
  if (a.flags & HX_PARAMETRIC_HAS_M) {
    EXPECT_EQ(a.centre.m, b.centre.m);
  }
  switch (a.kind) {
    case HX_PARAMETRIC_CIRCLE:
      EXPECT_EQ(a.u.circle.radius, b.u.circle.radius);
      EXPECT_EQ(a.u.circle.numPoints, b.u.circle.numPoints);
      break;
    case HX_PARAMETRIC_ELLIPSE:
      EXPECT_EQ(a.u.ellipse.semiMajor, b.u.ellipse.semiMajor);
      EXPECT_EQ(a.u.ellipse.semiMinor, b.u.ellipse.semiMinor);
      // Exact comparison is right for the doubles, because XDR carries their bits unchanged.
      EXPECT_EQ(a.u.ellipse.angle, b.u.ellipse.angle);
      EXPECT_EQ(a.u.ellipse.numPoints, b.u.ellipse.numPoints);
      break;
    // Any kind other than none, circle and ellipse is read as a wedge here, so callers must pass
    // only kinds 0 to 3.
    default:
      EXPECT_EQ(a.u.wedge.startAngle, b.u.wedge.startAngle);
      EXPECT_EQ(a.u.wedge.endAngle, b.u.wedge.endAngle);
      EXPECT_EQ(a.u.wedge.outerRadius, b.u.wedge.outerRadius);
      EXPECT_EQ(a.u.wedge.innerRadius, b.u.wedge.innerRadius);
      EXPECT_EQ(a.u.wedge.numPoints, b.u.wedge.numPoints);
  }
}

struct Case {
  const char *name;
  HxParametricBlock block;
  const char *hex;  // struct.pack(...).hex()
};

// The integers are big-endian and negative ones are two's complement, so Z = -7 ends in F9. Z and
// M, when flagged, follow y and come before the kind's own fields. The plain circle has 4 + 4 + 8
// + 8 + 8 + 4 = 36 bytes, or 72 digits. Later tests pick rows 2, 6 and 8 by index, so new rows
// belong at the end.
const Case kCases[] = {
    {"none", block_of(0, 0, {}), "0000000000000000"},
    {"none with Z and M flags", block_of(0, 3, {}), "0000000000000003"},
    // '>IIqqqi', 1, 0, 100, 200, 50, 64
    {"circle", circle(0, {100, 200, 0, 0}, 50, 64),
     "0000000100000000000000000000006400000000000000C8000000000000003200000040"},
    {"circle Z", circle(1, {100, 200, -7, 0}, 50, 64),
     "0000000100000001000000000000006400000000000000C8FFFFFFFFFFFFFFF9000000000000003200000040"},
    {"circle M", circle(2, {-100, 200, 0, -1}, 50, 9),
     "0000000100000002FFFFFFFFFFFFFF9C00000000000000C8FFFFFFFFFFFFFFFF000000000000003200000009"},
    // '>IIqqqqdi', 2, 0, 1000, -2000, 300, 100, 0.5, 32
    {"ellipse", ellipse(0, {1000, -2000, 0, 0}, 300, 100, 0.5, 32),
     "000000020000000000000000000003E8FFFFFFFFFFFFF830000000000000012C00000000000000643FE000000000000000000020"},
    {"ellipse ZM", ellipse(3, {1, 2, 3, 4}, 5, 6, -0.75, 8),
     "0000000200000003000000000000000100000000000000020000000000000003000000000000000400000000000000050000000000"
     "000006BFE800000000000000000008"},
    // '>IIqqddqqi', 3, 0, 10, 20, 0.25, 2.0, 30, 5, 12
    {"wedge", wedge(0, {10, 20, 0, 0}, 0.25, 2.0, 30, 5, 12),
     "0000000300000000000000000000000A00000000000000143FD00000000000004000000000000000000000000000001E00000000000000"
     "050000000C"},
    // '>IIqqqqddqqi', 3, 3, 2**53, 1, 42, -1, -1.25, 3.5, 400, 0, 17
    {"wedge ZM", wedge(3, {int64_t(1) << 53, 1, 42, -1}, -1.25, 3.5, 400, 0, 17),
     "000000030000000300200000000000000000000000000001000000000000002AFFFFFFFFFFFFFFFFBFF4000000000000400C00000000"
     "00000000000000000190000000000000000000000011"},
};

TEST(ParametricXdr, EveryKindEncodesToThePeerBytesAndDecodesBack) {
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> want = from_hex(c.hex);
    EXPECT_EQ(ZUV_parametric_xdr_size(&c.block), int32_t(want.size()));
    // The eight extra bytes keep the 0xEE check after the block inside the vector, even for the
    // largest block.
    std::vector<std::uint8_t> out(ZUV_PARAMETRIC_XDR_MAX + 8, 0xEE);
    unsigned char *end = S_encode_parametricShape(&c.block, out.data());
    // This has to be an ASSERT, since the subtraction below has no meaning on a null end.
    ASSERT_NE(end, nullptr);
    ASSERT_EQ(std::size_t(end - out.data()), want.size());
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + want.size()), want);
    EXPECT_EQ(out[want.size()], 0xEE) << "wrote past the block";

    HxParametricBlock back;
    std::memset(&back, 0, sizeof back);
    // Exactly the block's bytes: the bounded decoder needs no more.
    EXPECT_EQ(zuv::decode_parametric_shape(want.data(), want.size(), back), want.size());
    expect_same_carried(c.block, back);
  }
}

TEST(ParametricXdr, SizesFollowKindAndFlags) {
  struct Row {
    int32_t kind;
    int32_t bytes[4];  // flags 0, Z, M, Z and M
  };
  // A circle is 8 bytes of kind and flags, 16 of centre, 8 of radius and 4 of count, 36 in sum. An
  // ellipse has two more 8-byte fields and a wedge three more, and either flag adds 8. Kind 0
  // stays at 8 whatever the flags.
  const Row rows[] = {{0, {8, 8, 8, 8}}, {1, {36, 44, 44, 52}}, {2, {52, 60, 60, 68}}, {3, {60, 68, 68, 76}}};
  for (const Row &r : rows)
    for (uint16_t flags = 0; flags < 4; ++flags) {
      HxParametricBlock b = block_of(r.kind, flags, {});
      EXPECT_EQ(ZUV_parametric_xdr_size(&b), r.bytes[flags]) << r.kind << " " << flags;
    }
  // A null block asks for the upper bound: 76 is the size of a wedge with Z and M.
  EXPECT_EQ(ZUV_parametric_xdr_size(nullptr), 76);
  HxParametricBlock bad = block_of(4, 0, {});
  EXPECT_EQ(ZUV_parametric_xdr_size(&bad), -1);
  bad.kind = -1;
  EXPECT_EQ(ZUV_parametric_xdr_size(&bad), -1);
}

TEST(ParametricXdr, KindFourNeitherEncodesNorDecodes) {
  HxParametricBlock b = block_of(4, 0, {1, 2, 0, 0});
  // The buffer could hold the largest block, so the null result comes from the kind and not from a
  // lack of room.
  std::uint8_t out[ZUV_PARAMETRIC_XDR_MAX] = {};
  EXPECT_EQ(S_encode_parametricShape(&b, out), nullptr);

  // A circle's bytes with kind 4: refused, and the target block untouched.
  std::vector<std::uint8_t> bytes = from_hex(kCases[2].hex);
  // The kind is a big-endian word in bytes 0 to 3, so its low byte is byte 3.
  bytes[3] = 4;
  // This decoder is given no length, so the 36-byte circle is padded to the size of the largest
  // block before it is passed on.
  bytes.resize(ZUV_PARAMETRIC_XDR_MAX, 0);
  HxParametricBlock target = circle(0, {7, 8, 0, 0}, 9, 10);
  EXPECT_EQ(S_decode_parametricShape(bytes.data(), &target), nullptr);
  EXPECT_EQ(target.kind, HX_PARAMETRIC_CIRCLE);
  EXPECT_EQ(target.centre.x, 7);
  // A kind whose upper half of the unsigned short is used is not kind 1.
  bytes[3] = 1;
  // Bytes 2 and 3 now make 0x0101, which is 257. A decoder that looked only at the low byte would
  // take it for a circle.
  bytes[2] = 1;
  EXPECT_EQ(S_decode_parametricShape(bytes.data(), &target), nullptr);
}

TEST(ParametricXdr, TruncatedBlocksFailAndLeaveTheBlockUntouched) {
  for (const Case &c : kCases) {
    const std::vector<std::uint8_t> full = from_hex(c.hex);
    // The cut runs from no bytes at all to one short of the full block. At n = 0 the vector is
    // empty and its data pointer may be null, which the decoder and the reader must both stand.
    for (std::size_t n = 0; n < full.size(); ++n) {
      // The prefix in a block of its own, so that a read past it is seen
      // by the address sanitizer.
      std::vector<std::uint8_t> prefix(full.begin(), full.begin() + n);
      // A fresh circle for each cut means the radius of 9 can only survive if the failed decode
      // stored nothing there.
      HxParametricBlock target = circle(0, {7, 8, 0, 0}, 9, 10);
      EXPECT_EQ(zuv::decode_parametric_shape(prefix.data(), prefix.size(), target), 0u) << c.name << " " << n;
      EXPECT_EQ(target.u.circle.radius, 9);
      zuv::ByteReader reader(prefix.data(), prefix.size());
      EXPECT_FALSE(reader.parametric(target));
      // The failure stays recorded in the reader, so a caller may also learn of it after the call.
      EXPECT_FALSE(reader.ok());
    }
  }
}

TEST(ParametricXdr, TheReaderTakesABlockAtTheEndOfTheBytesAndMovesPastIt) {
  // A wedge with Z and M, the largest block, followed by nothing; then a
  // circle followed by more bytes.
  std::vector<std::uint8_t> bytes = from_hex(kCases[8].hex);
  HxParametricBlock b;
  zuv::ByteReader reader(bytes.data(), bytes.size());
  ASSERT_TRUE(reader.parametric(b));
  EXPECT_TRUE(reader.at_end());
  expect_same_carried(kCases[8].block, b);

  // Assigning to the vector may move or overwrite the storage the first reader points into, so a
  // second reader is made and the first is not used again.
  bytes = from_hex(kCases[2].hex);
  bytes.push_back(0x05);
  zuv::ByteReader more(bytes.data(), bytes.size());
  ASSERT_TRUE(more.parametric(b));
  EXPECT_EQ(more.remaining(), 1u);
  std::int32_t v = 0;
  // 0x05 is a complete one-byte varint. Reading 5 shows that the reader stopped right after the 36
  // bytes of the circle and can go on with another format.
  EXPECT_TRUE(more.varLONG(v));
  EXPECT_EQ(v, 5);
}

TEST(ParametricXdr, TheFilterRunsOnACallersStreamInEitherDirection) {
  std::uint8_t buffer[ZUV_PARAMETRIC_XDR_MAX];
  // The filter takes a pointer it may write through when decoding, so the const table row is
  // copied first.
  HxParametricBlock in = kCases[6].block, out;
  std::memset(&out, 0, sizeof out);
  XDR x;
  xdrmem_create(&x, reinterpret_cast<char *>(buffer), sizeof buffer, XDR_ENCODE);
  ASSERT_TRUE(xdr_PARAMETRIC_SHAPE(&x, &in));
  // An ellipse with Z and M has 8 bytes of kind and flags, 32 of centre, 24 for the axes and angle
  // and 4 of count, 68 in sum. The decoding stream below is given just that length.
  EXPECT_EQ(xdr_getpos(&x), 68u);
  xdr_destroy(&x);
  xdrmem_create(&x, reinterpret_cast<char *>(buffer), 68, XDR_DECODE);
  ASSERT_TRUE(xdr_PARAMETRIC_SHAPE(&x, &out));
  xdr_destroy(&x);
  expect_same_carried(in, out);
  // An encoding stream too short for the block fails.
  xdrmem_create(&x, reinterpret_cast<char *>(buffer), 60, XDR_ENCODE);
  EXPECT_FALSE(xdr_PARAMETRIC_SHAPE(&x, &in));
  xdr_destroy(&x);
  EXPECT_FALSE(xdr_PARAMETRIC_SHAPE(nullptr, &in));
}

}  // namespace
