// Reading and writing clauses of well-known text: the conventions every
// kind's clause reader and writer follow, written once.
//
// Readers: begin_clause checks the clause (start index, size, keyword, name
// level); value_at reads a positional value; scan_children walks the
// children by keyword with the duplicate codes and the rule for readings
// without an error record; map_name maps the name through the synonyms.
//
// Writers: wkt_out builds a clause in the caller's buffer and keeps the
// length rule: the text either fits whole (result 0) or the buffer is left
// empty and the result is the length the complete text needs. Children are
// written straight into the rest of the buffer, so a child that does not fit
// makes its parent report the full length instead of dropping the child.
#ifndef QV_WKT_CLAUSE_H
#define QV_WKT_CLAUSE_H

#include <cstddef>
#include <cstdint>
#include <span>

#include "qv_err.h"
#include "qv_memory.h"
#include "qv_object.h"
#include "qv_wkt.h"

namespace qv {

struct clause {
  const qv_objstring_tokens *tokens;
  int start;  // index of the keyword
  int end;    // index after the clause
  int level;  // level of the keyword
  const char *token(int i) const { return tokens->tokens[i].text; }
  int level_of(int i) const { return tokens->tokens[i].level; }
  // A token directly inside the clause (one level below the keyword).
  bool direct(int i) const { return i < end && level_of(i) == level + 1; }
};

// Index after the clause that starts at `start`: the first later token whose
// level is not deeper than the start token's.
int clause_end(const qv_objstring_tokens *tokens, int start);

// Steps shared by the clause readers: the start index in range (462), the
// clause holds min_tokens (459), the keyword is one of `keywords` (466 with
// the first keyword) and the name lies one level below it (465). Reports
// under `function` with category 16.
bool begin_clause(const qv_objstring_tokens *tokens, int start, int *next, std::span<const char *const> keywords,
                  int min_tokens, const char *function, qv_err *err, clause &out);

// The same without the name-level test, for readers that do not look at
// token levels (AUTHORITY, DISPNAME).
bool begin_leaf_clause(const qv_objstring_tokens *tokens, int start, int *next, const char *keyword,
                       int min_tokens, const char *function, qv_err *err);

// A number token as a finite double. "1e400", "inf" and "nan" read as no
// number at all: a value that overflowed or is not a number would pass every
// range test (and equal anything under the double rule).
bool finite_number(const char *token, double &value);

// Positional value i (0 = the first after the name): qv_atod of a direct
// token; missing_code reported when there is none or it is not finite.
bool value_at(const clause &c, int i, int missing_code, const char *function, qv_err *err, double &value);

// One kind of child a clause may hold. `read` is the child kind's clause
// reader; the object read is kept in `object` (the caller takes it after
// the scan). A second clause of the child is `duplicate_code`.
// `fails_parent` marks children (AUTHORITY, DISPNAME, PARAMETER) whose
// unreadable clause fails the parent even without an error record; any
// other unreadable child then counts as absent. A child that may occur any
// number of times (PARAMETER) has `take`, which adopts each object read or
// reports why it cannot (and deletes it) and returns false.
using clause_reader = void *(*)(const qv_objstring_tokens *tokens, const char *auth_name, int start, int *next,
                                qv_err *err);
using object_deleter = void (*)(void *object);
using object_taker = bool (*)(void *context, void *object, const char *function, qv_err *err);
struct child_rule {
  const char *keywords[2];
  clause_reader read;
  object_deleter del;
  int duplicate_code;
  bool fails_parent;
  object_taker take = nullptr;
  void *context = nullptr;
  void *object = nullptr;
};

// Adapters from a kind's typed reader and delete to the rule's types.
template <class T>
struct deleter_arg;
template <class T>
struct deleter_arg<void (*)(T *)> {
  using type = T;
};
template <auto Read>
void *reader(const qv_objstring_tokens *tokens, const char *auth_name, int start, int *next, qv_err *err) {
  return Read(tokens, auth_name, start, next, err);
}
template <auto Del>
void deleter(void *object) {
  Del(static_cast<typename deleter_arg<decltype(Del)>::type *>(object));
}

// The AUTHORITY and DISPNAME children every kind with them accepts.
child_rule authority_rule();
child_rule dispname_rule();

// A child clause that occurs at most once and is read by its kind's own
// reader, under one keyword or two spellings.
template <auto Read, auto Del>
child_rule child(const char *keyword, const char *alternate, int duplicate_code) {
  return child_rule{{keyword, alternate}, reader<Read>, deleter<Del>, duplicate_code, false};
}

// Walks the direct tokens from index `from`: a child keyword is read by its
// rule and the walk resumes after it; anything else is skipped with its
// subtree. With an error record the first failure ends the walk; without
// one the walk goes to the end and then fails if a rule says so. On
// failure every child read is deleted.
bool scan_children(const clause &c, int from, std::span<child_rule> rules, const char *auth_name,
                   const char *function, qv_err *err);

// Deletes the objects the rules hold (a reader that fails after the scan).
void delete_children(std::span<child_rule> rules);

// Maps a name read from text to the library name (out_name) and the
// matched synonym (out_orig, empty when none).
void map_name(uint32_t type, const char *name, const char *auth_name, char (&out_name)[QV_NAME_SIZE],
              char (&out_orig)[QV_NAME_SIZE]);

// Flags handed to children: nested, and the "this level only" requests
// taken away.
int child_flags(int flags);

inline constexpr int kExpandFlags = QV_WKT_EXPAND_BLANKS | QV_WKT_EXPAND_TABS;

// Whether the flags lay a whole text (not a nested child) out on lines.
inline bool expands(int flags) { return !(flags & QV_WKT_NESTED) && (flags & kExpandFlags); }

// The length of a compact text laid out on lines as the flags ask.
int laid_out_length(const char *compact, int flags);

// The length of the laid-out text whose compact form, of compact_length
// characters, did not fit the caller's buffer: the compact form is written
// into a block of its own by write_compact(length, buffer) and measured, so
// a buffer sized from the answer holds what the next call writes. -1 when
// the block cannot be had or the writer fails.
template <class WriteCompact>
int expanded_length(int compact_length, int flags, WriteCompact write_compact) {
  if (compact_length >= INT32_MAX) return compact_length;  // longer than any buffer
  const size_t size = static_cast<size_t>(compact_length) + 1;
  auto *block = static_cast<char *>(qv_allocate_rtn(size));
  if (!block) return -1;
  int r = write_compact(static_cast<int>(size), block);
  if (r == 0) r = laid_out_length(block, flags);
  qv_deallocate_rtn(block);
  return r == 0 ? -1 : r;
}

class wkt_out {
 public:
  // buffer holds at least one byte; length > 0.
  wkt_out(char *buffer, int length);

  void text(const char *s);
  void text(const char *s, size_t n);
  void character(char c);
  void number(double value);  // 16 significant digits, '.'
  void integer(int value);
  // KEYWORD["name"
  void header(const char *keyword, const char *name);
  // ",<piece>" where write(buffer, length) follows the length rule; an
  // empty piece adds nothing. A negative result fails the whole text.
  template <class Write>
  void piece(Write write) {
    char scratch[1];
    bool room = fits() && used_ + 2 < static_cast<size_t>(length_);
    char *dst = room ? buffer_ + used_ + 1 : scratch;
    int dst_length = room ? length_ - static_cast<int>(used_) - 1 : 1;
    int r = write(dst, dst_length);
    if (r < 0) {
      failed_ = true;
      return;
    }
    add_piece(room, r, dst);
  }
  // Closes the clause and applies the length rule (and, for a top-level
  // text, the multi-line layout the flags ask for): 0, the needed length,
  // or -1.
  int finish(int flags);

 private:
  bool fits() const { return !overflow_; }
  void add_piece(bool written, int result, const char *dst);
  char *buffer_;
  int length_;
  size_t used_ = 0;
  bool overflow_ = false;
  bool failed_ = false;
};

// The name a writer puts in its header: the library name with flag 0x80;
// else the authority's synonym when an authority is given; else the
// original name when there is one; else the library name.
const char *written_name(const qv_object_header &h, const char *auth_name, int flags, char (&buffer)[QV_NAME_SIZE]);

}  // namespace qv

#endif
