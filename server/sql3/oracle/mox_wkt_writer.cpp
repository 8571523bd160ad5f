// The well-known-text writer: a shape's text appended to the context's text
// buffer, which grows by copying whenever the next point might not fit.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "server/sql3/oracle/mox_block.hpp"
#include "server/sql3/oracle/mox_call.h"
#include "server/sql3/oracle/mox_rings.hpp"
#include "server/sql3/oracle/mox_wkt.hpp"

namespace {

using mox::wkt::kMaxNumberChars;
using mox::wkt::put_fixed;

// Returned when the error has already been raised on the context, so the caller has no status left
// to translate; other failures come back as SQL error codes.
constexpr int kRaised = -1;

struct Header {
  int entity;
  const char *keyword;
};
// Each keyword carries its own trailing blank. Entities 2 and 4 share a keyword, as do 258 and
// 260; entity 0 serves only empty geometries, since a shape with points is refused under it.
constexpr Header kHeaders[] = {
    {0, "GEOMETRYCOLLECTION "}, {1, "POINT "},          {2, "LINESTRING "},
    {4, "LINESTRING "},         {8, "POLYGON "},        {257, "MULTIPOINT "},
    {258, "MULTILINESTRING "},  {260, "MULTILINESTRING "}, {264, "MULTIPOLYGON "},
};

// Room one point's text may take: four numbers, their blanks, the comma.
constexpr int64_t kPointRoom = 4 * (kMaxNumberChars + 1) + 1;

// A block of the database memory service, released on every way out.
template <class T>
struct Working {
  ZuvContext *ctx;
  T *p = nullptr;
  Working(ZuvContext *c, int64_t n) : ctx(c) {
    // Dividing the limit instead of multiplying n keeps the size check itself from overflowing. A
    // count of 0 or less leaves p null, which is how an absent Z or M array is expressed.
    if (n > 0 && n <= mox::kMaxBlockBytes / int64_t(sizeof(T)))
      p = static_cast<T *>(mox::allocate(ctx, n * int64_t(sizeof(T))));
  }
  ~Working() { mox::release(ctx, p); }
  Working(const Working &) = delete;
  Working &operator=(const Working &) = delete;
};

class TextOut {
 public:
  // Writing starts after whatever text is already there. The scan stops one byte short of the
  // capacity, so a missing terminator cannot carry it out of the buffer.
  TextOut(ZuvContext *ctx, char **text) : ctx_(ctx), b_(ctx->text), text_(text) {
    if (*text_ != nullptr)
      len_ = strnlen(*text_, size_t(std::max(b_.capacity, 0)) - (b_.capacity > 0 ? 1 : 0));
  }

  // Room for `more` bytes and the terminator; the text so far is kept.
  bool reserve(int64_t more) {
    const int64_t need = int64_t(len_) + more + 1;
    // Room alone is not enough: text that does not start at the buffer's base is moved into a
    // fresh block even if it would fit.
    if (need <= b_.capacity && *text_ == reinterpret_cast<char *>(b_.base)) return true;
    if (need > mox::kMaxBlockBytes) return false;
    // At least doubling keeps repeated growth cheap: with capacity 100, 90 bytes written and 20
    // more wanted, need is 111 and the new block is 200 bytes.
    const int64_t size = std::min<int64_t>(std::max<int64_t>(need, 2 * int64_t(b_.capacity)),
                                           mox::kMaxBlockBytes);
    auto *fresh = static_cast<unsigned char *>(mox::allocate_kept(ctx_, size));
    if (fresh == nullptr) return false;
    // The copy comes before the release because the text may lie in the old block. When allocation
    // fails, the old block and its text are still in place.
    if (len_ > 0) std::memcpy(fresh, *text_, len_);
    mox::release(ctx_, b_.base);
    b_.base = b_.ptr = fresh;
    b_.capacity = static_cast<int32_t>(size);
    *text_ = reinterpret_cast<char *>(fresh);
    return true;
  }
  // Neither put checks room or writes a terminator; a reserve covering the bytes must come first.
  void put(const char *s) {
    const size_t n = std::strlen(s);
    std::memcpy(*text_ + len_, s, n);
    len_ += n;
  }
  void put(char c) { (*text_)[len_++] = c; }
  void number(double x, int decimals) {
    put(' ');
    // put_fixed returns the end of what it wrote, and the new length is its distance from the
    // start of the text.
    len_ = size_t(put_fixed(*text_ + len_, x, decimals) - *text_);
  }
  // The final "," of a list becomes its closing parenthesis.
  void close() { (*text_)[len_ - 1] = ')'; }
  // Until this runs the text has no terminator and the context's length is stale. The recorded
  // length leaves the terminator out.
  void finish() {
    (*text_)[len_] = 0;
    b_.length = static_cast<int32_t>(len_);
  }

 private:
  ZuvContext *ctx_;
  ZuvBuffer &b_;
  char **text_;
  size_t len_ = 0;
};

struct Points {
  const HxSimplePoint *xy;
  const double *z, *m;
  int xyDecimals, zDecimals, mDecimals;
};

void coordinate(TextOut &out, const Points &p, int i) {
  out.number(p.xy[i].x, p.xyDecimals);
  out.number(p.xy[i].y, p.xyDecimals);
  if (p.z != nullptr) out.number(p.z[i], p.zDecimals);
  if (p.m != nullptr) out.number(p.m[i], p.mDecimals);
}

// Two points give "( x y, x y)": each point is followed by a comma, and the last comma is
// overwritten, so closing needs no further room. An empty range gives "()". False means only that
// the buffer could not grow.
bool point_list(TextOut &out, const Points &p, int from, int to) {
  if (!out.reserve(1)) return false;
  out.put('(');
  for (int i = from; i < to; ++i) {
    if (!out.reserve(kPointRoom)) return false;
    coordinate(out, p, i);
    out.put(',');
  }
  if (to > from) out.close(); else out.put(')');
  return true;
}

}  // namespace

extern "C" {

// Appends one feature's text: an empty feature gets a keyword and EMPTY, any other has its rings
// separated, its points copied into working arrays and its lists written by entity. Returns 0,
// kRaised or an SQL error code.
int YqSqlAsText(ZuvContext *ctx, ZuvFeature *feature, int entity, char **text) {
  HxShape *shape = &feature->shape;
  TextOut out(ctx, text);
  const Header *h = std::find_if(std::begin(kHeaders), std::end(kHeaders),
                                 [&](const Header &r) { return r.entity == entity; });
  if (ZUV_IsEmptyNil(feature)) {
    // An empty geometry keeps the stored entity's type and dimensions; a
    // nil one without a type is the empty collection.
    if (h == std::end(kHeaders)) h = std::begin(kHeaders);
    const bool typed = h->entity != 0;
    // The longest result, "MULTILINESTRING ZM EMPTY", is 24 characters, so this single check
    // covers all the puts below.
    if (!out.reserve(40)) goto no_room;
    out.put(h->keyword);
    if (typed && shape->z != nullptr) out.put('Z');
    if (typed && shape->m != nullptr) out.put('M');
    if (typed && (shape->z != nullptr || shape->m != nullptr)) out.put(' ');
    out.put("EMPTY");
    out.finish();
    return 0;
  }
  {
    if (h == std::end(kHeaders) || h->entity == 0) return mox::wkt::kUnknownKeyword;
    // This changes the caller's shape, and the new entity stays there even if a later step fails.
    shape->entity = static_cast<int16_t>(entity);
    const bool hasZ = shape->z != nullptr, hasM = shape->m != nullptr;

    // Holes that touch their shell are written as rings of their own.
    mox::OwnedShape copy;
    HxShape *source = shape;
    if (int rc = mox::separate_rings(ctx, shape, &copy, &source); rc != 0)
      return rc == -1 ? kRaised : MoxHxToSqlError(rc);

    int parts = 0, rings = 0, count = 0;
    if (int rc = HxShapeGetNumParts(source, &parts, &rings); rc != 0) return MoxHxToSqlError(rc);
    if (int rc = HxShapeGetNumPoints(source, 0, 0, &count); rc != 0) return MoxHxToSqlError(rc);
    // One size serves all the arrays, so it is the largest of the counts. The floor of 1 matters
    // because Working allocates nothing for 0, which would be taken for lack of memory.
    const int64_t n = std::max<int64_t>({source->numPoints, count, parts, rings, 1});
    Working<HxSimplePoint> xy(ctx, n);
    Working<double> z(ctx, hasZ ? n : 0), m(ctx, hasM ? n : 0);
    Working<int> partOffsets(ctx, n + 1), ringOffsets(ctx, n + 1);
    if (xy.p == nullptr || (hasZ && z.p == nullptr) || (hasM && m.p == nullptr) ||
        partOffsets.p == nullptr || ringOffsets.p == nullptr)
      return MOX_SQL_NO_MEMORY;
    if (int rc = HxShapeGetAllPoints(source, 0, partOffsets.p, ringOffsets.p, xy.p, z.p, m.p);
        rc != 0)
      return MoxHxToSqlError(rc);
    // Since n is at least as large as each count, these clamps only turn negative counts into 0.
    count = std::clamp<int>(count, 0, int(n));
    rings = std::clamp<int>(rings, 0, int(n));
    parts = std::clamp<int>(parts, 0, int(n));

    // The text of every point, measured coarsely first so that one block
    // usually suffices; each point is still checked before it is written.
    if (!out.reserve(32 + int64_t(count) * (hasZ || hasM ? 40 : 28))) goto no_room;
    out.put(h->keyword);
    if (hasZ) out.put('Z');
    if (hasM) out.put('M');
    out.put(' ');

    const HxCoordRef *ref = source->coordRef;
    const Points p{xy.p, z.p, m.p, mox::wkt::grid_decimals(ref ? ref->xyUnits : 1),
                   mox::wkt::grid_decimals(ref ? ref->zUnits : 1),
                   mox::wkt::grid_decimals(ref ? ref->mUnits : 1)};
    // A ring ends where the next begins, and the last at the point count: offsets 0 and 5 with 9
    // points give [0, 5) and [5, 9).
    auto ring_end = [&](int r) { return r + 1 < rings ? ringOffsets.p[r + 1] : count; };
    // Lists of rings [first, last) separated by ",", in parentheses.
    auto rings_of = [&](int first, int last) {
      if (!out.reserve(1)) return false;
      out.put('(');
      for (int r = first; r < last; ++r) {
        if (!point_list(out, p, std::clamp(ringOffsets.p[r], 0, count),
                        std::clamp(ring_end(r), 0, count)) ||
            !out.reserve(1))
          return false;
        out.put(',');
      }
      if (last > first) out.close(); else out.put(')');
      return true;
    };
    bool ok = true;
    switch (entity) {
      case 1:
        ok = point_list(out, p, 0, std::min(1, count));
        break;
      case 2: case 4: case 257:
        ok = point_list(out, p, 0, count);
        break;
      case 8: case 258: case 260:
        ok = rings_of(0, rings);
        break;
      // Part offsets index rings, not points. With offsets 0 and 2 and three rings, the first
      // polygon takes rings 0 and 1 and the second takes ring 2. Clamping last from first keeps a
      // range from running backwards.
      case 264: {
        ok = out.reserve(1);
        if (!ok) break;
        out.put('(');
        for (int k = 0; ok && k < parts; ++k) {
          const int first = std::clamp(partOffsets.p[k], 0, rings);
          const int last = k + 1 < parts ? std::clamp(partOffsets.p[k + 1], first, rings) : rings;
          ok = rings_of(first, last) && out.reserve(1);
          if (ok) out.put(',');
        }
        if (ok) {
          if (parts > 0) out.close(); else out.put(')');
        }
        break;
      }
    }
    if (!ok) goto no_room;
    out.finish();
    return 0;
  }
no_room:
  // Jumping here leaves the block above, so the working arrays are released before the error is
  // raised.
  ZUV_raise_application_error(ctx, MOX_E_MEMORY, MOX_MSG_NO_SHPTXT_GROWTH,
                              int(feature->shape.numPoints), feature->shape.z != nullptr,
                              feature->shape.m != nullptr);
  return kRaised;
}

}  // extern "C"
