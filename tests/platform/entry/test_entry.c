/* A tiny entry point for the harness's own tests, built into a test-only
   library: it takes a spatial-reference block, an input geometry block and
   a result geometry block as the library's entry points do, and answers
   with values derived from its inputs, so that a test can check every
   out-value and indicator against what it passed. Mode 1 raises an
   application error instead; mode 2 writes every result and then raises. */
#include <string.h>

#include "hx_export.h"
#include "ociextp.h"

#define TEST_ENTRY_ERROR 20999

static int real_of(OCIError *err, OCINumber *n, double *out) {
  return OCINumberToReal(err, n, sizeof *out, out) == OCI_SUCCESS;
}

static int put_real(OCIError *err, double v, OCINumber *n) {
  return OCINumberFromReal(err, &v, sizeof v, n) == OCI_SUCCESS;
}

HX_EXPORT void HxTestEcho(
    OCIExtProcContext *ctx, OCINumber *mode,
    /* spatial reference */
    OCINumber *srid, OCINumber *false_x, OCINumber *false_y, OCINumber *xy_units,
    OCINumber *false_z, OCINumber *z_units, OCINumber *false_m, OCINumber *m_units,
    char *description, short description_ind, OCINumber *unread,
    /* input geometry */
    OCINumber *numpts, OCINumber *entity, OCILobLocator *points, short points_ind,
    /* result geometry */
    OCINumber *o_numpts, short *o_numpts_ind, OCINumber *o_entity, OCINumber *o_minx,
    OCINumber *o_miny, OCINumber *o_maxx, OCINumber *o_maxy, OCINumber *o_minz, short *o_minz_ind,
    OCINumber *o_maxz, short *o_maxz_ind, OCINumber *o_minm, short *o_minm_ind, OCINumber *o_maxm,
    short *o_maxm_ind, OCINumber *o_area, OCINumber *o_len, OCILobLocator **o_points,
    short *o_points_ind) {
  OCIEnv *env;
  OCISvcCtx *svc;
  OCIError *err;
  int m = 0, id = 0;
  long long count = 0, kind = 0;
  double fx, fy, xyu, fz, zu, fm, mu;
  unsigned char bytes[256];
  ub4 length = 0, amount;
  (void)unread;
  if (ociepgoe(ctx, &env, &svc, &err) != OCI_SUCCESS) return;
  if (OCINumberToInt(err, mode, sizeof m, OCI_NUMBER_SIGNED, &m) != OCI_SUCCESS) return;
  if (m == 1) {
    char message[300] = "test entry refused: ";
    strncat(message, description, sizeof message - strlen(message) - 1);
    ociepmsg(ctx, TEST_ENTRY_ERROR, (oratext *)message, strlen(message));
    return;
  }
  if (OCINumberToInt(err, srid, sizeof id, OCI_NUMBER_SIGNED, &id) != OCI_SUCCESS ||
      !real_of(err, false_x, &fx) || !real_of(err, false_y, &fy) || !real_of(err, xy_units, &xyu) ||
      !real_of(err, false_z, &fz) || !real_of(err, z_units, &zu) || !real_of(err, false_m, &fm) ||
      !real_of(err, m_units, &mu) ||
      OCINumberToInt(err, numpts, sizeof count, OCI_NUMBER_SIGNED, &count) != OCI_SUCCESS ||
      OCINumberToInt(err, entity, sizeof kind, OCI_NUMBER_SIGNED, &kind) != OCI_SUCCESS)
    return;
  if (points_ind != -1) {
    if (OCILobGetLength(svc, err, points, &length) != OCI_SUCCESS || length > sizeof bytes) return;
    amount = length;
    if (length > 0 && OCILobRead(svc, err, points, &amount, 1, bytes, sizeof bytes, NULL, NULL, 0,
                                 SQLCS_IMPLICIT) != OCI_SUCCESS)
      return;
  }
  /* Point count and entity come back as 8-byte integers, one more each. */
  count += 1;
  kind += 1;
  OCINumberFromInt(err, &count, sizeof count, OCI_NUMBER_SIGNED, o_numpts);
  *o_numpts_ind = 0;
  OCINumberFromInt(err, &kind, sizeof kind, OCI_NUMBER_SIGNED, o_entity);
  put_real(err, fx, o_minx);
  put_real(err, fy, o_miny);
  put_real(err, xyu, o_maxx);
  put_real(err, (double)id, o_maxy);
  put_real(err, fz, o_minz);
  *o_minz_ind = 0;
  put_real(err, zu, o_maxz);
  *o_maxz_ind = 0;
  /* M comes back only with a description. */
  if (description_ind == -1) {
    *o_minm_ind = -1;
    *o_maxm_ind = -1;
  } else {
    put_real(err, fm, o_minm);
    *o_minm_ind = 0;
    put_real(err, mu, o_maxm);
    *o_maxm_ind = 0;
  }
  put_real(err, (double)strlen(description), o_area);
  put_real(err, (double)length, o_len);
  /* The points come back reversed. */
  if (length == 0) {
    *o_points_ind = -1;
  } else {
    for (ub4 i = 0; i < length / 2; ++i) {
      unsigned char t = bytes[i];
      bytes[i] = bytes[length - 1 - i];
      bytes[length - 1 - i] = t;
    }
    amount = length;
    if (OCILobWrite(svc, err, *o_points, &amount, 1, bytes, length, OCI_ONE_PIECE, NULL, NULL, 0,
                    SQLCS_IMPLICIT) == OCI_SUCCESS)
      *o_points_ind = 0;
  }
  if (m == 2) ociepmsg(ctx, TEST_ENTRY_ERROR, (oratext *)"raised after writing", 0);
}

/* Returns n + 1 as a number in call memory, as a version probe does. */
HX_EXPORT OCINumber *HxTestNumber(OCIExtProcContext *ctx, int n, short *ind) {
  OCIEnv *env;
  OCISvcCtx *svc;
  OCIError *err;
  OCINumber *result;
  int value = n + 1;
  if (ociepgoe(ctx, &env, &svc, &err) != OCI_SUCCESS) return NULL;
  result = (OCINumber *)ociepacm(ctx, sizeof *result);
  if (result == NULL ||
      OCINumberFromInt(err, &value, sizeof value, OCI_NUMBER_SIGNED, result) != OCI_SUCCESS)
    return NULL;
  *ind = 0;
  return result;
}
