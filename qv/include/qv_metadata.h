/* Metadata: where a coordinate system or transformation may be used, as a
   geographic extent box, an accuracy in metres (>= 0; 999 = unknown) and an
   area-of-use code (0 = none). It has an authority but no display name, no
   metadata of its own and no synonyms. */
#ifndef QV_METADATA_H
#define QV_METADATA_H

#include "hx_export.h"
#include "qv_gcs_extent.h"
#include "qv_object.h"

HX_EXTERN_C_BEGIN

#define QV_METADATA_UNKNOWN_ACCURACY 999.0

QV_DECLARE_KIND_CORE(metadata)
QV_DECLARE_KIND_NAME(metadata)
QV_DECLARE_KIND_ORIG_NAME(metadata)
QV_DECLARE_KIND_DBID(metadata)
QV_DECLARE_KIND_CODE(metadata)
QV_DECLARE_KIND_AUTHORITY(metadata)

HX_EXPORT qv_metadata *qv_metadata_new(const char *name, const qv_gcs_extent *extent,
                                       double accuracy, int areacode);
HX_EXPORT qv_metadata *qv_metadata_new_errext(const char *name, const qv_gcs_extent *extent,
                                              double accuracy, int areacode, qv_err *err);
HX_EXPORT qv_gcs_extent *qv_metadata_gcs_extent_ptr(
    qv_metadata *metadata); /* the object's own box */
HX_EXPORT qv_gcs_extent *qv_metadata_gcs_extent(const qv_metadata *metadata, qv_gcs_extent *buffer);
HX_EXPORT double qv_metadata_accuracy(const qv_metadata *metadata);
HX_EXPORT int qv_metadata_areacode(const qv_metadata *metadata);

HX_EXTERN_C_END

#endif
