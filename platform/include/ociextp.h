/* The external-procedure services of the database's agent, as the library
   calls them: the handles of the current call, raising an application error,
   and memory that lives for the call. */
#ifndef HXP_OCIEXTP_H
#define HXP_OCIEXTP_H

#include "oci.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The agent's context of one call; valid only during that call. */
typedef struct OCIExtProcContext OCIExtProcContext;

#define OCIEXTPROC_SUCCESS 0
#define OCIEXTPROC_ERROR 1

/* The environment, service-context and error handles of the call. */
OCI_API sword ociepgoe(OCIExtProcContext *with_context, OCIEnv **envh, OCISvcCtx **svch,
                       OCIError **errh);

/* Raises application error error_number with error_message when the call
   returns: its first len bytes, or up to its NUL when len is 0. Answers
   OCIEXTPROC_ERROR when it cannot raise. */
OCI_API size_t ociepmsg(OCIExtProcContext *with_context, int error_number, oratext *error_message,
                        size_t len);

/* amount bytes released when the call ends; NULL when none can be had. */
OCI_API dvoid *ociepacm(OCIExtProcContext *with_context, size_t amount);

#ifdef __cplusplus
}
#endif

#endif
