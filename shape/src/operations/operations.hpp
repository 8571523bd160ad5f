// What the set operations and relations share: kinds of an entity, the
// cached envelope made valid, owned temporary shapes, copies into an output,
// and the resolution scaling of two operands that always hands them back as
// they came.
#pragma once

#include <cstdint>

#include "hx_shape.h"
#include "hx_status.h"
#include "hxs_shape.h"

namespace hxs::ops {

constexpr HxSimpleIntPoint kSeparator{-1, 0};

inline int lowByte(const HxShape *s) { return s->entity & HX_ENTITY_CLASS_MASK; }
inline bool isNil(const HxShape *s) { return lowByte(s) == HX_ENTITY_NIL; }
inline bool isPoint(const HxShape *s) { return (s->entity & HX_ENTITY_POINT) != 0; }
inline bool isLine(const HxShape *s) { return (s->entity & (HX_ENTITY_LINE | HX_ENTITY_SIMPLE_LINE)) != 0; }
inline bool isArea(const HxShape *s) { return (s->entity & HX_ENTITY_AREA) != 0; }
inline bool isSeparator(const HxSimpleIntPoint &p) { return p.x == kSeparator.x && p.y == kSeparator.y; }

// Sliver thresholds of the area overlay: the smallest ring area kept, and
// the largest squared envelope side over area, tighter for the generated
// points of a parametric shape, whose chords make thin rings.
constexpr double kMinRingArea = 0.5;
inline double maxSliverRatio(const HxShape *s) { return (s->flags & HX_SHAPE_POINTS_GENERATED) ? 1e8 : 1e12; }

// The dimension of a kind: nil -1, point 0, lines 1, area 2; -1 as well for
// a kind of no class.
int dimension(const HxShape *s);

// The verifier's "no" and "broken parts" as the public forms report them.
inline int asInvalidShape(int rc) { return rc == HX_E_FALSE || rc == HX_E_SHAPE_INTEGRITY ? HX_E_INVALID_SHAPE : rc; }

// Computes the envelope where the extent-valid flag is clear.
int validEnvelope(HxShape *s);

// Generates the points of a parametric operand.
int generatedPoints(HxShape *s);

// Makes the target a copy of the source, reference included; the target
// stays writable. A failure leaves it nil.
int copyInto(HxShape *source, HxShape *target);

// Empties a shape and gives it the reference.
int resetTo(HxShape *target, HxCoordRef *ref);

// A temporary shape freed on every path.
class Temp {
 public:
  Temp() = default;
  ~Temp() { HxShapeFree(shape_); }
  Temp(const Temp &) = delete;
  Temp &operator=(const Temp &) = delete;
  int create(HxCoordRef *ref) { return HxShapeCreate(ref, &shape_); }
  HxShape *get() const { return shape_; }
  // Takes ownership of a shape, freeing the one held.
  void reset(HxShape *s) {
    HxShapeFree(shape_);
    shape_ = s;
  }
  // The shape handed to the caller, no longer freed here.
  HxShape *release() {
    HxShape *s = shape_;
    shape_ = nullptr;
    return s;
  }

 private:
  HxShape *shape_ = nullptr;
};

// An output that may be one of the operands: the work goes into a temporary
// that commit() copies into the output.
class Output {
 public:
  Output(HxShape *out, const HxShape *a, const HxShape *b) : out_(out), aliased_(out == a || out == b) {}
  int open(HxCoordRef *ref) {
    if (!aliased_) return HX_OK;
    return temp_.create(ref);
  }
  HxShape *get() const { return aliased_ ? temp_.get() : out_; }
  // The status of the work, with the aliased result copied on success and
  // the output nil on failure.
  int commit(int rc);

 private:
  HxShape *out_;
  bool aliased_;
  Temp temp_;
};

// One run of the overlay driver into temporaries of a's reference (or the
// given single outputs); the common array is freed with the run.
class OverlayRun {
 public:
  OverlayRun() = default;
  ~OverlayRun() { HxShapeFreeArray(count, common); }
  OverlayRun(const OverlayRun &) = delete;
  OverlayRun &operator=(const OverlayRun &) = delete;
  int run(HxShape *a, HxShape *b, int mask, HxShape *onlyA = nullptr, HxShape *onlyB = nullptr);
  HxShape *onlyA() const { return onlyA_; }
  HxShape *onlyB() const { return onlyB_; }
  int count = 0;
  HxShape **common = nullptr;

 private:
  Temp tempA_, tempB_;
  HxShape *onlyA_ = nullptr, *onlyB_ = nullptr;
};

// The operand as the set operations count it: a line that runs over
// itself passes each stretch once, in a copy held by temp; any other shape
// is itself. *use receives the shape to work on.
int passedOnce(HxShape *shape, Temp &temp, HxShape **use);

// A union or symmetric difference of shapes of two dimensions: the higher
// one when it covers the lower (nothing of the lower lies outside it),
// copied into out; HX_E_INCOMPATIBLE_SHAPES when the result would need
// both dimensions, or the status of the overlay that tells.
int coveringOfMixedPair(HxShape *a, HxShape *b, HxShape *out);

// The simple line of a line and simple-line pair relabelled as a line
// while the two are overlaid, and given its entity back on every exit.
class MixedLinePair {
 public:
  MixedLinePair(HxShape *a, HxShape *b) {
    if ((lowByte(a) | lowByte(b)) != (HX_ENTITY_LINE | HX_ENTITY_SIMPLE_LINE) || lowByte(a) == lowByte(b)) return;
    shape_ = lowByte(a) == HX_ENTITY_SIMPLE_LINE ? a : b;
    entity_ = shape_->entity;
    shape_->entity = static_cast<int16_t>((entity_ & ~HX_ENTITY_SIMPLE_LINE) | HX_ENTITY_LINE);
  }
  ~MixedLinePair() {
    if (shape_ != nullptr) shape_->entity = entity_;
  }
  MixedLinePair(const MixedLinePair &) = delete;
  MixedLinePair &operator=(const MixedLinePair &) = delete;
  // Two kinds that cannot meet in one result: neither equal nor the mixed pair.
  static bool incompatible(const HxShape *a, const HxShape *b) {
    return lowByte(a) != lowByte(b) && (lowByte(a) | lowByte(b)) != (HX_ENTITY_LINE | HX_ENTITY_SIMPLE_LINE);
  }

 private:
  HxShape *shape_ = nullptr;
  int16_t entity_ = 0;
};

// The resolution factor of a pair of operands and the origin it scales
// about.
struct Resolution {
  int64_t factor = 0;
  int64_t ox = 0, oy = 0;
  int64_t span = 0; // the combined envelope's largest side from the origin
};

// 2^53: the largest stored coordinate.
constexpr int64_t kMaxCoordinate = int64_t{1} << 53;

// True when HXMAXRESOVERLAY is set.
bool maxResolutionAsked();

// The origin and span of the two valid envelopes, and the factor that maps
// the span onto 2^53 when HXMAXRESOVERLAY is set (else factor 0, origin
// (0, 0)).
Resolution resolutionOf(const HxShape *a, const HxShape *b, bool asked);

// Both operands scaled up by one factor about one origin, a shared operand
// once, and handed back exactly as they were (points, envelope, cached
// measures and flags) by restore() or on destruction.
class ScaledOperands {
 public:
  ScaledOperands() = default;
  ~ScaledOperands() { restore(); }
  ScaledOperands(const ScaledOperands &) = delete;
  ScaledOperands &operator=(const ScaledOperands &) = delete;
  void scale(HxShape *a, HxShape *b, const Resolution &r);
  void restore();

 private:
  struct Saved {
    HxShape *shape = nullptr;
    HxIntEnvelope envelope{};
    double area = 0, length = 0;
    int16_t flags = 0;
  };
  void save(Saved &s, HxShape *shape);
  Saved a_, b_;
  Resolution r_;
  bool active_ = false;
};

// Scales a result back and drops its cached area and length, which no
// longer hold.
void scaleBack(HxShape *result, const Resolution &r);

}  // namespace hxs::ops
