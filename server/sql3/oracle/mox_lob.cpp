// LOB contents into and out of the context's buffers, and the text of the
// last OCI error.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "server/sql3/oracle/mox_block.hpp"
#include "server/sql3/oracle/mox_call.h"

namespace {

// Raises the pending OCI error under number; -1.
int raise_oci(ZuvContext *ctx, int number) {
  return ZUV_raise_application_error(ctx, number, "%s", ZUV_lastOciError(ctx));
}

sword lob_length(ZuvContext *ctx, OCILobLocator *lob, ub4 *length) {
  return OCILobGetLength(ctx->svchp, ctx->errhp, lob, length);
}

sword read_whole(ZuvContext *ctx, OCILobLocator *lob, ub4 *amount, unsigned char *buffer,
                 ub4 size, ub2 csid) {
  return OCILobRead(ctx->svchp, ctx->errhp, lob, amount, 1, buffer, size, nullptr, nullptr, csid,
                    SQLCS_IMPLICIT);
}

// The character set's id of a UTF-16 client, whose reads count characters
// of two bytes.
constexpr ub2 kUtf16Id = 1000;

}  // namespace

extern "C" {

int ZUV_write_lob(ZuvContext *ctx, OCILobLocator **lob, const unsigned char *bytes,
                  int32_t length) {
  if (length <= 0) return ZUV_raise_application_error(ctx, MOX_E_DATATYPE, MOX_MSG_EMPTY_WRITE);
  ub4 amount = static_cast<ub4>(length);
  if (OCILobWrite(ctx->svchp, ctx->errhp, lob != nullptr ? *lob : nullptr, &amount, 1,
                  const_cast<unsigned char *>(bytes), amount, OCI_ONE_PIECE, nullptr, nullptr,
                  ctx->charsetId, SQLCS_IMPLICIT) != OCI_SUCCESS)
    return raise_oci(ctx, MOX_E_DATATYPE);
  return 0;
}

int ZUV_set_shptxt(ZuvContext *ctx, char *text, OCILobLocator **clob, int32_t *length) {
  // The text lies in a buffer of 32-bit capacity.
  const size_t n = std::min<size_t>(std::strlen(text), INT32_MAX);
  const auto bytes = static_cast<int32_t>(n);
  if (ZUV_write_lob(ctx, clob, reinterpret_cast<unsigned char *>(text), bytes) != 0) return -1;
  *length = bytes;
  std::memset(text, 0, n);
  return 0;
}

int ZUV_set_xmltxt(ZuvContext *ctx, char *text, OCILobLocator **clob, int32_t *length) {
  // The XML text need not end in a NUL: its recorded length is written.
  const int32_t bytes = std::clamp(ctx->xmlText.length, 0, ctx->xmlText.capacity);
  const ub2 utf8 =
      OCINlsCharSetNameToId(ctx->envhp, reinterpret_cast<const oratext *>("AL32UTF8"));
  const ub2 session = ctx->charsetId;
  if (utf8 != 0) ctx->charsetId = utf8;
  const int rc = ZUV_write_lob(ctx, clob, reinterpret_cast<unsigned char *>(text), bytes);
  ctx->charsetId = session;
  if (rc != 0) return -1;
  *length = bytes;
  if (ctx->xmlText.ptr != nullptr) std::memset(ctx->xmlText.ptr, 0, ctx->xmlText.capacity);
  return 0;
}

int ZUV_read_geometry_shape(ZuvContext *ctx, OCILobLocator *lob, unsigned char **out, int which) {
  // A NULL locator is a NULL LOB whatever its indicator says.
  if (lob == nullptr) return mox::raise_fixed(ctx->callCtx, MOX_E_NULL_LOB, MOX_MSG_NULL_POINTS_LOB);
  ub4 length = 0;
  if (lob_length(ctx, lob, &length) != OCI_SUCCESS) return raise_oci(ctx, MOX_E_CONTEXT_HANDLE);
  ZuvBuffer &b = which == 1 ? ctx->points : ctx->points2;
  b.ptr = b.base;
  b.length = 0;
  if (static_cast<int64_t>(length) > b.capacity) {
    const bool grown = mox::replace(ctx, &b.base, &b.capacity, length, 1);
    b.ptr = b.base;
    if (!grown)
      return mox::raise_fixed(ctx->callCtx, MOX_E_CONTEXT,
                              which == 1 ? MOX_MSG_NO_READ_POINTS1 : MOX_MSG_NO_READ_POINTS2);
  }
  *out = b.ptr;
  if (length == 0) return 0;
  ub4 amount = length;
  if (read_whole(ctx, lob, &amount, b.ptr, length, ctx->charsetId) != OCI_SUCCESS)
    return raise_oci(ctx, MOX_E_DATATYPE);
  // Decoders bound their reads by the bytes the LOB held.
  b.length = static_cast<int32_t>(amount);
  return 0;
}

int ZUV_read_geometry_string(ZuvContext *ctx, OCILobLocator *clob, char **out) {
  if (clob == nullptr)
    return mox::raise_fixed(ctx->callCtx, MOX_E_NULL_LOB, MOX_MSG_NULL_GEOMETRY_STR_LOB);
  ub4 length = 0;
  if (lob_length(ctx, clob, &length) != OCI_SUCCESS) return raise_oci(ctx, MOX_E_CONTEXT_HANDLE);
  // A character may take up to four bytes, or two in UTF-16 counted as one.
  const int64_t declared = ctx->charsetId == kUtf16Id ? int64_t(length) : 4 * int64_t(length);
  ZuvBuffer &b = ctx->text;
  b.length = 0;
  if (declared + 1 > b.capacity) {
    const bool grown = mox::replace(ctx, &b.base, &b.capacity, declared + 1, 1);
    b.ptr = b.base;
    if (!grown) return mox::raise_fixed(ctx->callCtx, MOX_E_CONTEXT, MOX_MSG_NO_READ_TEXT);
  }
  *out = reinterpret_cast<char *>(b.ptr);
  // An empty text reads as empty, not as what the buffer held before.
  b.ptr[0] = 0;
  if (length == 0) return 0;
  ub4 amount = length;
  const sword status =
      read_whole(ctx, clob, &amount, b.ptr, static_cast<ub4>(declared), ctx->charsetId);
  if (status != OCI_SUCCESS)
    return ZUV_raise_application_error(ctx, MOX_E_CONTEXT_HANDLE, MOX_MSG_TEXT_READ, status,
                                       static_cast<int>(declared), static_cast<int>(amount));
  // The amount read counts bytes: the text ends after them, not after as
  // many bytes as it has characters.
  const int64_t end = std::min<int64_t>(amount, declared);
  b.ptr[end] = 0;
  b.length = static_cast<int32_t>(end);
  return 0;
}

int ZUV_read_xml_blob(ZuvContext *ctx, OCILobLocator *lob, unsigned char **out, int mode) {
  if (lob == nullptr) return mox::raise_fixed(ctx->callCtx, MOX_E_NULL_LOB, MOX_MSG_NULL_XML_LOB);
  ub4 length = 0;
  if (lob_length(ctx, lob, &length) != OCI_SUCCESS) return raise_oci(ctx, MOX_E_CONTEXT_HANDLE);
  auto &b = ctx->xmlBlob;
  b.length = 0;
  if (static_cast<int64_t>(length) > b.capacity || mode != 1)
    if (!mox::replace(ctx, &b.ptr, &b.capacity, length, 1))
      return raise_oci(ctx, MOX_E_CONTEXT_HANDLE);
  *out = b.ptr;
  if (length == 0) return 0;
  ub4 amount = length;
  if (read_whole(ctx, lob, &amount, b.ptr, length, 0) != OCI_SUCCESS)
    return raise_oci(ctx, MOX_E_DATATYPE);
  b.length = static_cast<int32_t>(amount);
  return 0;
}

const char *ZUV_lastOciError(ZuvContext *ctx) {
  auto *text = static_cast<char *>(ociepacm(ctx->callCtx, ZUV_OCI_TEXT_SIZE));
  if (text == nullptr) return MOX_MSG_NO_OCI_TEXT;
  std::snprintf(text, ZUV_OCI_TEXT_SIZE, "%s\n", MOX_MSG_NO_OCI_TEXT);
  sb4 code = 0;
  OCIErrorGet(ctx->errhp, 1, nullptr, &code, reinterpret_cast<oratext *>(text),
              ZUV_OCI_TEXT_SIZE - 1, OCI_HTYPE_ERROR);
  text[ZUV_OCI_TEXT_SIZE - 1] = 0;
  // Both the service's texts and the default end in a newline.
  const size_t n = std::strlen(text);
  if (n > 0 && text[n - 1] == '\n') text[n - 1] = 0;
  return text;
}

}  // extern "C"
