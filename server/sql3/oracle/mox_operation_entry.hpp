// What the three operation entry points share: stored geometries read into
// the context's slots, the result shape on the entry point's frame, its
// writing into the result-geometry block and the report of a failed
// operation.
#pragma once

#include "hxs_shape.h"
#include "server/sql3/oracle/mox_block.hpp"
#include "server/sql3/oracle/mox_call.h"
#include "server/sql3/oracle/mox_entry_blocks.hpp"
#include "server/sql3/oracle/mox_operations.h"

// The result-geometry block passed on under the names of
// MOX_RESULT_GEOMETRY_ARGS.
#define MOX_RESULT_GEOMETRY_PASS                                                                          \
  numPoints, numPointsInd, entity, minx, miny, maxx, maxy, minz, minzInd, maxz, maxzInd, minm, minmInd, \
      maxm, maxmInd, area, len, points, pointsInd

// The text of a union or symmetric difference whose result would need
// pieces of two dimensions.
#define MOX_MSG_MIXED_DIMENSIONS "Incompatible shapes: the result would hold pieces of two dimensions"

namespace mox {

// A live shape of the frame in a given reference; its arrays go with it.
struct FrameFeature {
  ZuvFeature feature{};
  explicit FrameFeature(HxCoordRef *ref) {
    MoxActivateShape(&feature.shape);
    feature.shape.coordRef = ref;
  }
  ~FrameFeature() {
    HxsShapeMakeEmpty(&feature.shape);
    ZUV_feature_free(&feature);
  }
  FrameFeature(const FrameFeature &) = delete;
  FrameFeature &operator=(const FrameFeature &) = delete;
  HxShape *shape() { return &feature.shape; }
};

// Decodes stored points read into points buffer `slot` into that slot's
// shape in ref. False once the failure is raised (`failure` under 20011).
bool decode_stored_shape(ZuvContext *ctx, HxCoordRef *ref, const unsigned char *bytes, int32_t n, int32_t kind,
                         int slot, const char *failure);
// Reads one stored geometry whole into points buffer `slot` and decodes it
// into that slot's shape in ref. False once the failure is raised (the
// reader's own error, or `failure` under 20011).
bool read_stored_shape(ZuvContext *ctx, HxCoordRef *ref, OCILobLocator *lob, int32_t n, int32_t kind, int slot,
                       const char *failure);

// Writes the result's attributes and compressed points into the block: 0,
// -1 when an error has been raised, or the database number of a result
// that cannot be encoded (nothing raised yet).
int write_result(ZuvContext *ctx, FrameFeature &result, const ResultBlock &block);

// Raises a failed operation: "name: text.\n" under its number (20800 for
// an SQL-layer code) when the operation has a name, else the number's text
// alone.
void report_operation(ZuvContext *ctx, int code, int status);

}  // namespace mox
