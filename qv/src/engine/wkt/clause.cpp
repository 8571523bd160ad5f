// Shared steps of the clause readers and writers.
#include "clause.h"

#include <cmath>
#include <cstring>

#include "qv/src/engine/objects/projection_names.h"
#include "qv/src/engine/runtime/char_class.h"
#include "qv_authority.h"
#include "qv_string.h"
#include "qv_synonym.h"
#include "qv_util.h"

namespace qv {

// Checks, reads and writes bracketed clauses on behalf of the reader and writer of each object
// kind. When reading, a clause is bounded by token levels, its values are taken by position and
// its children are dispatched through a table of rules, which hold the objects read until the
// caller takes them or delete_children frees them. When writing, wkt_out appends to the caller's
// buffer and goes on counting after the space runs out, so finish can answer with either the text
// or the length it needs.
int clause_end(const qv_objstring_tokens *tokens, int start) {
  // With levels 0, 1, 1, 2, 1 and start 2, the token at 3 is deeper and the one at 4 is not, so
  // the end is 4. The result is at least start + 1, which keeps loops that step by it moving
  // forward.
  int end = start + 1;
  while (end < tokens->count && tokens->tokens[end].level > tokens->tokens[start].level) ++end;
  return end;
}

namespace {

// Range, size and keyword of a clause; out receives its bounds.
bool check_clause(const qv_objstring_tokens *tokens, int start, int *next, std::span<const char *const> keywords,
                  int min_tokens, const char *function, qv_err *err, clause &out) {
  if (!tokens || start < 0 || start >= tokens->count) {
    qv_err_arg(err, QV_SEV_ERROR, QV_CAT_TEXT, QV_ERR_TOKEN_START_OUT_OF_RANGE, function, 'd', start);
    return false;
  }
  out = clause{tokens, start, clause_end(tokens, start), tokens->tokens[start].level};
  // Set before the size and keyword tests, so a caller can step over a clause that fails them. A
  // start index out of range leaves *next as it was.
  if (next) *next = out.end;
  if (out.end - start < min_tokens) {
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_TEXT, QV_ERR_INSUFFICIENT_TOKENS, function);
    return false;
  }
  for (const char *k : keywords)
    if (qv_strcmp_ci(out.token(start), k) == 0) return true;
  qv_err_arg(err, QV_SEV_ERROR, QV_CAT_TEXT, QV_ERR_KEYWORD_NOT_FOUND, function, 's', keywords[0]);
  return false;
}

}  // namespace

bool begin_clause(const qv_objstring_tokens *tokens, int start, int *next, std::span<const char *const> keywords,
                  int min_tokens, const char *function, qv_err *err, clause &out) {
  if (!check_clause(tokens, start, next, keywords, min_tokens, function, err, out)) return false;
  // A keyword without contents ends at start + 1 and fails here even if min_tokens let it through.
  if (start + 1 >= out.end || !out.direct(start + 1)) {
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_TEXT, QV_ERR_NAME_NOT_FOUND, function);
    return false;
  }
  return true;
}

bool begin_leaf_clause(const qv_objstring_tokens *tokens, int start, int *next, const char *keyword,
                       int min_tokens, const char *function, qv_err *err) {
  clause c;
  const char *keywords[] = {keyword};
  return check_clause(tokens, start, next, keywords, min_tokens, function, err, c);
}

bool value_at(const clause &c, int i, int missing_code, const char *function, qv_err *err, double &value) {
  // The 2 skips the keyword and the name: for a keyword at token 5, value 0 is token 7. Tokens are
  // counted whatever their level, so values have to stand before any child clause.
  int index = c.start + 2 + i;
  if (!c.direct(index)) {
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_TEXT, missing_code, function);
    return false;
  }
  if (!finite_number(c.token(index), value)) {
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_TEXT, missing_code, function);
    return false;
  }
  return true;
}

bool finite_number(const char *token, double &value) {
  // The value is stored even when it is not finite, so only the result tells whether it may be
  // used.
  value = qv_atod(token);
  return std::isfinite(value);
}

// Each call returns a fresh rule with an empty object slot. A rule reused with its object still
// set would report the next clause as a duplicate.
child_rule authority_rule() {
  return child_rule{{"authority", nullptr}, reader<qv_authority_from_tokens>, deleter<qv_authority_del>,
                    QV_ERR_DUPLICATE_AUTHORITY, true};
}

child_rule dispname_rule() {
  return child_rule{{"dispname", nullptr}, reader<qv_dispname_from_tokens>, deleter<qv_dispname_del>,
                    QV_ERR_DUPLICATE_DISPNAME, true};
}

namespace {

// The first character the name rule keeps, folded (0 when none). Names the
// rule calls equal agree on it, so it rules most keywords out before the
// full comparison.
uint8_t first_significant(const char *s) {
  // The cast keeps bytes above 127 from becoming negative indexes into the fold table.
  for (const auto *p = reinterpret_cast<const unsigned char *>(s ? s : ""); *p; ++p)
    if (uint8_t folded = kNameFold[*p]) return folded;
  return 0;
}

// The result points into the caller's span, so scan_children can store the object read in the rule
// itself.
child_rule *rule_for(std::span<child_rule> rules, const char *token) {
  uint8_t first = first_significant(token);
  for (auto &r : rules)
    for (const char *k : r.keywords)
      if (k && first_significant(k) == first && qv_strcmp_ci(token, k) == 0) return &r;
  return nullptr;
}

}  // namespace

void delete_children(std::span<child_rule> rules) {
  for (auto &r : rules)
    if (r.object) {
      r.del(r.object);
      // Clearing the slot makes a second call harmless, for instance after scan_children has
      // already cleaned up.
      r.object = nullptr;
    }
}

bool scan_children(const clause &c, int from, std::span<child_rule> rules, const char *auth_name,
                   const char *function, qv_err *err) {
  bool failed = false;
  for (int i = from; i < c.end;) {
    child_rule *rule = c.direct(i) ? rule_for(rules, c.token(i)) : nullptr;
    if (!rule) {
      i = clause_end(c.tokens, i);  // an unknown keyword or a surplus value, with its subtree
      continue;
    }
    if (rule->object && !rule->take) {
      qv_err_set(err, QV_SEV_ERROR, QV_CAT_TEXT, rule->duplicate_code, function);
      failed = true;
      if (err) break;
      i = clause_end(c.tokens, i);
      continue;
    }
    // A reader sets the end of its clause; the end is found here only when
    // it did not.
    int next = i;
    void *object = rule->read(c.tokens, auth_name, i, &next, err);
    // Guarantees progress: a reader that fails before setting next would otherwise leave the walk
    // on the same token for good.
    if (next <= i) next = clause_end(c.tokens, i);
    i = next;
    if (!object) {
      if (rule->fails_parent || err) failed = true;
      if (err) break;
      continue;  // treated as absent: a later clause of the same child is still taken
    }
    if (rule->take) {
      // A take function that refuses the object has already deleted it, so it must not be deleted
      // again here.
      if (!rule->take(rule->context, object, function, err)) {
        failed = true;
        if (err) break;
      }
    } else {
      rule->object = object;
    }
  }
  // Frees what the rules hold. Objects accepted by a take function belong to its context and are
  // left to the caller.
  if (failed) delete_children(rules);
  return !failed;
}

void map_name(uint32_t type, const char *name, const char *auth_name, char (&out_name)[QV_NAME_SIZE],
              char (&out_orig)[QV_NAME_SIZE]) {
  char buffer[QV_NAME_SIZE];
  const char *library = qv_synonym_lookup_by_syn(type, name, auth_name, buffer, out_orig);
  // Without a match out_name becomes empty, which is how the caller sees that the name is unknown.
  qv_strncpy(out_name, library ? library : "", QV_NAME_SIZE);
}

int child_flags(int flags) {
  int f = flags | QV_WKT_NESTED;
  if ((flags & 3) == QV_WKT_AUTHORITY_HERE) f &= ~3;
  if ((flags & 0x30) == QV_WKT_DISPNAME_HERE) f &= ~0x30;
  return f;
}

// The result may point into h or into buffer, so both must outlive its use.
const char *written_name(const qv_object_header &h, const char *auth_name, int flags, char (&buffer)[QV_NAME_SIZE]) {
  if (flags & QV_WKT_LIBRARY_NAME) return h.name;
  if (auth_name && *auth_name) {
    // A projected system's projection and parameters take their names from
    // the method the system stands for.
    if (const char *owned = qv::naming::owned_name(h.type, h.code, auth_name, h.name)) {
      qv_strncpy(buffer, owned, QV_NAME_SIZE);
      return buffer;
    }
    char out[QV_NAME_SIZE];
    qv_synonym_lookup_by_act(h.type, h.name, auth_name, out, buffer);
    return buffer[0] ? buffer : h.name;
  }
  return h.orig_name[0] ? h.orig_name : h.name;
}

wkt_out::wkt_out(char *buffer, int length) : buffer_(buffer), length_(length) { buffer_[0] = 0; }

void wkt_out::text(const char *s, size_t n) {
  // The strict comparison keeps a byte for the terminator: with length 10 and 6 used, 3 more
  // characters fit and 4 do not. After one overflow nothing more is copied, so no later short
  // piece lands behind a gap.
  if (!overflow_ && used_ + n < static_cast<size_t>(length_)) {
    std::memcpy(buffer_ + used_, s, n);
    buffer_[used_ + n] = 0;
  } else {
    overflow_ = true;
  }
  used_ += n;
}

void wkt_out::text(const char *s) { text(s, std::strlen(s)); }
void wkt_out::character(char c) { text(&c, 1); }

void wkt_out::number(double value) {
  char digits[32];
  text(qv_dtoa(value, digits, 16));
}

void wkt_out::integer(int value) {
  char digits[16];
  text(qv_itoa(value, digits));
}

void wkt_out::header(const char *keyword, const char *name) {
  char upper[32];
  if (std::strlen(keyword) < sizeof upper) {
    qv_strupper(upper, keyword);
    text(upper);
  } else {
    text(keyword);
  }
  text("[\"");
  text(name);
  character('"');
}

// The child was written one byte past the end, leaving room for the comma. With 10 used and a
// child of 5, the child fills 11 to 15, the comma goes to 10 and used_ becomes 16.
void wkt_out::add_piece(bool written, int result, const char *dst) {
  if (written && result == 0) {
    size_t n = std::strlen(dst);
    // The byte kept for the comma still holds the terminator, so there is nothing to undo.
    if (n == 0) return;
    buffer_[used_] = ',';
    used_ += 1 + n;
    return;
  }
  if (written) buffer_[used_] = 0;
  if (result > 0) {
    overflow_ = true;
    used_ += 1 + static_cast<size_t>(result);
  }
}

int wkt_out::finish(int flags) {
  character(']');
  // A failed child outranks a lack of space, because the counted length then misses that child.
  if (failed_) {
    buffer_[0] = 0;
    return -1;
  }
  if (overflow_ || used_ >= static_cast<size_t>(length_)) {
    buffer_[0] = 0;
    // The length leaves out the terminator, so the caller has to allocate one byte more.
    return used_ > INT32_MAX ? INT32_MAX : static_cast<int>(used_);
  }
  if (expands(flags)) return qv_str_expand_wkt(buffer_, "", flags, length_, buffer_);
  return 0;
}

int laid_out_length(const char *compact, int flags) {
  char none[1];
  return qv_str_expand_wkt(compact, "", flags, 0, none);
}

}  // namespace qv
