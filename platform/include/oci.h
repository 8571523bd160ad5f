/* The database call interface as the library calls it: context values of a
   session, memory, number conversion, LOBs, collections, error texts,
   national-language information and file services.

   This is the stand-in's own declaration of the interface, written from what
   the library calls; building against the database's own interface means
   putting its include directory in place of this one. Every function returns
   OCI_SUCCESS or a negative status unless noted; a failure leaves an error on
   the error handle it was given, which OCIErrorGet retrieves. */
#ifndef HXP_OCI_H
#define HXP_OCI_H

#include <stddef.h>

/* The stand-in's library exports these names; elsewhere they are plain
   declarations. */
#ifndef OCI_API
#define OCI_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Scalar types of the interface. */
typedef unsigned char ub1;
typedef signed char sb1;
typedef unsigned short ub2;
typedef signed short sb2;
typedef unsigned int ub4;
typedef signed int sb4;
typedef int sword;
typedef unsigned int uword;
typedef int boolean;
typedef ub1 oratext;
typedef void dvoid;
typedef sb2 OCIInd;      /* indicator: OCI_IND_NULL or OCI_IND_NOTNULL */
typedef ub2 OCIDuration; /* lifetime of memory and context values */

/* Handles; their contents belong to the service. */
typedef struct OCIEnv OCIEnv;
typedef struct OCISvcCtx OCISvcCtx;
typedef struct OCIError OCIError;
typedef struct OCILobLocator OCILobLocator;
typedef struct OCIColl OCIColl;
typedef struct OCIIter OCIIter;

/* A database number: 22 bytes whose layout belongs to the service. */
#define OCI_NUMBER_SIZE 22
typedef struct OCINumber {
  ub1 OCINumberPart[OCI_NUMBER_SIZE];
} OCINumber;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

/* Statuses. */
#define OCI_SUCCESS 0
#define OCI_ERROR (-1)
#define OCI_INVALID_HANDLE (-2)
#define OCI_NEED_DATA 99
#define OCI_NO_DATA 100

#define OCI_IND_NOTNULL ((OCIInd)0)
#define OCI_IND_NULL ((OCIInd)(-1))

/* Durations. */
#define OCI_DURATION_PROCESS ((OCIDuration)5)
#define OCI_DURATION_SESSION ((OCIDuration)10)
#define OCI_DURATION_CALL ((OCIDuration)12)

/* OCIMemoryAlloc and OCIMemoryResize flags: clear the new bytes. Without it
   their contents are undefined. */
#define OCI_MEMORY_CLEARED 1

/* Integer conversion flags. */
#define OCI_NUMBER_UNSIGNED 0
#define OCI_NUMBER_SIGNED 2

/* Handle type of OCIErrorGet. */
#define OCI_HTYPE_ERROR 2

/* LOB pieces and character-set forms. */
#define OCI_ONE_PIECE 0
#define SQLCS_IMPLICIT 1
#define SQLCS_NCHAR 2

/* OCINlsGetInfo item: the name of the database character set. */
#define OCI_NLS_CHARACTER_SET 55
#define OCI_NLS_MAXBUFSZ 100

typedef sb4 (*OCICallbackLobRead)(dvoid *ctxp, const dvoid *bufp, ub4 len, ub1 piece);
typedef sb4 (*OCICallbackLobWrite)(dvoid *ctxp, dvoid *bufp, ub4 *lenp, ub1 *piece);

/* Context values of a session: a value filed under a key lapses when its
   duration ends. A key that was never set reads as a NULL value. */
OCI_API sword OCIContextGenerateKey(dvoid *hndl, OCIError *err, ub4 *key);
OCI_API sword OCIContextGetValue(dvoid *hndl, OCIError *err, ub1 *key, ub1 keylen,
                                 dvoid **ctx_value);
OCI_API sword OCIContextSetValue(dvoid *hndl, OCIError *err, OCIDuration duration, ub1 *key,
                                 ub1 keylen, dvoid *ctx_value);

/* Memory. A failed resize leaves *mem as it was and the block valid; a
   resize keeps the contents and, with OCI_MEMORY_CLEARED, clears the
   growth. Freeing or resizing anything but a live block, NULL included, is
   refused and counted as a bad free: a caller whose growth failed and left
   it without a block must not free that NULL. */
OCI_API sword OCIMemoryAlloc(dvoid *hndl, OCIError *err, dvoid **mem, OCIDuration dur, ub4 size,
                             ub4 flags);
OCI_API sword OCIMemoryResize(dvoid *hndl, OCIError *err, dvoid **mem, ub4 newsize, ub4 flags);
OCI_API sword OCIMemoryFree(dvoid *hndl, OCIError *err, dvoid *mem);

/* Numbers. Integer sizes are 1, 2, 4 or 8 bytes; real sizes 4 or 8. A
   non-integral number converts to the nearest integer, halves away from
   zero; a value out of the target's range fails, as does a non-finite real. */
OCI_API sword OCINumberToInt(OCIError *err, const OCINumber *number, uword rsl_length,
                             uword rsl_flag, dvoid *rsl);
OCI_API sword OCINumberFromInt(OCIError *err, const dvoid *inum, uword inum_length,
                               uword inum_s_flag, OCINumber *number);
OCI_API sword OCINumberToReal(OCIError *err, const OCINumber *number, uword rsl_length, dvoid *rsl);
OCI_API sword OCINumberFromReal(OCIError *err, const dvoid *rnum, uword rnum_length,
                                OCINumber *number);

/* LOBs. Lengths and offsets count bytes of a BLOB and characters of a CLOB;
   offsets start at 1. A CLOB's characters are UTF-16 code units, so a
   character outside the basic plane counts two. Reads and writes are one
   piece without callback. A read takes *amtp units (0: to the end) and
   returns in *amtp the bytes placed in bufp; a write takes *amtp bytes of
   bufp and returns in *amtp the characters written. For a fixed-width client
   character set (UTF16, AL16UTF16) *amtp counts characters on both. csid
   names the character set of bufp for a CLOB (0: the session's). A write
   stores bytes malformed in that set, and characters the database's set
   cannot hold, as the database set's replacement character. A buffer too
   small for the amount receives what fits, whole characters, and the read
   answers OCI_NEED_DATA; a read from past the end answers OCI_NO_DATA. */
OCI_API sword OCILobGetLength(OCISvcCtx *svchp, OCIError *errhp, OCILobLocator *locp, ub4 *lenp);
OCI_API sword OCILobRead(OCISvcCtx *svchp, OCIError *errhp, OCILobLocator *locp, ub4 *amtp,
                         ub4 offset, dvoid *bufp, ub4 bufl, dvoid *ctxp, OCICallbackLobRead cbfp,
                         ub2 csid, ub1 csfrm);
OCI_API sword OCILobWrite(OCISvcCtx *svchp, OCIError *errhp, OCILobLocator *locp, ub4 *amtp,
                          ub4 offset, dvoid *bufp, ub4 buflen, ub1 piece, dvoid *ctxp,
                          OCICallbackLobWrite cbfp, ub2 csid, ub1 csfrm);

/* Collections. An element is an OCINumber or an OCILobLocator*: append
   takes the OCINumber* or the OCILobLocator* and copies it; element access
   and iterators give the element's address (OCINumber*, or OCILobLocator**)
   and its indicator's. A NULL elemind on append means not NULL. */
OCI_API sword OCICollSize(OCIEnv *env, OCIError *err, const OCIColl *coll, sb4 *size);
OCI_API sword OCICollGetElem(OCIEnv *env, OCIError *err, const OCIColl *coll, sb4 index,
                             boolean *exists, dvoid **elem, dvoid **elemind);
OCI_API sword OCICollAppend(OCIEnv *env, OCIError *err, const dvoid *elem, const dvoid *elemind,
                            OCIColl *coll);
OCI_API sword OCICollTrim(OCIEnv *env, OCIError *err, sb4 trim_num, OCIColl *coll);
OCI_API sword OCIIterCreate(OCIEnv *env, OCIError *err, const OCIColl *coll, OCIIter **itr);
OCI_API sword OCIIterNext(OCIEnv *env, OCIError *err, OCIIter *itr, dvoid **elem, dvoid **elemind,
                          boolean *eoc);
OCI_API sword OCIIterDelete(OCIEnv *env, OCIError *err, OCIIter **itr);

/* The pending error of an error handle: its text ends in "\n". Without a
   pending error the answer is OCI_NO_DATA and the buffer is untouched. */
OCI_API sword OCIErrorGet(dvoid *hndlp, ub4 recordno, oratext *sqlstate, sb4 *errcodep,
                          oratext *bufp, ub4 bufsiz, ub4 type);

/* National language: OCINlsGetInfo answers OCI_NLS_CHARACTER_SET only;
   OCINlsCharSetNameToId gives 0 for an unknown name. */
OCI_API sword OCINlsGetInfo(dvoid *hndl, OCIError *errhp, oratext *buf, size_t buflen, ub2 item);
OCI_API ub2 OCINlsCharSetNameToId(dvoid *hndl, const oratext *name);

/* File services. */
OCI_API sword OCIFileInit(dvoid *hndl, OCIError *err);

#ifdef __cplusplus
}
#endif

#endif
