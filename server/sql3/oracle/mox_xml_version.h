/* Entry points of the XML blob and the version probe, and the build
   banner. */
#ifndef MOX_XML_VERSION_H
#define MOX_XML_VERSION_H

#include "hx_export.h"
#include "oci.h"
#include "ociextp.h"

HX_EXTERN_C_BEGIN

/* Inflates the stored XML blob into the character LOB, in AL32UTF8, and sets
   its indicator to 0; or raises one application error. */
HX_EXPORT void MOXXML_To_Text(OCIExtProcContext *callCtx, OCILobLocator *xml, short xmlInd,
                              OCILobLocator **text, short *textInd);

/* 1 for n = 0, else 0, in the session context's number, which outlives the
   call; *ind 0. NULL with *ind -1 when the context cannot be had. */
HX_EXPORT OCINumber *getVersion(OCIExtProcContext *callCtx, int n, short *ind);

/* Prints the library's name and version, as built, on standard output. */
HX_EXPORT void vorn_qfeid(void);

HX_EXTERN_C_END

#endif
