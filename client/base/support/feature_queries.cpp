// Questions answered from a compressed feature's header, the locators of its
// annotation and CAD sections, and the services around a feature: release,
// Z and M conversion, the non-parametric copy and the measures a stored
// geometry does not carry.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "client/base/support/feature_codec.hpp"
#include "client/base/xdr/parametric_xdr.hpp"
#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_convert.h"
#include "hxs_kernel.h"
#include "hxs_parametric.h"
#include "hxs_shape.h"
#include "server/sql3/oracle/mox_call.h"
#include "zuv_parametric_xdr.h"
#include "zuv_status.h"
#include "zuv_varint.h"

namespace {

using zuv::FeatureHeader;

// The header of the feature's bytes; false when there are none or it does
// not read.
bool header_of(const ZuvFeature *f, FeatureHeader &h) {
  // The size handed over is the header's own, so the length test in read_header always passes and
  // the buffer must hold at least 8 bytes.
  return f && f->compressed && zuv::read_header(f->compressed, ZUV_HEADER_SIZE, h);
}

int section(const ZuvFeature *f, int flag) {
  FeatureHeader h;
  return header_of(f, h) && (h.sections & flag) ? 1 : 0;
}

// The header keeps only the high byte of the shape's flag word, so the flag is shifted down by 8
// before the test. That byte means something only under its section flag, which is tested first.
bool parametric_bytes(const FeatureHeader &h) {
  return (h.sections & ZUV_SECTION_SHAPE_FLAGS) && (h.shapeFlags & (HX_SHAPE_PARAMETRIC >> 8));
}

// Start of the section after the shape data (and, with throughAnnotation,
// after the annotation), within the first length bytes.
void locate(const ZuvFeature *f, std::int32_t length, bool throughAnnotation, const unsigned char **start,
            std::int32_t *sectionLength) {
  // The outputs are cleared before the other tests, so an early return leaves a null start and
  // length 0. The exported callers return ZUV_OK regardless, which makes the null start the sign
  // that nothing was found.
  if (start) *start = nullptr;
  if (sectionLength) *sectionLength = 0;
  if (!f || !start || !sectionLength) return;
  FeatureHeader h;
  zuv::ByteReader body = zuv::feature_body(f->compressed, length, h);
  if (!body.ok() || !(h.sections & (ZUV_SECTION_ANNOTATION | ZUV_SECTION_CAD))) return;
  // The point count comes from the feature's shape, not from the header, so shape.numPoints must
  // agree with the bytes for the cursor to land on the next section.
  if (!zuv::skip_shape_data(body, h, f->shape.numPoints)) return;
  // No destination is given: the annotation is read only to move past it. A feature with a CAD
  // section and no annotation skips this step, so both exported locators then give the same start.
  if (throughAnnotation && (h.sections & ZUV_SECTION_ANNOTATION) &&
      zuv::read_annotation(h.annotationBits, h.sections & ZUV_SECTION_CAD, body, nullptr))
    return;
  if (!body.ok()) return;
  *start = body.cursor();
  *sectionLength = std::int32_t(body.remaining());
}

void release_annotation(ZuvAnnotation *&a) {
  if (!a) return;
  HxShapeFree(a->placement);
  HxShapeFree(a->leader);
  std::free(a->symbol);
  std::free(a);
  a = nullptr;
}

void release_cad(ZuvCadRecord *&c) {
  if (!c) return;
  std::free(c->bytes);
  std::free(c);
  c = nullptr;
}

// Leaves out the annotation and CAD record because a non-parametric copy shares them with its
// source; ZUV_comp_feature_free releases them as well.
void release_own(ZuvFeature &f) {
  HxsShapeFree(&f.shape);
  std::free(f.compressed);
  f.compressed = nullptr;
  f.compressedCapacity = 0;
}

}  // namespace

extern "C" {

// A body length of 100 gives 108. The four length bytes carry at most 27 magnitude bits, so the
// sum cannot overflow; 0 means there is no readable header.
HX_EXPORT int ZUV_get_compressed_buffer_size(const ZuvFeature *f) {
  FeatureHeader h;
  return header_of(f, h) ? h.bodyLength + ZUV_HEADER_SIZE : 0;
}

HX_EXPORT int ZUV_comp_feature_has_anno(const ZuvFeature *f) {
  return section(f, ZUV_SECTION_ANNOTATION) && f->annotation ? 1 : 0;
}
HX_EXPORT int ZUV_comp_feature_has_cad(const ZuvFeature *f) {
  return section(f, ZUV_SECTION_CAD) && f->cad && f->cad->length > 0 ? 1 : 0;
}
// Goes by the header alone, so it can be 1 while ZUV_comp_feature_has_cad gives 0 because no CAD
// record is in memory.
HX_EXPORT int ZUV_comp_feature_entity_has_cad(const ZuvFeature *f) { return section(f, ZUV_SECTION_CAD); }
HX_EXPORT int ZUV_comp_feature_has_3D(const ZuvFeature *f) { return section(f, ZUV_SECTION_Z) && f->shape.z ? 1 : 0; }
HX_EXPORT int ZUV_comp_feature_has_measure(const ZuvFeature *f) {
  return section(f, ZUV_SECTION_M) && f->shape.m ? 1 : 0;
}

HX_EXPORT int ZUV_comp_feature_is_parametric(const ZuvFeature *f) {
  FeatureHeader h;
  return header_of(f, h) && parametric_bytes(h) ? 1 : 0;
}

HX_EXPORT int ZUV_comp_feature_get_eflags(const ZuvFeature *f) {
  FeatureHeader h;
  if (!header_of(f, h)) return 0;
  // The raw section flags stay in the result; the Z and M option bits are added so that
  // ZUV_feature_convert can test them by the ZUV_OPTION names.
  return h.sections | ((h.sections & ZUV_SECTION_Z) ? ZUV_OPTION_Z : 0) |
         ((h.sections & ZUV_SECTION_M) ? ZUV_OPTION_M : 0);
}

// The block is read within the body the header describes, the caller's
// bytes holding at least that much for a feature it encoded or read whole.
HX_EXPORT int ZUV_comp_feature_get_parametric_type(const ZuvFeature *f) {
  FeatureHeader h;
  if (!header_of(f, h) || !parametric_bytes(h)) return 0;
  HxParametricBlock scratch{};
  if (!zuv::decode_parametric_shape(f->compressed + ZUV_HEADER_SIZE, std::size_t(h.bodyLength), scratch)) return 0;
  return scratch.kind;
}

HX_EXPORT int ZUV_get_compressed_anno_cad(const ZuvFeature *f, int32_t length, const unsigned char **start,
                                          int32_t *sectionLength) {
  locate(f, length, false, start, sectionLength);
  return ZUV_OK;
}

HX_EXPORT int ZUV_get_cad_buffer(const ZuvFeature *f, int32_t length, const unsigned char **start,
                                 int32_t *sectionLength) {
  locate(f, length, true, start, sectionLength);
  return ZUV_OK;
}

HX_EXPORT void ZUV_comp_feature_free(ZuvFeature *f) {
  if (!f) return;
  release_own(*f);
  release_annotation(f->annotation);
  release_cad(f->cad);
}

// For copies from ZUV_comp_feature_make_nonparametric_copy: frees the structure itself too, but
// not the annotation or CAD record, which still belong to the source feature.
HX_EXPORT void ZUV_comp_feature_free_copy(ZuvFeature *copy) {
  if (!copy) return;
  release_own(*copy);
  HxsFree(copy->shape.parametric);
  std::free(copy);
}

HX_EXPORT int ZUV_feature_convert(ZuvFeature *f, int options) {
  if (!f) return ZUV_E_NULL_ARGUMENT;
  HxShape &s = f->shape;
  bool hasZ = s.z != nullptr, hasM = s.m != nullptr;
  // When compressed bytes are held, their header and not the arrays tells which of Z and M the
  // feature has.
  if (f->compressed && f->compressedCapacity >= 1) {
    const int e = ZUV_comp_feature_get_eflags(f);
    hasZ = e & ZUV_OPTION_Z;
    hasM = e & ZUV_OPTION_M;
  }
  const bool wantZ = options & ZUV_OPTION_Z, wantM = options & ZUV_OPTION_M;
  const bool addZ = wantZ && !hasZ;
  // Added arrays are filled over the capacity, which allocation may set.
  const auto capacity = [&s] { return std::size_t(std::max(s.capacity, 0)); };
  // M goes first so that one allocation can serve both: addZ asks for the Z array in the same
  // call, and the Z step below allocates only if it is still missing.
  if (wantM && !hasM) {
    if (int rc = HxsShapeAllocate(&s, 1, addZ, 1)) return rc;
    std::fill_n(s.m, capacity(), -1);
  }
  if (addZ) {
    if (!s.z)
      if (int rc = HxsShapeAllocate(&s, 1, 1, 0)) return rc;
    std::int64_t zero = 0;
    const HxCoordRef *ref = s.coordRef;
    // The fill value is a Z of 0.0 in system units, which depends on the false origin and scale;
    // without a coordinate reference these are 0 and 1.
    if (int rc = HxsValueToSystem(ref ? ref->falseZ : 0.0, ref ? ref->zUnits : 1.0, 0.0, &zero))
      return ZUV_map_shape_error_to_mox(rc);
    std::fill_n(s.z, capacity(), zero);
  }
  if (hasZ && !wantZ) {
    HxsFree(s.z);
    s.z = nullptr;
  }
  if (hasM && !wantM) {
    HxsFree(s.m);
    s.m = nullptr;
  }
  return ZUV_OK;
}

HX_EXPORT int ZUV_comp_feature_make_nonparametric_copy(ZuvFeature *f, ZuvFeature **out) {
  if (!f || !out) return ZUV_E_NULL_ARGUMENT;
  *out = nullptr;
  if (!ZUV_comp_feature_is_parametric(f)) return ZUV_E_NOT_PARAMETRIC;
  FeatureHeader h;
  header_of(f, h);
  // A block decoded here is the call's own and goes again before it returns.
  struct DecodedBlock {
    HxShape *shape = nullptr;
    ~DecodedBlock() {
      if (!shape) return;
      HxsFree(shape->parametric);
      shape->parametric = nullptr;
      shape->flags = std::int16_t(shape->flags & ~HX_SHAPE_PARAMETRIC);
    }
  } decoded;
  if (!f->shape.parametric) {
    ZuvLayerCoordRef cleared{};
    // The feature's own bytes: as many as it holds, when it says so.
    std::int32_t length = h.bodyLength + ZUV_HEADER_SIZE;
    // With a body of 100 bytes the length is 108, cut to 64 if the capacity is 64; a capacity of 0
    // leaves it at 108.
    if (f->compressedCapacity > 0) length = std::min(length, f->compressedCapacity);
    if (int rc = ZUV_feature_uncompress(0, f, &cleared, length)) return rc;
    decoded.shape = &f->shape;
  }
  int options = 0;
  if (f->annotation) options |= ZUV_OPTION_ANNOTATION;
  if (f->cad && f->cad->length > 0) options |= ZUV_OPTION_CAD;
  if (h.precision == 1) options |= ZUV_OPTION_HIGH_PRECISION;

  auto *copy = static_cast<ZuvFeature *>(std::calloc(1, sizeof(ZuvFeature)));
  if (!copy) return ZUV_E_NO_MEMORY;
  *copy = *f;
  // The assignment above copied every pointer. The shape and compressed fields must be cleared
  // before a step can fail, or freeing the copy would release the source's memory. The annotation
  // and CAD pointers stay shared, so they are valid only until the source releases them.
  std::memset(&copy->shape, 0, sizeof copy->shape);
  copy->compressed = nullptr;
  copy->compressedCapacity = 0;
  HxsShapeSetActive(&copy->shape);
  copy->shape.coordRef = f->shape.coordRef;  // shared for the generation, never released with the copy
  int rc = HxsShapeDuplicate(&f->shape, &copy->shape);
  if (!rc) rc = HxsShapeMakeNonParametric(&copy->shape);
  if (rc) {
    ZUV_comp_feature_free_copy(copy);
    return ZUV_map_shape_error_to_mox(rc);
  }
  if (copy->shape.z) options |= ZUV_OPTION_Z;
  if (copy->shape.m) options |= ZUV_OPTION_M;
  // The allocation counts the annotation's shapes too: 100 points with a placement of 4 and a
  // leader of 2 ask for 106.
  int count = copy->shape.numPoints;
  if ((options & ZUV_OPTION_ANNOTATION) && f->annotation) {
    for (const HxShape *s : {f->annotation->placement, f->annotation->leader})
      if (s) count += s->numPoints;
  }
  rc = ZUV_comp_feature_alloc(copy, count, options, 0);
  if (!rc) rc = ZUV_feature_compress(copy, options);
  if (rc) {
    ZUV_comp_feature_free_copy(copy);
    return rc;
  }
  *out = copy;
  return ZUV_OK;
}

HX_EXPORT int ZUV_calc_notransmit_fields(HxShape *shape) {
  if (!shape) return ZUV_E_NULL_ARGUMENT;
  switch (shape->entity & HX_ENTITY_CLASS_MASK) {
    case HX_ENTITY_NIL:
    case HX_ENTITY_POINT:
      shape->area = 0;
      shape->length = 0;
      break;
    case HX_ENTITY_LINE:
    case HX_ENTITY_SIMPLE_LINE:
      shape->length = HxsShapeLength(shape);
      HxsShapeSetLengthFlag(shape, 1);
      shape->area = 0;
      break;
    case HX_ENTITY_AREA:
      shape->area = HxsShapeArea(shape);
      HxsShapeSetAreaFlag(shape, 1);
      shape->length = HxsShapeLength(shape);
      HxsShapeSetLengthFlag(shape, 1);
      break;
    default:
      break;
  }
  // The extent is computed for every entity class, those without a case above included, and its
  // flag is set only on success. The result reports this step alone.
  const int rc = HxsNvelop(shape);
  if (rc == HX_OK) HxsShapeSetExtentFlag(shape, 1);
  return ZUV_map_shape_error_to_mox(rc);
}

}  // extern "C"
