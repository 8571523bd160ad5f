/* The deflate glue: an opaque handle to one zlib stream that deflates or
   inflates one whole buffer per call, and is reset after each. Results are
   those of the codec (0 done, 1 zlib refused or the output did not fit, 5
   the handle is not set up for the operation) and of the storage encoding
   (-65 a NULL argument, -999 out of memory). */
#ifndef ZUV_ZIP_H
#define ZUV_ZIP_H

#include <stdint.h>

#include "hx_export.h"
#include "zuv_status.h"

typedef struct ZuvZipHandle ZuvZipHandle;

HX_EXTERN_C_BEGIN

/* A new handle set up for deflating (inflating) into *handle, and 0; on any
   other result *handle is NULL and nothing is left allocated. */
HX_EXPORT int ZUV_deflate_init(ZuvZipHandle **handle);
HX_EXPORT int ZUV_inflate_init(ZuvZipHandle **handle);

/* One whole stream from src into dst; *dst_len is the room at dst and
   becomes the length written. -65, with nothing touched, for a NULL handle
   or length pointer. After a failure the handle is only fit to be ended. */
HX_EXPORT int ZUV_deflate(ZuvZipHandle *handle, unsigned char *dst, uint32_t *dst_len,
                          const unsigned char *src, uint32_t src_len);
HX_EXPORT int ZUV_inflate(ZuvZipHandle *handle, unsigned char *dst, uint32_t *dst_len,
                          const unsigned char *src, uint32_t src_len);

/* Ends the stream and releases the handle whatever the result; -65 for a
   NULL handle. */
HX_EXPORT int ZUV_deflate_end(ZuvZipHandle *handle);
HX_EXPORT int ZUV_inflate_end(ZuvZipHandle *handle);

HX_EXTERN_C_END

#endif
