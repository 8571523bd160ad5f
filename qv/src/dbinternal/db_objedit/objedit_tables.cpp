// Code-change, deprecation and synonym records: one line each in the
// "_chg", "_dep" and "_syn" files of a kind.
#include <cstdio>
#include <cstring>
#include <string>

#include "objedit_records.h"
#include "qv/src/engine/runtime/message_codes.h"
#include "qv_factory.h"
#include "qv_string.h"
#include "qv_util.h"

namespace {

using qv::objedit::Fields;
using qv::objedit::Place;

constexpr int kSeverityError = QV_SEV_ERROR;
// One less than the name size, which leaves room for the terminator. The synonym loader rejects a
// longer text instead of cutting it.
constexpr int kSynonymMax = QV_DB_NAME_SIZE - 1;  // synonym and actual name
constexpr int kAuthorityMax = 15;

}  // namespace

namespace qv::objedit {

Place::Place(const char *file, int line) {
  qv_snprintf(text, sizeof text, "%s: %d", file ? qv_path_basename(file) : "", line);
}

// A null value selects the message without an argument; an empty string still counts as a value
// and is passed on.
void report(qv_err *err, const Place &place, int code, const char *value) {
  if (value)
    qv_err_arg(err, kSeverityError, QV_CAT_OBJEDIT, code, place.text, 's', value);
  else
    qv_err_set(err, kSeverityError, QV_CAT_OBJEDIT, code, place.text);
}

void report_code(qv_err *err, const Place &place, int code, int32_t value) {
  qv_err_arg(err, kSeverityError, QV_CAT_OBJEDIT, code, place.text, 'd', value);
}

void report_field_count(qv_err *err, const Place &place, const Fields &fields) {
  report_code(err, place, qv::msg::kObjeditFieldCount,
              fields.first ? fields.tokens.count : fields.tokens.count - 1);
}

// Sharing one bit with the kind is enough. The code is stored even when the result is false, so
// callers must not use it before testing the result.
bool code_of_kind(const char *field, uint32_t kind, int32_t *code) {
  uint32_t kinds = 0;
  *code = qv_factory_defstring_to_int(&kinds, field);
  return *code != 0 && (kinds & kind) != 0;
}

// Scans from the left and stops at the first fault, so a text with several reports only one. Null
// and empty texts have none. Positions in the messages count from 1.
TextFault text_fault(const char *text) {
  TextFault fault;
  if (!text) return fault;
  const size_t n = std::strlen(text);
  auto blank = [](unsigned char c) { return c == ' ' || c == '\t'; };
  for (size_t i = 0; i < n; ++i) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8 text
    // would be taken for control characters.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const int at = static_cast<int>(i) + 1;
    if (c == '"') {
      std::snprintf(fault.why, sizeof fault.why, "a double quote at character %d", at);
    } else if (c < 0x20 || c == 0x7F) {
      // A tab is below 0x20, so it ends here wherever it stands: "a", tab, "b" gives 0x09 at
      // character 2.
      std::snprintf(fault.why, sizeof fault.why, "control character 0x%02X at character %d", c, at);
    } else if (blank(c) && (i == 0 || i == n - 1)) {
      // The line reader trims blanks at the ends of a line, while inner blanks survive. A text of
      // one space is both first and last and is reported as the start.
      std::snprintf(fault.why, sizeof fault.why, "a blank at its %s", i == 0 ? "start" : "end");
    } else if (c == '\\' && i == n - 1) {
      // At the end of a physical line a backslash joins the next line to it; elsewhere in the text
      // it is harmless.
      std::snprintf(fault.why, sizeof fault.why, "a backslash at its end");
    } else {
      continue;
    }
    return fault;
  }
  return fault;
}

bool text_round_trips(const char *text) { return !text_fault(text); }

}  // namespace qv::objedit

extern "C" {

// The buffer must hold QV_DB_NAME_SIZE bytes. A nonzero flag asks for the macro name through the
// same option bit the writer uses.
char *qv_db_ff_macro_to_mname(uint32_t type, int32_t code, char *buffer, int32_t flag) {
  if (!buffer) return nullptr;
  qv_strncpy(buffer,
             qv::objedit::code_text(type, code, flag ? qv::objedit::kOptMacro : 0).c_str(),
             QV_DB_NAME_SIZE);
  return buffer;
}

// Returns the code, 0 for a text that names none, or -1 for a code of another type. The quiet
// argument silences only the first of these errors; a code of the wrong type is reported
// regardless.
int32_t qv_db_ff_mname_to_macro(uint32_t type, int32_t quiet, const char *text, qv_err *err) {
  static constexpr const char *kFunction = "qv_db_ff_mname_to_macro";
  uint32_t kinds = 0;
  const int32_t code = qv_factory_defstring_to_int(&kinds, text);
  if (code == 0) {
    if (!quiet)
      qv_err_arg(err, kSeverityError, QV_CAT_OBJEDIT, qv::msg::kObjeditCodeNotFound, kFunction, 's',
                 text ? text : "");
    return 0;
  }
  if (!(kinds & type)) {
    qv_err_arg(err, kSeverityError, QV_CAT_OBJEDIT, qv::msg::kObjeditCodeRange, kFunction, 'd',
               code);
    return -1;
  }
  return code;
}

// Needs exactly two fields, old code then new code. The row is written only after both pass, so a
// failed line leaves it untouched.
int qv_db_objedit_load_codechange(void *row, uint32_t kind, const Fields *fields,
                                  const Place *place, qv_err *err) {
  if (fields->count() != 2) {
    qv::objedit::report_field_count(err, *place, *fields);
    return -1;
  }
  auto *out = static_cast<decltype(qv_db_rec_data::codechange) *>(row);
  bool ok = true;
  int32_t codes[2] = {};
  // Runs on after a failure, so a line with two bad codes gets two reports.
  for (int i = 0; i < 2; ++i) {
    if (!qv::objedit::code_of_kind((*fields)[i], kind, &codes[i])) {
      qv::objedit::report(err, *place, qv::msg::kObjeditCodeRange, (*fields)[i]);
      ok = false;
    }
  }
  if (!ok) return -1;
  out->old_code = codes[0];
  out->new_code = codes[1];
  return 0;
}

int qv_db_objedit_load_deprecated(void *row, uint32_t kind, const Fields *fields,
                                  const Place *place, qv_err *err) {
  if (fields->count() != 2) {
    qv::objedit::report_field_count(err, *place, *fields);
    return -1;
  }
  bool ok = true;
  int32_t code = 0;
  if (!qv::objedit::code_of_kind((*fields)[0], kind, &code)) {
    qv::objedit::report(err, *place, qv::msg::kObjeditCodeRange, (*fields)[0]);
    ok = false;
  }
  // Zero and negative results count as invalid, which also keeps the later cast to unsigned from
  // wrapping.
  const int status = qv_string_to_status((*fields)[1]);
  if (status <= 0) {
    qv::objedit::report(err, *place, qv::msg::kObjeditInvalidStatus, (*fields)[1]);
    ok = false;
  }
  if (!ok) return -1;
  auto *out = static_cast<decltype(qv_db_rec_data::deprecated) *>(row);
  out->code = code;
  out->status = static_cast<uint32_t>(status);
  return 0;
}

// Takes synonym, actual name, flag and an optional authority. Fields past the fourth are ignored.
int qv_db_objedit_load_synonym(void *row, uint32_t, const Fields *fields, const Place *place,
                               qv_err *err) {
  if (fields->count() < 3) {
    qv::objedit::report_field_count(err, *place, *fields);
    return -1;
  }
  // With only three fields the index is out of range and Fields yields "", so the authority is
  // stored empty.
  const char *authority = (*fields)[3];
  bool ok = true;
  const struct {
    const char *text;
    size_t max;
  } texts[] = {{(*fields)[0], kSynonymMax}, {(*fields)[1], kSynonymMax}, {authority, kAuthorityMax}};
  // Lengths are checked before anything is copied, and each overlong text gets its own report.
  for (const auto &t : texts) {
    if (std::strlen(t.text) > t.max) {
      qv::objedit::report(err, *place, qv::msg::kObjeditNameTooLong, t.text);
      ok = false;
    }
  }
  if (!ok) return -1;
  auto *out = static_cast<decltype(qv_db_rec_data::synonym) *>(row);
  qv::objedit::copy_text(out->synonym, (*fields)[0], sizeof out->synonym);
  qv::objedit::copy_text(out->name, (*fields)[1], sizeof out->name);
  qv_strncpy(out->authority, authority, sizeof out->authority);
  // Only the first letter decides: "TRUE" and "t" set the flag, while "FALSE", "1" or an empty
  // field clear it.
  const char flag = (*fields)[2][0];
  out->flag = flag == 't' || flag == 'T';
  return 0;
}

// The old code is written as a number even when macro names are requested; only the new code
// follows that option.
int qv_db_objedit_save_codechange(FILE *file, const void *row, uint32_t kind, uint32_t options) {
  using namespace qv::objedit;
  const auto *in = static_cast<const decltype(qv_db_rec_data::codechange) *>(row);
  char old_code[16];
  // Right-aligned to six places, so 4267 becomes "  4267"; a longer number widens the column and
  // is not cut.
  qv_snprintf(old_code, sizeof old_code, "%6d", in->old_code);
  return put_record(file, kind_prefix(kind, options) + old_code + ", " +
                              code_text(kind, in->new_code, options) + "\n");
}

int qv_db_objedit_save_deprecated(FILE *file, const void *row, uint32_t kind, uint32_t options) {
  using namespace qv::objedit;
  const auto *in = static_cast<const decltype(qv_db_rec_data::deprecated) *>(row);
  const char *word = qv_status_to_string(static_cast<int>(in->status));
  // A status of several bits has no word of its own; its number reads back.
  const bool has_word = word && *word && qv_string_to_status(word) == static_cast<int>(in->status);
  // The word is used only if it parses back to the same status, otherwise the decimal number is
  // written, so that loading restores the value.
  std::string status = has_word ? word : std::to_string(in->status);
  return put_record(file, record_head(kind, in->code, options) + ", " + status + "\n");
}

// Writes the fields in the order the loader indexes them. The authority is written even when
// empty, and the flag words begin with the letters the loader tests.
int qv_db_objedit_save_synonym(FILE *file, const void *row, uint32_t kind, uint32_t options) {
  using namespace qv::objedit;
  const auto *in = static_cast<const decltype(qv_db_rec_data::synonym) *>(row);
  const char *sep = field_separator(options);
  return put_record(file, kind_prefix(kind, options) + quoted(in->synonym, sizeof in->synonym) +
                              sep + quoted(in->name, sizeof in->name) + sep +
                              (in->flag ? "TRUE" : "FALSE") + sep +
                              quoted(in->authority, sizeof in->authority) + record_end(options));
}

}  // extern "C"
