// Data records with parameter pairs: projected and vertical coordinate
// systems (a linear unit among the pairs) and geographic and vertical
// transformations (pairs only, a dataset name among them). One table of
// part rules per kind; the pairs are read and written by one routine.
#include <cstddef>
#include <cstring>
#include <string>

#include "objedit_data.h"
#include "qv/src/engine/objects/parameter_codes.h"
#include "qv/src/engine/runtime/message_codes.h"
#include "qv_factory.h"
#include "qv_registry.h"
#include "qv_string.h"

namespace qv::objedit {
namespace {

// The registry that must know a part's code.
bool known_projection(int32_t code) { return qv_projlist_from_code(code) != nullptr; }
bool known_method(int32_t code) { return qv_methlist_from_code(code) != nullptr; }
bool known_vtmethod(int32_t code) { return qv_vtmethlist_from_code(code) != nullptr; }

// A code field between the name and the pairs.
struct PartRule {
  // Several bits may be set; a code passes when it shares one of them. Not tested when known is
  // set, but save_parms still uses it to write the code.
  uint32_t kind;     // the kinds the code may have
  bool optional;     // 0 allowed; a code above 0 must be of the kind
  bool (*known)(int32_t code);  // a registry that must know the code, instead of the kind
  int message;
  size_t offset;     // in qv_db_rec_data
};

// Holds what sets the kinds apart. ParmReader and save_parms both walk it, so a change here alters
// reading and writing together.
struct ParmKind {
  uint32_t type;
  // At most 4, the size of parts here and of part_kinds_ in ParmReader.
  int part_count;
  PartRule parts[4];
  bool with_unit;        // one linear unit among the pairs (coordinate systems)
  size_t unit_offset;
  size_t parms_offset;
  // 0 can stand for none because the record's code occupies offset 0.
  size_t dataset_offset;  // 0: no dataset name
  int repeat_message;     // a slot filled twice
};

#define QV_OFF(member) offsetof(qv_db_rec_data, member)
// Parts stand in the order of their fields after code and name. For vertical transformations the
// positions matter further: check_vtmethod takes the horizontal system from part 0 and the
// method's text from part 3.
const ParmKind kParmKinds[] = {
    {QV_TYPE_PROJCS, 2,
     {{QV_TYPE_GEOGCS, false, nullptr, msg::kInvalidGeogcsFactoryCode, QV_OFF(projcs.geogcs)},
      {QV_TYPE_PROJECTION, false, known_projection, msg::kInvalidProjectionFactoryCode,
       QV_OFF(projcs.projection)}},
     true, QV_OFF(projcs.linunit), QV_OFF(projcs.parms), 0, msg::kObjeditDuplicateParameter},
    {QV_TYPE_VERTCS, 1,
     {{QV_TYPE_DATUM | QV_TYPE_VDATUM, false, nullptr, msg::kInvalidHvdatumFactoryCode,
       QV_OFF(vertcs.datum)}},
     true, QV_OFF(vertcs.linunit), QV_OFF(vertcs.parms), 0, msg::kObjeditDuplicateParameter},
    {QV_TYPE_GEOGTRAN, 3,
     {{QV_TYPE_GEOGCS, false, nullptr, msg::kInvalidGeogcsFactoryCode, QV_OFF(geogtran.geogcs1)},
      {QV_TYPE_GEOGCS, false, nullptr, msg::kInvalidGeogcsFactoryCode, QV_OFF(geogtran.geogcs2)},
      {QV_TYPE_METHOD, false, known_method, msg::kInvalidMethodFactoryCode,
       QV_OFF(geogtran.method)}},
     false, 0, QV_OFF(geogtran.parms), QV_OFF(geogtran.dataset),
     msg::kObjeditDuplicateTranParameter},
    {QV_TYPE_VERTTRAN, 4,
     {{QV_TYPE_GEOGCS | QV_TYPE_PROJCS, true, nullptr, msg::kInvalidCoordsysFactoryCode,
       QV_OFF(verttran.geogcs)},
      {QV_TYPE_VERTCS, false, nullptr, msg::kInvalidVertcs1FactoryCode, QV_OFF(verttran.vertcs1)},
      {QV_TYPE_VERTCS, false, nullptr, msg::kInvalidVertcs2FactoryCode, QV_OFF(verttran.vertcs2)},
      {QV_TYPE_VTMETHOD, false, known_vtmethod, msg::kInvalidVtmethodFactoryCode,
       QV_OFF(verttran.vtmethod)}},
     false, 0, QV_OFF(verttran.parms), QV_OFF(verttran.dataset),
     msg::kObjeditDuplicateTranParameter},
};
#undef QV_OFF

const ParmKind *parm_kind(uint32_t type) {
  for (const ParmKind &k : kParmKinds)
    if (k.type == type) return &k;
  return nullptr;
}

// The offset carries no type, so T must be the type of the member it leads to; memcpy then needs
// no aligned or typed pointer.
template <typename T>
T read_at(const qv_db_rec_data &data, size_t offset) {
  T value;
  std::memcpy(&value, reinterpret_cast<const unsigned char *>(&data) + offset, sizeof value);
  return value;
}
template <typename T>
void write_at(qv_db_rec_data &data, size_t offset, const T &value) {
  std::memcpy(reinterpret_cast<unsigned char *>(&data) + offset, &value, sizeof value);
}

// Reads the records of one kind, reporting every failed check.
class ParmReader {
 public:
  ParmReader(const ParmKind &k, DataRow *row, const Fields &f, const Place &place, qv_err *err)
      : k_(k), row_(row), f_(f), place_(place), err_(err) {}

  // Checks go on after a failure so that one pass reports them all; only a short line stops at
  // once, as its fields are not there to read. The row is filled even when a check fails, so the
  // caller must drop it on false.
  bool read() {
    // Code and name come first. A projected system thus needs at least 2 + 2 + 1 = 5 fields, a
    // vertical transformation 2 + 4 = 6.
    const int fixed = 2 + k_.part_count;
    if (f_.count() < fixed + (k_.with_unit ? 1 : 0)) {
      report_field_count(err_, place_, f_);
      return false;
    }
    int32_t code = 0;
    if (!code_of_kind(f_[0], k_.type, &code)) fail_code(msg::kObjeditCodeRange, code);
    row_->data.code = code;
    copy_text(row_->name, f_[1], sizeof row_->name);
    for (int i = 0; i < k_.part_count; ++i) read_part(k_.parts[i], f_[2 + i], i);
    if (k_.with_unit)
      read_unit_and_pairs(fixed);
    else
      read_pairs(fixed);
    // Comes last because it needs the codes and kinds that read_part stored.
    if (k_.type == QV_TYPE_VERTTRAN) check_vtmethod();
    return ok_;
  }

 private:
  void fail(int code, const char *value) {
    report(err_, place_, code, value);
    ok_ = false;
  }
  void fail_code(int code, int32_t value) {
    report_code(err_, place_, code, value);
    ok_ = false;
  }

  void read_part(const PartRule &p, const char *text, int index) {
    uint32_t kinds = 0;
    const int32_t c = qv_factory_defstring_to_int(&kinds, text);
    part_kinds_[index] = kinds;
    // A registry, when given, decides alone. Otherwise an optional part may be 0 and a code above
    // 0 must be of the kind, while a required part fails at 0 or with another kind.
    const bool bad = p.known ? !p.known(c)
                     : p.optional ? c > 0 && !(kinds & p.kind)
                                  : c == 0 || !(kinds & p.kind);
    if (bad) fail(p.message, text);
    write_at(row_->data, p.offset, c);
  }

  // Coordinate systems: a unit is one field, a parameter two.
  void read_unit_and_pairs(int first) {
    bool have_unit = false;
    // The head has no step because each branch moves i itself, so the unit may stand before,
    // between or after the pairs. In a projected system first is 4: a unit there moves i to 5, and
    // a parameter at 5 moves it to 7.
    for (int i = first; i < f_.count();) {
      uint32_t kinds = 0;
      const int32_t c = qv_factory_defstring_to_int(&kinds, f_[i]);
      // Compared whole, not as a mask: a code resolved to more than the one unit kind goes on to
      // the pair branches.
      if (c != 0 && kinds == QV_TYPE_ANGUNIT) {
        fail(msg::kObjeditWrongUnit, f_[i]);
        ++i;
      } else if (c != 0 && kinds == QV_TYPE_LINUNIT) {
        if (have_unit) fail(msg::kObjeditDuplicateUnit, f_[i]);
        have_unit = true;
        write_at(row_->data, k_.unit_offset, c);
        ++i;
      } else if (i + 1 >= f_.count()) {
        fail(msg::kObjeditMissingValue, f_[i]);
        ++i;
      } else {
        read_pair(c, i);
        i += 2;
      }
    }
    if (!have_unit) fail(msg::kObjeditMissingUnit, nullptr);
    if (k_.type == QV_TYPE_VERTCS) {
      // seen looks at filled slots, so a parameter refused for a bad value is also reported as
      // missing.
      if (!seen(qv::parm::kVerticalShift)) warn(msg::kObjeditMissingVerticalShift);
      if (!seen(qv::parm::kDirection)) warn(msg::kObjeditMissingDirection);
    }
  }

  // Transformations: pairs only; a lone last parameter is not read.
  void read_pairs(int first) {
    const int rest = f_.count() - first;
    // The message carries the number of full pairs: 5 remaining fields give 5 / 2 = 2. Those pairs
    // are still read and checked.
    if (rest % 2) {
      fail_code(msg::kObjeditParameterCount, rest / 2);
      if (k_.type == QV_TYPE_VERTTRAN) fail(msg::kObjeditMissingValue, f_[f_.count() - 1]);
    }
    for (int i = first; i + 1 < f_.count(); i += 2) {
      const int32_t c = qv_factory_defstring_to_int(nullptr, f_[i]);
      read_pair(c, i);
    }
  }

  // Puts one parameter into its slot. The first failed check reports and returns, leaving the slot
  // as it was.
  void read_pair(int32_t code, int i) {
    const char *name = f_[i];
    const char *value = f_[i + 1];
    // A text that gives no code above 0 skips the lookup and is reported like a code the registry
    // does not know.
    const qv_parmlist_entry *entry = code > 0 ? qv_parmlist_from_code(code) : nullptr;
    if (!entry) return fail(msg::kInvalidParameterFactoryCode, name);
    // Vertical systems accept just these two codes, whatever the registry's usage bits say; the
    // other kinds go by the bits.
    const bool usable = k_.type == QV_TYPE_VERTCS
                            ? code == qv::parm::kVerticalShift || code == qv::parm::kDirection
                            : (entry->usage & k_.type) != 0;
    if (!usable) return fail(msg::kObjeditParameterForObject, name);
    // Tested before the slots, so the value is taken as text and is not parsed as a number.
    if (code == QV_PARM_DATASET_CODE && k_.dataset_offset) {
      // The dataset is a name, kept apart from the slots; a later one wins.
      char dataset[QV_DB_NAME_SIZE] = {};
      copy_text(dataset, value, sizeof dataset);
      std::memcpy(reinterpret_cast<unsigned char *>(&row_->data) + k_.dataset_offset, dataset,
                  sizeof dataset);
      return;
    }
    // The slot number comes from the registry entry; this check keeps the offset computed from it
    // inside the slot array.
    if (entry->slot < 0 || entry->slot >= QV_DB_PARM_SLOTS)
      return fail(msg::kObjeditParameterForObject, name);
    const size_t at = k_.parms_offset + sizeof(qv_db_parm_slot) * entry->slot;
    auto slot = read_at<qv_db_parm_slot>(row_->data, at);
    // Code 0 marks a free slot, which relies on the row being zeroed before each line. On a repeat
    // the first value stays.
    if (slot.code != 0) return fail(k_.repeat_message, name);
    double number = 0;
    if (!parse_number(value, &number)) return fail(msg::kObjeditMissingValue, value);
    // Filled only once the number has parsed, so a slot holds both code and value or neither.
    slot.code = code;
    slot.value = number;
    write_at(row_->data, at, slot);
  }

  bool seen(int32_t code) const {
    for (int s = 0; s < QV_DB_PARM_SLOTS; ++s)
      if (read_at<qv_db_parm_slot>(row_->data, k_.parms_offset + sizeof(qv_db_parm_slot) * s)
              .code == code)
        return true;
    return false;
  }

  // Reported as a warning, yet it clears ok_ too, so the line is rejected.
  void warn(int code) {
    qv_err_set(err_, QV_SEV_WARNING, QV_CAT_OBJEDIT, code, place_.text);
    ok_ = false;
  }

  // A vertical method may demand a horizontal system of one type.
  void check_vtmethod() {
    const qv_vtm_vector *vtm = qv_vtmethlist_from_code(row_->data.verttran.vtmethod);
    // An unknown method has already been reported by read_part, so it draws no second message. A
    // type of 0 means the method demands no horizontal system.
    if (!vtm || vtm->coordsys_type == 0) return;
    // A missing system and one of the wrong type are told apart. The second message names field 2
    // + 3, the method that makes the demand.
    if (row_->data.verttran.geogcs == 0)
      fail(msg::kObjeditMissingCoordsys, nullptr);
    else if (!(part_kinds_[0] & static_cast<uint32_t>(vtm->coordsys_type)))
      fail(msg::kObjeditCoordsysType, f_[2 + 3]);
  }

  const ParmKind &k_;
  DataRow *row_;
  const Fields &f_;
  const Place &place_;
  qv_err *err_;
  uint32_t part_kinds_[4] = {};
  // Cleared by each reported problem and not set again; read returns it.
  bool ok_ = true;
};

}  // namespace

// A kind outside kParmKinds gives -1 without a message.
int load_parms(DataRow *row, uint32_t kind, const Fields *fields, const Place *place,
               qv_err *err) {
  const ParmKind *k = parm_kind(kind);
  if (!k) return -1;
  return ParmReader(*k, row, *fields, *place, err).read() ? 0 : -1;
}

// Writes the fields in the order ParmReader expects: code and name, parts, unit, filled slots,
// dataset. It checks no values itself.
int save_parms(FILE *file, const DataRow *row, uint32_t kind, uint32_t options) {
  const ParmKind *k = parm_kind(kind);
  if (!k) return -1;
  const char *sep = field_separator(options);
  std::string record = record_head(kind, row->data.code, row->name, options);
  for (int i = 0; i < k->part_count; ++i)
    record += sep + code_text(k->parts[i].kind, read_at<int32_t>(row->data, k->parts[i].offset),
                              options);
  if (k->with_unit)
    record += sep + code_text(QV_TYPE_LINUNIT, read_at<int32_t>(row->data, k->unit_offset), options);
  for (int s = 0; s < QV_DB_PARM_SLOTS; ++s) {
    const auto slot =
        read_at<qv_db_parm_slot>(row->data, k->parms_offset + sizeof(qv_db_parm_slot) * s);
    // Filled slots come out in slot order, so the order of the pairs in the file that was read is
    // not kept.
    if (slot.code == 0) continue;
    // Code and value are joined by a comma in every layout; the layout's separator stands only
    // before the pair.
    record += sep + code_text(QV_TYPE_PARAMETER, slot.code, options) + ", " + number(slot.value);
  }
  if (k->dataset_offset) {
    const char *dataset = reinterpret_cast<const char *>(&row->data) + k->dataset_offset;
    // Quoted, unlike the bare name of older files, so that a comma in it
    // reads back as one field.
    if (dataset[0])
      record += sep + code_text(QV_TYPE_PARAMETER, QV_PARM_DATASET_CODE, options) + ", " +
                quoted(dataset, QV_DB_NAME_SIZE);
  }
  return put_record(file, record + record_end(options));
}

}  // namespace qv::objedit
