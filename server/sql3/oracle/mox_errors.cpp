// Raising application errors, and the maps from the geometry library's
// status codes to database numbers, SQL-layer codes and product codes.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <span>

#include "server/sql3/oracle/mox_call.h"

namespace {

// Zero is success in all three code spaces, so it is answered before the table is searched.
// Otherwise the first row with a matching status wins, and a miss gives the caller's own fallback.
int mapped(std::span<const mox::CodeMap> table, int status, int otherwise) {
  if (status == 0) return 0;
  for (const mox::CodeMap &row : table)
    if (row.from == status) return row.to;
  return otherwise;
}

const char *text_of(std::span<const mox::NumberText> table, int code) {
  for (const mox::NumberText &row : table)
    if (row.number == code) return row.text;
  return nullptr;
}

}  // namespace

extern "C" {

int ZUV_raise_application_error(ZuvContext *ctx, int number, const char *format, ...) {
  char message[MOX_RAISE_BUFFER_SIZE];
  va_list args;
  va_start(args, format);
  // Text beyond 8191 characters is cut off here, so the strlen below stays within the array.
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  // An unmapped status never reaches the caller without a text.
  if (number == MOX_E_UNMAPPED && message[std::strspn(message, " \n")] == 0)
    std::snprintf(message, sizeof message, "%s", MOX_MSG_UNMAPPED);
  if (ociepmsg(ctx->callCtx, number, reinterpret_cast<oratext *>(message), std::strlen(message)) ==
      OCIEXTPROC_ERROR)
    ZUV_debugf(ctx, MOX_MSG_RAISE_REFUSED);
  // The result is -1 whether or not the agent took the error, so a caller can return it directly.
  return -1;
}

int MoxHxToOracleError(int status) { return mapped(mox::kHxToOracle, status, MOX_E_UNMAPPED); }

int MoxHxToSqlError(int status) { return mapped(mox::kHxToSql, status, MOX_SQL_UNMAPPED); }

int ZUV_map_shape_error_to_mox2(int status) { return mapped(mox::kHxToProduct, status, -1); }

void MoxHxToSqlErrMsg(int code, char *text) {
  // Database numbers are positive and SQL-layer codes negative, so a code can match in only one of
  // the two tables.
  const char *found = text_of(mox::kDbErrorTexts, code);
  if (found == nullptr) found = text_of(mox::kSqlCodeTexts, code);
  // A code without a text yields a single space, not an empty string.
  std::snprintf(text, MOX_ERR_MSG_SIZE, "%s", found != nullptr ? found : " ");
}

}  // extern "C"
