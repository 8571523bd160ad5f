// Error records, message lookup, the process-wide message routine and the
// log. Reports are delivered to the routine and the log first, then kept in
// the caller's record when more severe than what it holds.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qv_err.h"
#include "qv_string.h"
#include "qv_util.h"

namespace {

// Builds error records, finds the text for a code and passes each report to the registered routine
// and the log. The reporting functions converge on qv_err_str, which fills a local record,
// delivers it and then decides whether the caller's record takes it. The routine, its masks, the
// message table and the log settings are process-wide state shared by all callers. The table and
// the log settings are taken from the environment when first needed, unless a language has been
// set before.
struct MessageSettings {
  qv_msg_routine routine = nullptr;
  void *user_data = nullptr;
  int severity_mask = 0;
  int category_mask = 0;
  const qv_errtbl *table = nullptr;  // chosen at the first lookup
};
MessageSettings settings;

// Log settings, read from the environment once, at the first report.
struct LogSettings {
  bool read = false;
  int category_mask = 63;
  int severity_mask = 7;
  bool enabled = false;
  char target[4096] = {};  // copied: the environment may change or be freed later
};
LogSettings log_settings;

void read_log_settings() {
  // Set first, so the environment is read once even when no log file is named.
  log_settings.read = true;
  const char *category = qv_getenv("QVLOGCATEGORY");
  // atoi gives 0 for text that is not a number, and a zero mask silences the log.
  if (category && *category) log_settings.category_mask = std::atoi(category);
  const char *level = qv_getenv("QVLOGLEVEL");
  if (level && *level) log_settings.severity_mask = std::atoi(level);
  const char *file = qv_getenv("QVLOGFILE");
  // A name of 4096 bytes or more leaves the log off instead of being cut to a different file name.
  if (file && *file && std::strlen(file) < sizeof log_settings.target) {
    std::strcpy(log_settings.target, file);
    log_settings.enabled = true;
  }
}

// The value must equal one severity constant; anything else is written as a question mark.
const char *severity_word(int severity) {
  switch (severity) {
    case QV_SEV_INFO: return "info";
    case QV_SEV_WARNING: return "warning";
    case QV_SEV_ERROR: return "error";
    default: return "?";
  }
}

// The first character of the target picks the channel: an exclamation mark for debug output, a
// minus sign for stderr, otherwise a file name. The file is opened in append mode and closed again
// for each report, so earlier lines are kept.
void write_log(const qv_err &e) {
  const char *target = log_settings.target;
  if (target[0] == '!') {
    qv_odprintf("%s: [%s] %s", e.function, severity_word(e.severity), e.message);
  } else if (target[0] == '-') {
    std::fprintf(stderr, "%s: [%s] %s\n", e.function, severity_word(e.severity), e.message);
  } else if (FILE *f = std::fopen(target, "a")) {
    std::fprintf(f, "%s: [%s] %s\n", e.function, severity_word(e.severity), e.message);
    std::fclose(f);
  } else {
    log_settings.enabled = false;  // an unopenable log ends logging for the process
  }
}

// The routine and the log filter separately, each with its own pair of masks, and a report must
// share a bit with both masks of a pair to pass. The routine gets a pointer to a record on the
// caller's stack, so it must copy what it wants to keep.
void deliver(const qv_err &e) {
  if (settings.routine && (e.severity & settings.severity_mask) && (e.category & settings.category_mask))
    settings.routine(settings.user_data, &e);
  if (!log_settings.read) read_log_settings();
  if (log_settings.enabled && (e.category & log_settings.category_mask) && (e.severity & log_settings.severity_mask))
    write_log(e);
}

// Still returns null when the table list is empty; callers then fall back to the bare number or an
// empty language.
const qv_errtbl *selected_table() {
  if (!settings.table) qv_err_language_set(qv_getenv("QVLANG"));
  return settings.table;
}

// The code's text, ": " and one value of the given kind, cut to what a
// record's message holds.
void compose_arg(char (&out)[QV_ERR_TEXT_SIZE], int code, int kind, va_list args) {
  qv_err_num_to_str(out, code);
  size_t n = std::strlen(out);
  char value[QV_ERR_TEXT_SIZE] = {};
  // The kind decides the type taken from the argument list, so the caller must pass exactly an
  // int, a string pointer, an unsigned or a double. An unknown kind takes nothing and leaves the
  // value empty after the colon.
  switch (kind) {
    case 'd': qv_snprintf(value, sizeof value, "%d", va_arg(args, int)); break;
    case 's': {
      const char *s = va_arg(args, const char *);
      qv_strncpy(value, s ? s : "", sizeof value);
      break;
    }
    case 'x': qv_snprintf(value, sizeof value, "%x", va_arg(args, unsigned)); break;
    case 'f': qv_dtoa(va_arg(args, double), value, 16); break;
    default: break;
  }
  qv_snprintf(out + n, static_cast<int>(sizeof out - n) + 1, ": %s", value);
}

}  // namespace

extern "C" {

// A record must be cleared before its first use, because qv_err_str compares against the severity
// it already holds.
qv_err *qv_err_clear(qv_err *err) {
  if (!err) return nullptr;
  err->severity = err->category = err->code = 0;
  err->function[0] = err->message[0] = 0;
  return err;
}

// Delivery does not depend on err: a null err, or one holding something more severe, still lets
// the routine and the log see the report. An empty message is replaced by the text for the code.
qv_err *qv_err_str(qv_err *err, int severity, int category, int code, const char *function, const char *message) {
  qv_err local;
  local.severity = severity;
  local.category = category;
  local.code = code;
  qv_strncpy(local.function, function ? function : "", sizeof local.function);
  if (message && *message)
    qv_strncpy(local.message, message, sizeof local.message);
  else
    qv_err_num_to_str(local.message, code);
  deliver(local);
  // Strictly greater, so among reports of equal severity the first one stays. With severity 2
  // held, another 2 is delivered but not stored.
  if (err && severity > err->severity) *err = local;
  return err;
}

qv_err *qv_err_set(qv_err *err, int severity, int category, int code, const char *function) {
  return qv_err_str(err, severity, category, code, function, nullptr);
}

qv_err *qv_err_arg(qv_err *err, int severity, int category, int code, const char *function, int kind, ...) {
  char text[QV_ERR_TEXT_SIZE];
  va_list args;
  va_start(args, kind);
  compose_arg(text, code, kind, args);
  va_end(args);
  return qv_err_str(err, severity, category, code, function, text);
}

qv_err *qv_err_var(qv_err *err, int severity, int category, int code, const char *function, const char *format,
                   va_list args) {
  char text[QV_ERR_TEXT_SIZE];
  // A null format gives empty text, which qv_err_str then replaces with the code's own message.
  qv_vsnprintf(text, sizeof text, format ? format : "", args);
  return qv_err_str(err, severity, category, code, function, text);
}

qv_err *qv_err_fmt(qv_err *err, int severity, int category, int code, const char *function, const char *format,
                   ...) {
  va_list args;
  va_start(args, format);
  qv_err_var(err, severity, category, code, function, format, args);
  va_end(args);
  return err;
}

char *qv_err_buf(char *buffer, int code, int kind, ...) {
  if (!buffer) return nullptr;
  char text[QV_ERR_TEXT_SIZE];
  va_list args;
  va_start(args, kind);
  compose_arg(text, code, kind, args);
  va_end(args);
  // Copies just the used length, so the caller's buffer needs room for this text and its
  // terminator, not for a full record message.
  std::memcpy(buffer, text, std::strlen(text) + 1);
  return buffer;
}

// The buffer must hold QV_ERR_TEXT_SIZE bytes. A code without a row in the table is written as its
// decimal number.
char *qv_err_num_to_str(char *buffer, int code) {
  if (!buffer) return nullptr;
  if (const qv_errtbl *table = selected_table())
    for (const qv_errlist_entry *row = table->rows; row->text; ++row)
      if (row->code == code) {
        qv_strncpy(buffer, row->text, QV_ERR_TEXT_SIZE);
        return buffer;
      }
  qv_snprintf(buffer, QV_ERR_TEXT_SIZE, "%d", code);
  return buffer;
}

void qv_err_language_set(const char *language) {
  // The first table is the default, kept for a null, empty or unknown language.
  settings.table = qv_msg_tbl_list[0];
  if (!language || !*language) return;
  for (const qv_errtbl *const *t = qv_msg_tbl_list; *t; ++t)
    if (qv_strncmp_ci2(language, (*t)->language) == 0) {
      settings.table = *t;
      return;
    }
}

// The buffer needs 8 bytes, and a longer language name is cut to fit.
char *qv_err_language_get(char *buffer) {
  const qv_errtbl *table = selected_table();
  if (!buffer) return nullptr;
  qv_strncpy(buffer, table ? table->language : "", 8);
  return buffer;
}

// A mask of -1 keeps the current one. Removing the routine zeroes the other masks whatever was
// passed: with a null routine, masks 7 and -1 leave the severity mask at 0 and the category mask
// unchanged.
void qv_msg_setrtn(void *user_data, int severity_mask, int category_mask, qv_msg_routine routine) {
  settings.routine = routine;
  if (routine) {
    settings.user_data = user_data;
  } else {
    settings.user_data = nullptr;
    if (severity_mask != -1) severity_mask = 0;
    if (category_mask != -1) category_mask = 0;
  }
  if (severity_mask != -1) settings.severity_mask = severity_mask;
  if (category_mask != -1) settings.category_mask = category_mask;
}

// Each output pointer may be null. Saving all four values lets a caller install its own routine
// and restore the previous one later.
void qv_msg_getrtn(void **user_data, int *severity_mask, int *category_mask, qv_msg_routine *routine) {
  if (user_data) *user_data = settings.user_data;
  if (severity_mask) *severity_mask = settings.severity_mask;
  if (category_mask) *category_mask = settings.category_mask;
  if (routine) *routine = settings.routine;
}

}  // extern "C"
