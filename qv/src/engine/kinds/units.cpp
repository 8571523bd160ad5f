// Angular, linear, generic and area units: one record, one constructor and
// one set of accessors, generated per kind from its description.
#include <cmath>
#include <cstring>
#include <span>

#include "kind_support.h"
#include "qv_string.h"
#include "qv_util.h"
#include "qv_wkt.h"
#include "unit_record.h"

namespace qv::units {
namespace {

using namespace qv::kinds;

// The longest text that fits its field whole: one unit of the array is kept for the terminating
// zero. Longer texts are cut by store_text and make build_unit warn.
constexpr int kDisplayUnits = QV_UNIT_TEXT_SIZE - 1;
constexpr int kAbbrUnits = QV_UNIT_ABBR_SIZE - 1;

// Length in 16-bit units of the text as the caller gave it, before any cut. The 16-bit form wins
// when both are set; a text with neither set takes the UTF-8 branch with a null pointer, as
// store_text does too.
int text_units(const unit_text &t) {
  return t.u16 ? qv_strlen_u(t.u16) : qv_str_utf8_to_uni_len(t.utf8);
}

// The two words that from_tokens may not take for a display text, in any letter case, because they
// open or stand for a child clause.
bool is_child_keyword(const char *token) {
  return qv_strcmp_ci(token, "authority") == 0 || qv_strcmp_ci(token, "dispname") == 0;
}

// The writer puts the texts between double quotes, and the reader gets
// quoted texts back without their quotes. Like names, texts that would not
// read back are refused: a '"' ends a quoted text, a '\' is dropped, and a
// text that the reader's name rule takes for a child keyword would be read
// as that child. The test is made on the text as the writer puts it.
bool writable(const qv_char16 *text) {
  // Large enough for any stored text: a 16-bit unit becomes at most 3 bytes of UTF-8, and a
  // surrogate pair, two units, becomes 4.
  char utf8[3 * QV_UNIT_TEXT_SIZE];
  qv_str_uni_to_utf8(utf8, text, sizeof utf8);
  return qv::quotable(utf8) && !is_child_keyword(utf8);
}

// size counts 16-bit units of the field, not bytes, and includes the terminator for both source
// forms.
void store_text(qv_char16 *field, int size, const unit_text &t) {
  if (t.u16)
    qv_strncpy_u(field, t.u16, size);
  else
    qv_str_utf8_to_uni(field, t.utf8, size);
}

// Snapping over one table: the first row whose factor equals x under the
// double rule and, when a name is asked for, whose name matches it.
const qv_unit_tbl_entry *match_row(const qv_unit_tbl_entry *table, double x, const char *name,
                                   bool with_name) {
  // Tables end with a row of code 0, so a table without that row would be read past its end. Where
  // several rows share a factor, their order decides which one is found when no name is asked for.
  for (const qv_unit_tbl_entry *row = table; row->code != 0; ++row)
    if (qv::doubles_equal(x, row->factor) && (!with_name || qv_strcmp_ci(row->name, name) == 0))
      return row;
  return nullptr;
}

// A null name matches by factor alone; any other name must match as well. Without a matching row x
// comes back unchanged, so a caller cannot tell "not found" from "already exact", and need not.
double snap(const qv_unit_tbl_entry *table, double x, const char *name) {
  const qv_unit_tbl_entry *row = match_row(table, x, name, name != nullptr);
  return row ? row->factor : x;
}

// The name a unit writer puts in its header. The synonym of an authority is
// looked up under each of the kind's types in turn (the generic unit: as a
// linear, then as an angular unit).
const char *written_unit_name(const unit_kind_desc &kind, const qv_object_header &h,
                              const char *auth_name, int flags, char (&buffer)[QV_NAME_SIZE]) {
  // When the library's own name is asked for, or there is no authority to translate for, one call
  // settles the name and the list of types is not needed.
  if ((flags & QV_WKT_LIBRARY_NAME) || !auth_name || !*auth_name)
    return qv::written_name(h, auth_name, flags, buffer);
  // Works on a copy of the header, because the lookup goes by the type in it and the unit's own
  // type must stay as it is.
  qv_object_header as = h;
  for (uint32_t type : kind.write_synonym_types) {
    if (!type) break;
    as.type = type;
    // The result is judged by the buffer, not by the returned pointer: a first character of 0
    // means that this type gave no synonym and the next one is tried.
    qv::written_name(as, auth_name, flags, buffer);
    if (buffer[0]) return buffer;
  }
  // No type gave a synonym, so the unit goes out under its own name. The pointer is into the
  // unit's header, not into buffer, and is good as long as the unit is.
  return h.name;
}

}  // namespace

const qv_unit_tbl_entry *find_code(const qv_unit_tbl_entry *table, int code) {
  // Code 0 is answered before the loop because it marks the end of a table. The generic unit has
  // no table, so every code is unknown to it.
  if (!table || code == 0) return nullptr;
  for (const qv_unit_tbl_entry *row = table; row->code != 0; ++row)
    if (row->code == code) return row;
  return nullptr;
}

// Every constructor and the text reader end here, and so does the clone of a generic unit. The
// steps are: cut the name and texts, refuse texts that would not read back, warn about cut ones,
// check the factor, settle type and factor, then allocate. Nothing is allocated before the checks
// are done, so the early returns have nothing to free.
qv_unit_record *build_unit(const unit_kind_desc &kind, const char *name, unit_text display,
                           unit_text plural, unit_text abbr, double factor, qv_err *err) {
  char cut[QV_NAME_SIZE];
  if (!qv::begin_construction(err, name, cut, kind.new_function)) return nullptr;
  // The rows share the larger size, but the abbreviation is cut to its own smaller one; the copy
  // into the record below takes just that many units of its row.
  qv_char16 texts[3][QV_UNIT_TEXT_SIZE];
  store_text(texts[0], QV_UNIT_TEXT_SIZE, display);
  store_text(texts[1], QV_UNIT_TEXT_SIZE, plural);
  store_text(texts[2], QV_UNIT_ABBR_SIZE, abbr);
  // Tested after the cut, on what will be stored: a quote mark that lay beyond the cut does not
  // make the text refused.
  if (!writable(texts[0]) || !writable(texts[1]) || !writable(texts[2])) {
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_ARGUMENT, QV_ERR_INVALID_NAME_SYNTAX, kind.new_function);
    return nullptr;
  }
  // The lengths come from the caller's texts, since the local copies are already cut and would
  // fit. This is a warning: construction goes on with the shortened texts, and a caller has to
  // look at err even when it gets a unit.
  if (text_units(display) > kDisplayUnits || text_units(plural) > kDisplayUnits ||
      text_units(abbr) > kAbbrUnits)
    qv_err_set(err, QV_SEV_WARNING, QV_CAT_ARGUMENT, QV_ERR_NAME_TOO_LONG, cut);
  // NaN is refused with the non-positive factors: every unit's factor is > 0.
  if (!(factor > 0)) {
    report_value(err, QV_CAT_ARGUMENT, kUnitFactorArgument, kind.new_function, factor);
    return nullptr;
  }
  uint32_t type = kind.type_bit;
  // The generic constructor may return an angular or a linear unit: name and factor together pick
  // a table row, whose exact factor replaces the one given. The decided kind is stored as the
  // record's type, so the QV_UNIT_KIND values have to be usable as type values.
  if (kind.decides_kind) {
    int decided = QV_UNIT_KIND_GENERIC;
    factor = qv_anyunit_validate(factor, cut, &decided);
    type = static_cast<uint32_t>(decided);
  }
  // The reference code is not set here; it is filled in later by set_refcode or by a copy.
  auto *u = new_record<qv_unit_record>(type, cut, kind.new_function, err);
  if (!u) return nullptr;
  std::memcpy(u->display, texts[0], sizeof u->display);
  std::memcpy(u->plural, texts[1], sizeof u->plural);
  std::memcpy(u->abbr, texts[2], sizeof u->abbr);
  u->factor = factor;
  return u;
}

// The family of a unit kind.
template <const unit_kind_desc &D>
struct unit_traits {
  using record = qv_unit_record;
  // The description is a template argument, so its fields are constants here and tests such as
  // D.snaps are settled at compile time, separately for each kind.
  static constexpr uint32_t type_bit = D.type_bit;
  static constexpr unsigned members = qv::kStandardMembers;
  static constexpr const char *kind_name = D.kind_name;
  static constexpr std::span<const char *const> keywords{D.keywords, D.keyword_count};

  // Nothing to free: the texts are arrays inside the record, and a unit holds no objects besides
  // those of its common base.
  static void delete_children(record &) {}

  // A unit of a fixed kind is copied as it is, texts included (the
  // reference-code setter may have stored texts the constructor would
  // refuse), as that kind: a generic unit read as one is one. An angular
  // unit has no reference code, even one copied from a generic unit.
  static bool copy_owned(record &c)
    requires(!D.decides_kind)
  {
    // The source may have been typed differently, for instance as a generic unit passed where a
    // linear one is expected; the copy takes the type of the family that made it.
    c.base.hdr.type = D.type_bit;
    if (D.type_bit == QV_TYPE_ANGUNIT) c.refcode = 0;
    return true;
  }

  // The generic unit decides its kind again from the factor, so it is
  // rebuilt; the texts are copied as they are.
  static record *clone_body(const record &r) {
    // Built with empty texts on purpose: the source's texts may be ones that build_unit refuses,
    // and passing them would make the clone fail. The null err means that a failure shows just as
    // a null result.
    record *copy = build_unit(D, r.base.hdr.name, {}, {}, {}, r.factor, nullptr);
    if (!copy) return nullptr;
    std::memcpy(copy->display, r.display, sizeof copy->display);
    std::memcpy(copy->plural, r.plural, sizeof copy->plural);
    std::memcpy(copy->abbr, r.abbr, sizeof copy->abbr);
    // An angular unit has no reference code, even one cloned from a generic unit.
    if (copy->base.hdr.type != QV_TYPE_ANGUNIT) copy->refcode = r.refcode;
    return copy;
  }

  // Display texts, reference code and type take no part: two units with the same name, letter case
  // aside, and equal factors are equal even if their abbreviations differ.
  static bool equal(const record &a, const record &b) {
    return qv_strcmp_ci(a.base.hdr.name, b.base.hdr.name) == 0 &&
           qv::doubles_equal(a.factor, b.factor);
  }

  // KEYWORD["name", factor (, "display", "plural", "abbreviation")?, AUTHORITY?, DISPNAME?]
  static record *from_tokens(const qv_objstring_tokens *tokens, const char *auth_name, int start,
                             int *next, qv_err *err) {
    const char *fn = D.reader_function;
    qv_err_clear(err);
    // The keyword report names every accepted keyword ("angunit/unit"):
    // that text leads the list, and a clause that matches only it is refused.
    const char *accepted[3] = {D.keyword_text, D.keywords[0],
                               D.keyword_count > 1 ? D.keywords[1] : D.keywords[0]};
    // The 3 passed to begin_clause is the number of tokens before the optional part (keyword,
    // name, factor), as start + 3 is further down; it is not the length of accepted, although the
    // two agree here. A kind with one keyword repeats it to fill the list.
    qv::clause c;
    if (!qv::begin_clause(tokens, start, next, accepted, 3, fn, err, c)) return nullptr;
    // Second check, against the real keywords alone. A clause that opens with the literal text
    // "angunit/unit" passes begin_clause, because that text is in accepted, and is stopped here.
    bool keyword_ok = false;
    for (const char *k : keywords) keyword_ok = keyword_ok || qv_strcmp_ci(c.token(start), k) == 0;
    if (!keyword_ok) {
      qv_err_arg(err, QV_SEV_ERROR, QV_CAT_TEXT, QV_ERR_KEYWORD_NOT_FOUND, fn, 's', D.keyword_text);
      return nullptr;
    }
    double factor;
    // Value 0 is the first one after the name, the token at start + 2. It is checked before
    // snapping so that a bad factor is reported as it was read, and as an error in the text rather
    // than in an argument.
    if (!read_value(c, 0, kMissingUnitFactor, fn, err, factor)) return nullptr;
    if (!(factor > 0)) {
      report_value(err, QV_CAT_TEXT, kUnitFactorInWkt, fn, factor);
      return nullptr;
    }
    const char *written = c.token(start + 1);
    // Snapping uses the name as written, before an authority's synonym is translated. A synonym
    // that is not itself a table name therefore keeps the factor from the text. The generic unit
    // does not snap here; build_unit does it later with the library name.
    if constexpr (D.snaps) factor = snap(D.table, factor, written);

    // Plain values after the factor: display, plural, then the abbreviation
    // (a later one replaces it).
    const char *texts[3] = {nullptr, nullptr, nullptr};
    // Texts are told apart by position. In UNIT["x",2,"a","b","c","d"] the display text is "a",
    // the plural "b", and the abbreviation first "c", then "d", because count stops at 2. Stepping
    // by clause_end passes over a nested clause whole, so the values inside an AUTHORITY are not
    // taken for texts. The pointers are borrowed from the tokens, and a missing text stays null.
    int count = 0;
    for (int i = start + 3; i < c.end; i = qv::clause_end(tokens, i))
      if (plain_value(c, i) && !is_child_keyword(c.token(i)))
        texts[count < 2 ? count++ : 2] = c.token(i);

    // The order matters: adopt_read below is told that the authority is at index 0 and the display
    // name at index 1. Once scan_children has succeeded, rules may hold new objects, so a return
    // added before adopt_read would have to delete them first.
    qv::child_rule rules[] = {qv::authority_rule(), qv::dispname_rule()};
    if (!qv::scan_children(c, start + 3, rules, auth_name, fn, err)) return nullptr;

    char name[QV_NAME_SIZE], orig[QV_NAME_SIZE];
    const char *library = library_name(D.read_synonym_types[0], written, auth_name, name, orig);
    // Only the generic unit has a second type. An empty orig means that the angular lookup
    // translated nothing, and the linear synonyms are then tried.
    if (D.read_synonym_types[1] && !orig[0]) {
      char first[QV_NAME_SIZE];
      // name is the output buffer of the next call, so its input has to be a separate copy. The
      // result is compared as a pointer: getting first back means that nothing was translated, and
      // library stays as the first lookup left it.
      std::memcpy(first, name, sizeof first);
      if (library_name(D.read_synonym_types[1], first, auth_name, name, orig) != first)
        library = name;
    }
    // build_unit can still refuse the unit, for instance for a text it finds not writable. Its
    // result goes to adopt_read unchecked, together with the children, so null has to be handled
    // there.
    return adopt_read(build_unit(D, library, {texts[0]}, {texts[1]}, {texts[2]}, factor, err), orig,
                      rules, 0, 1);
  }

  static void write(record &r, const char *auth_name, int flags, qv::wkt_out &out) {
    char name[QV_NAME_SIZE];
    // Angular, linear and generic units all write "unit", so the clause does not say which kind it
    // was; that depends on which reader it is given to.
    out.header(D.write_keyword, written_unit_name(D, r.base.hdr, auth_name, flags, name));
    out.character(',');
    out.number(r.factor);
    // All three texts are written when the flag is set, empty ones as "". Leaving out an empty
    // plural would move the abbreviation into second place, where the reader takes it for the
    // plural.
    if (flags & QV_WKT_UNIT_TEXTS)
      for (const qv_char16 *text : {r.display, r.plural, r.abbr}) {
        char utf8[3 * QV_UNIT_TEXT_SIZE];
        qv_str_uni_to_utf8(utf8, text, sizeof utf8);
        out.text(",\"");
        out.text(utf8);
        out.character('"');
      }
    qv::family<unit_traits>::write_tail(r, auth_name, flags, out);
  }

  static bool valid(const void *u) { return qv::family<unit_traits>::valid(u); }

  // The buffer must have room for size units, the full size of the field. It is emptied first, so
  // an invalid unit gives an empty text and not old contents; null is returned just for a null
  // buffer.
  static qv_char16 *text16(const record *u, qv_char16 *buffer,
                           const qv_char16 *(*field)(const record &), int size) {
    if (!buffer) return nullptr;
    buffer[0] = 0;
    if (valid(u)) qv_strncpy_u(buffer, field(*u), size);
    return buffer;
  }
  // Here size counts bytes of the caller's buffer, while the field counts 16-bit units. A
  // character outside ASCII takes two or more bytes, so fewer of them fit.
  static char *text8(const record *u, char *buffer, const qv_char16 *(*field)(const record &),
                     int size) {
    if (!buffer) return nullptr;
    buffer[0] = 0;
    if (valid(u)) qv_str_uni_to_utf8(buffer, field(*u), size);
    return buffer;
  }

  // An unknown code gives NaN, which compares unequal to everything, itself included; callers have
  // to test for it with isnan or the like.
  static double factor_from_code(int code) {
    const qv_unit_tbl_entry *row = find_code(D.table, code);
    return row ? row->factor : qv_double_nan();
  }
  // The number that turns a value in from into a value in to. With factors 1000 and 1 it is 1000,
  // so 3 of the first unit are 3000 of the second. One unknown code is enough to give NaN.
  static double conversion_from_codes(int from, int to) {
    const qv_unit_tbl_entry *a = find_code(D.table, from), *b = find_code(D.table, to);
    return a && b ? a->factor / b->factor : qv_double_nan();
  }
  // Same direction as conversion_from_codes, from a to b. The divisor is not 0, because build_unit
  // lets no such factor into a record.
  static double conversion(const record *a, const record *b) {
    return valid(a) && valid(b) ? a->factor / b->factor : qv_double_nan();
  }

  // A null text leaves the stored one untouched, so the code can be changed alone; an empty text
  // clears it. The code is stored without a lookup in a table.
  static void set_refcode(record *u, int code, const qv_char16 *display, const qv_char16 *plural,
                          const qv_char16 *abbr) {
    if (!valid(u)) return;
    u->refcode = code;
    // The texts come from external definition files: bounded copies only.
    if (display) qv_strncpy_u(u->display, display, QV_UNIT_TEXT_SIZE);
    if (plural) qv_strncpy_u(u->plural, plural, QV_UNIT_TEXT_SIZE);
    if (abbr) qv_strncpy_u(u->abbr, abbr, QV_UNIT_ABBR_SIZE);
  }
  // Buffers may be null one by one; the others need the full size of their field. For an invalid
  // unit the result is 0 and the buffers are left as they were, unlike text16, which empties its
  // buffer.
  static int get_refcode(const record *u, qv_char16 *display, qv_char16 *plural, qv_char16 *abbr) {
    if (!valid(u)) return 0;
    if (display) qv_strncpy_u(display, u->display, QV_UNIT_TEXT_SIZE);
    if (plural) qv_strncpy_u(plural, u->plural, QV_UNIT_TEXT_SIZE);
    if (abbr) qv_strncpy_u(abbr, u->abbr, QV_UNIT_ABBR_SIZE);
    return u->refcode;
  }
};

// These pick the field for text16 and text8, which take them as function pointers so that one body
// serves all three texts.
inline const qv_char16 *display_of(const qv_unit_record &u) { return u.display; }
inline const qv_char16 *plural_of(const qv_unit_record &u) { return u.plural; }
inline const qv_char16 *abbr_of(const qv_unit_record &u) { return u.abbr; }

// Arrays of static storage, since the descriptions below are constant expressions that keep
// pointers to them. The kind's own keyword stands before the shared "unit".
constexpr const char *kAngunitKeywords[] = {"angunit", "unit"};
constexpr const char *kLinunitKeywords[] = {"linunit", "unit"};
constexpr const char *kUnitKeywords[] = {"unit"};
constexpr const char *kAreaunitKeywords[] = {"areaunit"};

// A description has to stay a constexpr object at namespace scope: unit_traits takes it by
// reference as a template argument and reads its fields at compile time. keyword_count must agree
// with the keyword array, as from_tokens reads the second keyword when it is above 1.
constexpr unit_kind_desc kAngunit{.type_bit = QV_TYPE_ANGUNIT,
                                  .table = qv_angunit_tbl,
                                  .decides_kind = false,
                                  .kind_name = "angunit",
                                  .new_function = "qv_angunit_new_errext",
                                  .reader_function = "qv_angunit_from_tokens",
                                  .keywords = kAngunitKeywords,
                                  .keyword_count = 2,
                                  .keyword_text = "angunit/unit",
                                  .snaps = true,
                                  .read_synonym_types = {QV_TYPE_ANGUNIT, 0},
                                  .write_synonym_types = {QV_TYPE_ANGUNIT, 0},
                                  .write_keyword = "unit"};
// Differs from the angular description in table, type and names. "unit" is accepted by both, so
// reading a clause as a linear unit looks for its name and factor in the linear table alone.
constexpr unit_kind_desc kLinunit{.type_bit = QV_TYPE_LINUNIT,
                                  .table = qv_linunit_tbl,
                                  .decides_kind = false,
                                  .kind_name = "linunit",
                                  .new_function = "qv_linunit_new_errext",
                                  .reader_function = "qv_linunit_from_tokens",
                                  .keywords = kLinunitKeywords,
                                  .keyword_count = 2,
                                  .keyword_text = "linunit/unit",
                                  .snaps = true,
                                  .read_synonym_types = {QV_TYPE_LINUNIT, 0},
                                  .write_synonym_types = {QV_TYPE_LINUNIT, 0},
                                  .write_keyword = "unit"};
// The generic unit: kind and factor decided by the constructor.
constexpr unit_kind_desc kUnit{.type_bit = QV_TYPE_UNIT,
                               .table = nullptr,
                               .decides_kind = true,
                               .kind_name = "unit",
                               .new_function = "qv_unit_new_errext",
                               .reader_function = "qv_unit_from_tokens",
                               .keywords = kUnitKeywords,
                               .keyword_count = 1,
                               .keyword_text = "unit",
                               .snaps = false,
                               .read_synonym_types = {QV_TYPE_ANGUNIT, QV_TYPE_LINUNIT},
                               .write_synonym_types = {QV_TYPE_LINUNIT, QV_TYPE_ANGUNIT},
                               .write_keyword = "unit"};
// Does not accept "unit", so a linear or angular clause is refused by the area reader. The factor
// is kept as read, without snapping.
constexpr unit_kind_desc kAreaunit{.type_bit = QV_TYPE_AREAUNIT,
                                   .table = qv_areaunit_tbl,
                                   .decides_kind = false,
                                   .kind_name = "areaunit",
                                   .new_function = "qv_areaunit_new_errext",
                                   .reader_function = "qv_areaunit_from_tokens",
                                   .keywords = kAreaunitKeywords,
                                   .keyword_count = 1,
                                   .keyword_text = "areaunit",
                                   .snaps = false,
                                   .read_synonym_types = {QV_TYPE_AREAUNIT, 0},
                                   .write_synonym_types = {QV_TYPE_AREAUNIT, 0},
                                   .write_keyword = "areaunit"};

using angunit_kind = unit_traits<kAngunit>;
using linunit_kind = unit_traits<kLinunit>;
using unit_kind = unit_traits<kUnit>;
using areaunit_kind = unit_traits<kAreaunit>;

}  // namespace qv::units

// The C functions of one kind. All constructors lead to build_unit: {display} fills the UTF-8
// member of unit_text and {nullptr, display} the 16-bit one, and the forms without err pass null.
// Results are returned without a cast, so qv_##kind has to name qv_unit_record. The factor of an
// invalid unit is 1.0, which leaves a value multiplied by it unchanged. Text buffers must hold
// QV_UNIT_TEXT_SIZE characters, or QV_UNIT_ABBR_SIZE for the abbreviation, counted in bytes for
// the char forms.
#define QV_DEFINE_UNIT_KIND(kind, D)                                                               \
  QV_DEFINE_KIND_FAMILY(kind, qv::units::kind##_kind)                                              \
  extern "C" {                                                                                     \
  qv_##kind *qv_##kind##_from_tokens(const qv_objstring_tokens *tokens, const char *auth_name,     \
                                     int start, int *next, qv_err *err) {                          \
    return qv::units::kind##_kind::from_tokens(tokens, auth_name, start, next, err);               \
  }                                                                                                \
  qv_##kind *qv_##kind##_ext_utf8_new_errext(const char *name, const char *display,                \
                                             const char *plural, const char *abbr, double factor,  \
                                             qv_err *err) {                                        \
    return qv::units::build_unit(D, name, {display}, {plural}, {abbr}, factor, err);               \
  }                                                                                                \
  qv_##kind *qv_##kind##_ext_new_errext(const char *name, const qv_char16 *display,                \
                                        const qv_char16 *plural, const qv_char16 *abbr,            \
                                        double factor, qv_err *err) {                              \
    return qv::units::build_unit(D, name, {nullptr, display}, {nullptr, plural}, {nullptr, abbr},  \
                                 factor, err);                                                     \
  }                                                                                                \
  qv_##kind *qv_##kind##_ext_utf8_new(const char *name, const char *display, const char *plural,   \
                                      const char *abbr, double factor) {                           \
    return qv_##kind##_ext_utf8_new_errext(name, display, plural, abbr, factor, nullptr);          \
  }                                                                                                \
  qv_##kind *qv_##kind##_ext_new(const char *name, const qv_char16 *display,                       \
                                 const qv_char16 *plural, const qv_char16 *abbr, double factor) {  \
    return qv_##kind##_ext_new_errext(name, display, plural, abbr, factor, nullptr);               \
  }                                                                                                \
  qv_##kind *qv_##kind##_new_errext(const char *name, double factor, qv_err *err) {                \
    return qv_##kind##_ext_utf8_new_errext(name, nullptr, nullptr, nullptr, factor, err);          \
  }                                                                                                \
  qv_##kind *qv_##kind##_new(const char *name, double factor) {                                    \
    return qv_##kind##_ext_utf8_new_errext(name, nullptr, nullptr, nullptr, factor, nullptr);      \
  }                                                                                                \
  double qv_##kind##_factor(const qv_##kind *unit) {                                               \
    return qv::units::kind##_kind::valid(unit) ? unit->factor : 1.0;                               \
  }                                                                                                \
  qv_char16 *qv_##kind##_udisplay(const qv_##kind *unit, qv_char16 *buffer) {                      \
    return qv::units::kind##_kind::text16(unit, buffer, qv::units::display_of, QV_UNIT_TEXT_SIZE); \
  }                                                                                                \
  qv_char16 *qv_##kind##_uplural(const qv_##kind *unit, qv_char16 *buffer) {                       \
    return qv::units::kind##_kind::text16(unit, buffer, qv::units::plural_of, QV_UNIT_TEXT_SIZE);  \
  }                                                                                                \
  qv_char16 *qv_##kind##_uabbr(const qv_##kind *unit, qv_char16 *buffer) {                         \
    return qv::units::kind##_kind::text16(unit, buffer, qv::units::abbr_of, QV_UNIT_ABBR_SIZE);    \
  }                                                                                                \
  char *qv_##kind##_display(const qv_##kind *unit, char *buffer) {                                 \
    return qv::units::kind##_kind::text8(unit, buffer, qv::units::display_of, QV_UNIT_TEXT_SIZE);  \
  }                                                                                                \
  char *qv_##kind##_plural(const qv_##kind *unit, char *buffer) {                                  \
    return qv::units::kind##_kind::text8(unit, buffer, qv::units::plural_of, QV_UNIT_TEXT_SIZE);   \
  }                                                                                                \
  char *qv_##kind##_abbr(const qv_##kind *unit, char *buffer) {                                    \
    return qv::units::kind##_kind::text8(unit, buffer, qv::units::abbr_of, QV_UNIT_ABBR_SIZE);     \
  }                                                                                                \
  }

// For the kinds that have a table of their own. The generic unit is left out: its table is null,
// and a lookup by code could give nothing but NaN.
#define QV_DEFINE_UNIT_TABLE(kind)                                                       \
  extern "C" {                                                                           \
  double qv_##kind##_factor_from_code(int code) {                                        \
    return qv::units::kind##_kind::factor_from_code(code);                               \
  }                                                                                      \
  double qv_##kind##_conversion_factor_from_codes(int from_code, int to_code) {          \
    return qv::units::kind##_kind::conversion_from_codes(from_code, to_code);            \
  }                                                                                      \
  double qv_##kind##_conversion_factor(const qv_##kind *unit1, const qv_##kind *unit2) { \
    return qv::units::kind##_kind::conversion(unit1, unit2);                             \
  }                                                                                      \
  }

// For linear and area units, which refer to each other by code. An invalid unit gives 0, the code
// that find_code matches to no row.
#define QV_DEFINE_UNIT_REFCODE(kind)                                                        \
  extern "C" {                                                                              \
  int qv_##kind##_refcode(const qv_##kind *unit) {                                          \
    return qv::units::kind##_kind::valid(unit) ? unit->refcode : 0;                         \
  }                                                                                         \
  void qv_##kind##_set_refcode(qv_##kind *unit, int code, const qv_char16 *display,         \
                               const qv_char16 *plural, const qv_char16 *abbr) {            \
    qv::units::kind##_kind::set_refcode(unit, code, display, plural, abbr);                 \
  }                                                                                         \
  int qv_##kind##_get_refcode(const qv_##kind *unit, qv_char16 *display, qv_char16 *plural, \
                              qv_char16 *abbr) {                                            \
    return qv::units::kind##_kind::get_refcode(unit, display, plural, abbr);                \
  }                                                                                         \
  }

// The macros open extern "C" blocks and define global functions, so they are used outside the
// namespace and after the kind aliases they name.
QV_DEFINE_UNIT_KIND(angunit, qv::units::kAngunit)
QV_DEFINE_UNIT_TABLE(angunit)
QV_DEFINE_UNIT_KIND(linunit, qv::units::kLinunit)
QV_DEFINE_UNIT_TABLE(linunit)
QV_DEFINE_UNIT_REFCODE(linunit)
QV_DEFINE_UNIT_KIND(unit, qv::units::kUnit)
QV_DEFINE_UNIT_KIND(areaunit, qv::units::kAreaunit)
QV_DEFINE_UNIT_TABLE(areaunit)
QV_DEFINE_UNIT_REFCODE(areaunit)

extern "C" {

// Gives the table's factor for one that is equal within the double rule, else the factor itself.
// With a null name the first row with that factor is taken, whatever it is called.
double qv_angunit_validate(double factor, const char *name) {
  return qv::units::snap(qv_angunit_tbl, factor, name);
}
// The same rule over the linear table.
double qv_linunit_validate(double factor, const char *name) {
  return qv::units::snap(qv_linunit_tbl, factor, name);
}

// Decides the kind of a generic unit. Name and factor must both match one row, so a known name
// with a foreign factor stays generic and keeps its factor. Without a name nothing is looked up,
// unlike the two functions above, since a factor alone cannot tell an angle from a length.
double qv_anyunit_validate(double factor, const char *name, int *type) {
  int kind = QV_UNIT_KIND_GENERIC;
  if (name) {
    // The angular table goes first, so a name and factor found in both tables make an angular
    // unit. row stays in scope in the else branch, where it is used again for the linear table.
    if (const qv_unit_tbl_entry *row = qv::units::match_row(qv_angunit_tbl, factor, name, true)) {
      kind = QV_UNIT_KIND_ANGULAR;
      factor = row->factor;
    } else if ((row = qv::units::match_row(qv_linunit_tbl, factor, name, true))) {
      kind = QV_UNIT_KIND_LINEAR;
      factor = row->factor;
    }
  }
  // type may be null for a caller that wants just the factor; otherwise it is set in all cases, to
  // the generic kind when nothing matched.
  if (type) *type = kind;
  return factor;
}

}  // extern "C"
