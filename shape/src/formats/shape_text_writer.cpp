// Writer and size of the shape text: a header, then nested lists of
// points, each point " x y[ z][ m]," with the last comma of a list turned
// into its closing parenthesis. The writer never passes bufferSize: when
// the next piece does not fit it closes the current list, terminates the
// text and reports HX_E_TEXT_WRITE.
#include <cstdint>
#include <cstring>

#include "hx_shape_text.h"
#include "hx_status.h"
#include "hxs_shape.h"
#include "shape/src/formats/shape_text_codes.hpp"
#include "shape/src/formats/wkb_layout.hpp"
#include "shape/src/formats/world_points.hpp"

namespace {

using namespace hx::formats::text;
using hx::formats::WorldPoints;

// The code of the shape's own kind; 0 for nil, -1 for an entity without one.
int codeOfShape(int entity, bool z, bool m) {
  int base;
  switch (entity) {
    case HX_ENTITY_NIL: return 0;
    case HX_ENTITY_POINT: base = kPoint; break;
    case HX_ENTITY_POINT | HX_ENTITY_MULTIPART: base = kMultiPoint; break;
    case HX_ENTITY_LINE:
    case HX_ENTITY_SIMPLE_LINE: base = kLineString; break;
    case HX_ENTITY_AREA: base = kPolygon; break;
    case HX_ENTITY_LINE | HX_ENTITY_MULTIPART:
    case HX_ENTITY_SIMPLE_LINE | HX_ENTITY_MULTIPART: base = kMultiLineString; break;
    case HX_ENTITY_AREA | HX_ENTITY_MULTIPART: base = kMultiPolygon; break;
    default: return -1;
  }
  return base + (z ? kZ : 0) + (m ? kM : 0);
}

// A given code is written when it names the shape's class and Z/M
// flavour, as its own kind or, for a single part, as the collection of
// that kind: the layout follows the code, so any other would walk offsets
// the shape does not have.
bool codeFits(int code, int own) {
  if ((code & (kZ | kM)) != (own & (kZ | kM))) return false;
  const int asked = baseOf(code), base = baseOf(own);
  return asked == base || (asked == kMultiPoint && base == kPoint) ||
         (asked == kMultiLineString && base == kLineString) || (asked == kMultiPolygon && base == kPolygon);
}

class TextOut {
 public:
  TextOut(char *buffer, int size) : b_(buffer), cap_(size) {}

  bool stopped() const { return stopped_; }
  int length() const { return len_; }

  // Text that contains no list, with room for the terminator.
  void put(const char *s) {
    const int n = static_cast<int>(std::strlen(s));
    if (!room(n)) return;
    std::memcpy(b_ + len_, s, static_cast<size_t>(n));
    len_ += n;
  }
  void open() {
    if (room(1)) b_[len_++] = '(';
  }
  // A list's items each end in ","; the last becomes its ")".
  void close() {
    if (!stopped_) b_[len_ - 1] = ')';
  }
  void comma() {
    if (room(1)) b_[len_++] = ',';
  }
  void point(const WorldPoints &w, int i) {
    char text[4 * kMaxNumberChars + 1];
    char *end = putNumber(text, w.xy.get()[i].x);
    end = putNumber(end, w.xy.get()[i].y);
    if (w.z) end = putNumber(end, w.z.get()[i]);
    if (w.m) end = putNumber(end, w.m.get()[i]);
    *end++ = ',';
    const int n = static_cast<int>(end - text);
    if (!room(n)) return;
    std::memcpy(b_ + len_, text, static_cast<size_t>(n));
    len_ += n;
  }
  int finish() {
    if (cap_ > 0) b_[len_] = '\0';
    return stopped_ ? HX_E_TEXT_WRITE : 0;
  }

 private:
  // Whether n more characters and the terminator fit; if not, the writing
  // stops with the current list closed.
  bool room(int n) {
    if (stopped_) return false;
    if (static_cast<int64_t>(len_) + n + 1 <= cap_) return true;
    stopped_ = true;
    if (len_ > 0 && (b_[len_ - 1] == ',' || b_[len_ - 1] == '(')) b_[len_ - 1] = ')';
    return false;
  }

  char *b_;
  int cap_;
  int len_ = 0;
  bool stopped_ = false;
};

// A list of the points [from, to).
void pointList(TextOut &out, const WorldPoints &w, int from, int to) {
  out.open();
  for (int i = from; i < to && !out.stopped(); ++i) out.point(w, i);
  out.close();
}

// A list of the rings [from, to), each a point list.
void ringLists(TextOut &out, const WorldPoints &w, int from, int to) {
  out.open();
  for (int r = from; r < to && !out.stopped(); ++r) {
    pointList(out, w, w.ring()[r], w.ring()[r + 1]);
    out.comma();
  }
  out.close();
}

void coordinates(TextOut &out, int code, const WorldPoints &w) {
  if (out.stopped()) return;
  switch (baseOf(code)) {
    case kPoint: pointList(out, w, 0, 1); return;
    case kMultiPoint:
    case kLineString: pointList(out, w, 0, w.points); return;
    case kPolygon:
    case kMultiLineString: ringLists(out, w, 0, w.rings); return;
    default:
      out.open();
      for (int k = 0; k < w.parts && !out.stopped(); ++k) {
        ringLists(out, w, w.part()[k], w.part()[k + 1]);
        out.comma();
      }
      out.close();
  }
}

int writeText(HxShape *shape, int typeCode, int bufferSize, char *buffer) {
  if (!HxsShapeIsActive(shape)) return HX_E_INVALID_SHAPE_OBJECT;
  if (buffer == nullptr) return HX_E_NULL_ARGUMENT;
  hx::formats::wkb::Layout l;
  if (int rc = hx::formats::wkb::layoutOf(shape, &l)) return rc;
  const int own = codeOfShape(l.entity, l.hasZ, l.hasM);
  if (own < 0) return HX_E_INVALID_ENTITY_TYPE;
  const int code = typeCode == 0 ? own : typeCode;
  if (code == 0) return HX_E_TEXT_NO_TYPE;
  if (code < kFirstCode || code > kLastCode) return HX_E_TEXT_UNKNOWN_KEYWORD;
  const bool nil = l.entity == HX_ENTITY_NIL;
  if (!nil && !codeFits(code, own)) return HX_E_TEXT_TYPE_MISMATCH;

  WorldPoints w;
  if (!nil)
    if (int rc = hx::formats::fetchWorldPoints(l, false, &w)) return rc;
  // The header, and "EMPTY" for a nil shape, go in whole or not at all.
  char header[sizeof("MULTILINESTRING ZM ") + sizeof(kEmpty)];
  std::strcpy(header, kKeywords[(code - kFirstCode) / 4].upper);
  std::strcat(header, " ");
  std::strcat(header, kSuffixes[code & (kZ | kM)]);
  if (nil) std::strcat(header, kEmpty);
  TextOut out(buffer, bufferSize);
  out.put(header);
  if (!nil) coordinates(out, code, w);
  return out.finish();
}

}  // namespace

extern "C" {

int HxShapeToText(HxShape *shape, int typeCode, int bufferSize, char *buffer) {
  return writeText(shape, typeCode, bufferSize, buffer);
}

int HxShapeGetTextSize(HxShape *shape, int *size) {
  if (!HxsShapeIsActive(shape)) return HX_E_INVALID_SHAPE_OBJECT;
  if (size == nullptr) return HX_E_NULL_ARGUMENT;
  hx::formats::wkb::Layout l;
  if (int rc = hx::formats::wkb::layoutOf(shape, &l)) return rc;
  // Room for a header and "EMPTY", and per point its ordinates at 25
  // characters each and the separator.
  constexpr int64_t kBase = 30, kPerPoint = 51, kPerOrdinate = 25, kOnePoint = 131;
  int64_t bytes = kBase;
  if (l.entity == HX_ENTITY_POINT)
    bytes = kOnePoint;
  else if (codeOfShape(l.entity, false, false) > 0)
    bytes = kBase + static_cast<int64_t>(l.points) * (kPerPoint + kPerOrdinate * ((l.hasZ ? 1 : 0) + (l.hasM ? 1 : 0)));
  if (bytes > INT32_MAX) return HX_E_TEXT_WRITE;
  *size = static_cast<int>(bytes);
  return 0;
}

}  // extern "C"
