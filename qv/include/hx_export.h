/* Export and linkage macros shared by every public header of hxspatial. */
#ifndef HX_EXPORT_H
#define HX_EXPORT_H

/* Marks a function or variable as part of the public surface of
   libhxspatial.so; everything else stays hidden. */
#if defined(__GNUC__)
#define HX_EXPORT __attribute__((visibility("default")))
#else
#define HX_EXPORT
#endif

#ifdef __cplusplus
#define HX_EXTERN_C_BEGIN extern "C" {
#define HX_EXTERN_C_END }
#else
#define HX_EXTERN_C_BEGIN
#define HX_EXTERN_C_END
#endif

#endif
