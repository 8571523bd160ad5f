/* The feature codec: a stored geometry's shape, annotation and CAD records
   to and from the bytes of its compressed feature, the reservation of those
   bytes, and the small queries and services around them.

   Compressed bytes, the annotation and CAD records and the symbol block
   come from the C allocator (malloc, realloc, free); annotation shapes are
   shapes of the geometry library (HxShapeCreate, HxShapeFree).

   Stored bytes are outside input: the decoder and the locators take the
   number of bytes the caller holds and never read past it, nor past the
   body the header describes. The queries read the 8-byte header only. */
#ifndef ZUV_FEATURE_H
#define ZUV_FEATURE_H

#include <stdint.h>

#include "hx_export.h"
#include "hx_shape.h"
#include "zuv_coordref.h"

struct ZuvFeature;

/* Bits of the annotation section (header byte 6). */
enum ZuvAnnotationBits {
  ZUV_ANNO_PLACEMENT = 0x01,
  ZUV_ANNO_PLACEMENT_Z = 0x02,
  ZUV_ANNO_PLACEMENT_M = 0x04,
  ZUV_ANNO_LEADER = 0x08,
  ZUV_ANNO_LEADER_Z = 0x10,
  ZUV_ANNO_LEADER_M = 0x20
};

#define ZUV_SYMBOL_SHORTS 20
#define ZUV_SYMBOL_BYTES 104        /* as stored, field by field */
#define ZUV_ANNO_UNSTORED_BYTES 512
#define ZUV_ANNO_FIXED_BYTES 112    /* encoder's allowance without symbol or shapes */
#define ZUV_CAD_TAG "CaD"

/* The symbol block of an annotation, moved unread. */
typedef struct ZuvSymbolBlock {
  int32_t i0, i1;
  int16_t s0[ZUV_SYMBOL_SHORTS];
  int16_t s1[ZUV_SYMBOL_SHORTS];
  double d0, d1;
} ZuvSymbolBlock;

typedef struct ZuvAnnotation {
  int32_t unstoredHead;
  int32_t values[3];
  double doubles[4];
  unsigned char unstored[ZUV_ANNO_UNSTORED_BYTES];
  HxShape *placement;
  HxShape *leader;
  ZuvSymbolBlock *symbol;
} ZuvAnnotation;

typedef struct ZuvCadRecord {
  char tag[4];
  int32_t length;
  int32_t capacity;
  unsigned char *bytes;
} ZuvCadRecord;

HX_EXTERN_C_BEGIN

/* ---- Encoder, decoder and reservation ------------------------------- */

/* Encodes the feature into its reserved bytes, consuming the shape: its
   arrays (and those of the annotation shapes) hold deltas afterwards, and a
   parametric shape loses its generated points. 0; -999 when the reserved
   capacity cannot hold the worst case of the body or growth fails; -1 for a
   parametric block that does not encode; -36 for a body of 2^27 bytes or
   more; -65 for a NULL feature. */
HX_EXPORT int ZUV_feature_compress(struct ZuvFeature *feature, int options);
/* Decodes the first length bytes of the feature's compressed bytes into it;
   the caller sets the shape's point count and entity first. skip_extras 1
   leaves the annotation and CAD records unread. -202 for bytes that end
   before what they describe, a count or length they cannot hold, or a
   negative one; -65 for NULL. */
HX_EXPORT int ZUV_feature_uncompress(int skip_extras, struct ZuvFeature *feature,
                                     const ZuvLayerCoordRef *storage_ref, int32_t length);
HX_EXPORT int ZUV_comp_feature_alloc2(struct ZuvFeature *feature, int n, const HxParametricBlock *block, int options,
                                      int shape_flags, int allocate_shape);
HX_EXPORT int ZUV_comp_feature_alloc(struct ZuvFeature *feature, int n, int options, int allocate_shape);
HX_EXPORT int ZUV_comp_feature_alloc_by_size(struct ZuvFeature *feature, int options, int size);

HX_EXPORT void S_make_feature_relative(HxShape *shape);
HX_EXPORT void S_make_feature_absolute(HxShape *shape, int with_m);
HX_EXPORT int S_convert_basic_to_high_precision(HxShape *shape, const ZuvLayerCoordRef *storage_ref);

/* ---- Annotation section ---------------------------------------------- */

/* Reads the section at *cursor, before end, into the record, or without a
   record passes over it when more_follows is set; advances *cursor. 0,
   -999, a mapped geometry code, or -202 for bytes that end too soon or a
   negative count. */
HX_EXPORT int ZUV_uncompress_anno(int annotation_bits, int more_follows, const unsigned char **cursor,
                                  const unsigned char *end, ZuvAnnotation *annotation);

/* Host order to the stored little-endian order and back, in place. */
HX_EXPORT void S_int_to_storage(int32_t *value);
HX_EXPORT void S_int_from_storage(int32_t *value);
HX_EXPORT void S_short_to_storage(int count, int16_t *values);
HX_EXPORT void S_short_from_storage(int count, int16_t *values);
HX_EXPORT void S_double_to_storage(double *value);
HX_EXPORT void S_double_from_storage(double *value);

/* ---- Queries, locators and services ---------------------------------- */

HX_EXPORT int ZUV_get_compressed_buffer_size(const struct ZuvFeature *feature);
HX_EXPORT int ZUV_comp_feature_has_anno(const struct ZuvFeature *feature);
HX_EXPORT int ZUV_comp_feature_has_cad(const struct ZuvFeature *feature);
HX_EXPORT int ZUV_comp_feature_entity_has_cad(const struct ZuvFeature *feature);
HX_EXPORT int ZUV_comp_feature_has_3D(const struct ZuvFeature *feature);
HX_EXPORT int ZUV_comp_feature_has_measure(const struct ZuvFeature *feature);
HX_EXPORT int ZUV_comp_feature_is_parametric(const struct ZuvFeature *feature);
HX_EXPORT int ZUV_comp_feature_get_eflags(const struct ZuvFeature *feature);
HX_EXPORT int ZUV_comp_feature_get_parametric_type(const struct ZuvFeature *feature);

/* Where the annotation (or, with the CAD locator, the CAD) section starts
   within the first length bytes, and the bytes from there to the end of the
   body; start NULL and length 0 when no section is announced or the bytes
   cannot hold what comes before it. Always 0. */
HX_EXPORT int ZUV_get_compressed_anno_cad(const struct ZuvFeature *feature, int32_t length,
                                          const unsigned char **start, int32_t *section_length);
HX_EXPORT int ZUV_get_cad_buffer(const struct ZuvFeature *feature, int32_t length, const unsigned char **start,
                                 int32_t *section_length);

/* Releases the feature's shape arrays, compressed bytes and records; the
   record itself stays. */
HX_EXPORT void ZUV_comp_feature_free(struct ZuvFeature *feature);
HX_EXPORT int ZUV_feature_convert(struct ZuvFeature *feature, int options);
/* A new feature (C allocator) with the generated points of a parametric
   one, encoded; released with ZUV_comp_feature_free and free. Its
   annotation and CAD records are the source's, which keeps owning them. */
HX_EXPORT int ZUV_comp_feature_make_nonparametric_copy(struct ZuvFeature *feature, struct ZuvFeature **copy);
/* Releases a copy made above: its shape arrays, bytes and the record, not
   the records it shares. */
HX_EXPORT void ZUV_comp_feature_free_copy(struct ZuvFeature *copy);
HX_EXPORT int ZUV_calc_notransmit_fields(HxShape *shape);

HX_EXTERN_C_END

#endif
