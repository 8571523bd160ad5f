/*
 * Carries the ownership and error rules that the converters rely on in both directions. For
 * writing, element_out converts the tail children in its constructor, collects attributes and
 * parts, and attaches the tail in finish(), which hands over the group or gives null after a
 * recorded failure. For reading, read_element has gather() convert the children into a gathered,
 * passes that to the build function, then clears the adopted slots and lets attach() move the
 * rest. Whatever a gathered or an element_out still holds when it goes out of scope is freed, so
 * early returns need no cleanup.
 */
#include "xml_parts.h"

#include <cstring>

#include "qv_authority.h"
#include "qv_generic.h"
#include "qv_metadata.h"
#include "qv_parameter.h"
#include "qv_string.h"
#include "qv_synonym.h"
#include "qv_util.h"
#include "qv/src/engine/objects/projection_names.h"
#include "qv/src/engine/runtime/message_codes.h"

namespace qv::xml {

namespace {

const qv_object_header *header(const void *object) { return static_cast<const qv_object_header *>(object); }

// The name attribute of an object.
void written_name(const void *object, const char *authority, int flags, name_rule rule, char (&out)[QV_NAME_SIZE]) {
  // The library name goes in first and is replaced only by a non-empty text, so a failed lookup
  // still leaves a name. An owned name is preferred to a synonym; orig_name is used when there is
  // no authority or kLibraryNames is set.
  const qv_object_header *h = header(object);
  qv_strncpy(out, h->name, QV_NAME_SIZE);
  if (rule == name_rule::library) return;
  char text[QV_NAME_SIZE] = "";
  const char *owned = (flags & kLibraryNames) ? nullptr : qv::naming::owned_name(h->type, h->code, authority, h->name);
  if (owned) {
    qv_strncpy(text, owned, QV_NAME_SIZE);
  } else if (!(flags & kLibraryNames) && authority && *authority) {
    char scratch[QV_NAME_SIZE];
    if (rule == name_rule::unit_synonym) {
      qv_synonym_lookup_by_act(QV_TYPE_ANGUNIT, h->name, authority, scratch, text);
      // The linear lookup runs only if the angular one left text empty, the same order
      // library_name() uses when reading.
      if (!text[0]) qv_synonym_lookup_by_act(QV_TYPE_LINUNIT, h->name, authority, scratch, text);
    } else {
      qv_synonym_lookup_by_act(h->type, h->name, authority, scratch, text);
    }
  } else {
    qv_strncpy(text, h->orig_name, QV_NAME_SIZE);
  }
  if (text[0]) qv_strncpy(out, text, QV_NAME_SIZE);
}

qv_authority *generic_authority(void *object) { return qv_object_authority(object); }

// The library name a written name stands for: a synonym of any authority
// (the XML form carries none) of the element's kind, read back the way the
// writers chose it; the generic unit as an angular, then a linear unit.
const char *library_name(uint32_t type, const char *written, char (&out)[QV_NAME_SIZE]) {
  // Returns the written pointer itself when nothing is mapped; read_element compares pointers to
  // tell whether a synonym was replaced.
  if (!written || !*written) return written;
  // A UNIT gives {ANGUNIT, LINUNIT}; a DATUM gives {DATUM, 0}, and the 0 is skipped.
  const uint32_t kinds[] = {type == QV_TYPE_UNIT ? QV_TYPE_ANGUNIT : type,
                            type == QV_TYPE_UNIT ? QV_TYPE_LINUNIT : 0u};
  for (uint32_t kind : kinds) {
    if (!kind || !qv_synonym_tbl(kind)) continue;
    const char *library = qv_synonym_lookup_by_syn(kind, written, "*", out, nullptr);
    // A difference in case alone is no mapping: "metre" found as "Metre" returns the spelling as
    // written.
    if (library && library != written && qv_strcmp_ci(library, written) != 0) return library;
  }
  return written;
}

}  // namespace

element_out::element_out(void *object, const char *element, const char *authority, int flags, name_rule rule,
                         const tail_access &tail)
    : object_(object), authority_(authority), part_flags_(flags), tail_(tail) {
  char name[QV_NAME_SIZE];
  written_name(object, authority, flags, rule, name);
  group_ = qv_xd_new_grp_e(element, kElementFlags);
  if (!group_ || qv_xd_add_attr(group_, "name", name) != 0) failed_ = true;
  // Leaves before the tail, so with keep_flags no display name, authority or metadata is written,
  // besides the flags staying as they came.
  if (tail_.keep_flags) return;
  if (tail_.dispname) {
    int d = part_flags_ & kDispnameBits;
    qv_dispname *dn = qv_object_dispname(object);
    if ((d == QV_WKT_DISPNAME_HERE || d == QV_WKT_DISPNAME_ALL) && qv_dispname_uname_get(dn)) {
      if (!(dispname_ = qv_xml_xd_from_dispname(dn, authority, part_flags_))) failed_ = true;
    }
    // HERE means this element only, so the bits are cleared after its own display name is
    // converted and the parts write none; ALL stays set and reaches them.
    if (d == QV_WKT_DISPNAME_HERE) part_flags_ &= ~kDispnameBits;
  }
  int a = part_flags_ & kAuthorityBits;
  if (a == QV_WKT_AUTHORITY_HERE || a == QV_WKT_AUTHORITY_ALL) {
    if (a == QV_WKT_AUTHORITY_HERE) part_flags_ &= ~kAuthorityBits;
    qv_authority *auth = (tail_.authority ? tail_.authority : generic_authority)(object);
    if (auth && !(authority_item_ = qv_xml_xd_from_authority(auth, authority, part_flags_))) failed_ = true;
  }
  if (tail_.metadata) {
    // Metadata depends on no flag: it is written whenever the kind has an accessor and the object
    // holds some.
    if (qv_metadata *m = tail_.metadata(object); m && !(metadata_ = qv_xml_xd_from_metadata(m, authority, part_flags_)))
      failed_ = true;
  }
}

// finish() nulls each pointer it hands on, so this frees only what a failed or abandoned element
// still holds.
element_out::~element_out() {
  qv_xd_free_list(group_);
  qv_xd_free_list(dispname_);
  qv_xd_free_list(authority_item_);
  qv_xd_free_list(metadata_);
}

// Does nothing once a failure is recorded, so callers can add attributes in a row and test only
// the result of finish().
void element_out::attr(const char *name, const char *value) {
  if (!failed_ && qv_xd_add_attr(group_, name, value) != 0) failed_ = true;
}

void element_out::attr_optional(const char *name, const char *value) {
  if (value && *value) attr(name, value);
}

void element_out::attr_number(const char *name, double value) {
  char text[32];
  attr(name, qv_dtoa(value, text, 16));
}

void element_out::attr_int(const char *name, int value) {
  char text[16];
  qv_snprintf(text, sizeof text, "%d", value);
  attr(name, text);
}

// Takes ownership in every case: the item is added to the group, or freed if the element has
// already failed.
void element_out::child(qv_xd *converted) {
  if (!converted) {
    failed_ = true;
  } else if (failed_) {
    qv_xd_free_list(converted);
  } else {
    qv_xd_add_item(group_, converted);
  }
}

void element_out::part(from_fn convert, void *part) {
  if (part) child(convert(part, authority_, part_flags_));
}

void element_out::parameters(qv_parameter *const *slots) {
  if (!slots) return;
  // Empty slots are skipped and the order is that of the slot index, not of the text the
  // parameters were read from.
  for (int i = 0; i < QV_PARM_SLOTS; ++i) part(qv_xml_xd_from_parameter, slots[i]);
}

qv_xd *element_out::finish() {
  // Fixes the tail's order after the parts: metadata, display name, authority. Each pointer is
  // nulled because child() has taken the item, which the destructor would otherwise free again.
  for (qv_xd **tail : {&metadata_, &dispname_, &authority_item_}) {
    if (*tail) child(*tail);
    *tail = nullptr;
  }
  if (failed_) return nullptr;
  qv_xd *done = group_;
  group_ = nullptr;
  return done;
}

gathered::~gathered() {
  for (void *p : part) delete_object(p);
  for (qv_parameter *p : parameter) qv_parameter_del(p);
  qv_dispname_del(dispname);
  qv_authority_del(authority);
  qv_metadata_del(metadata);
}

// Only forgets the pointers. Call it once another object owns the parameters, or they leak.
void gathered::release_parameters() {
  for (qv_parameter *&p : parameter) p = nullptr;
}

const char *name_of(qv_xd *element) { return qv_xd_get_attr(element, "name", ""); }

void merge(qv_err *into, const qv_err &from) {
  if (into && from.severity > into->severity) *into = from;
}

void report(qv_err *err, int code, const char *function) {
  qv_err_set(err, QV_SEV_ERROR, QV_CAT_TEXT, code, function);
}

void report_value(qv_err *err, int code, const char *function, const char *value) {
  qv_err_arg(err, QV_SEV_ERROR, QV_CAT_TEXT, code, function, 's', value);
}

void gather(qv_xd *element, std::span<const child_rule> rules, int flags, gathered &g, qv_err *err,
            bool stop_on_duplicate) {
  const char *function = name_of(element);
  for (qv_xd *c = element->child; c; c = c->next) {
    uint32_t type = qv_name_to_type(c->name);
    const child_rule *rule = nullptr;
    for (const child_rule &r : rules)
      if (r.type == type) {
        rule = &r;
        break;
      }
    // A child whose kind has no rule is ignored without an error.
    if (!rule) continue;
    // Shared children have their own fields in g. Parameters are negative slots too but are placed
    // by index, so they skip the duplicate test below and get their own.
    bool shared = rule->slot < 0 && rule->slot != kParameterSlot;
    void **shared_slot = rule->slot == kDispnameSlot    ? reinterpret_cast<void **>(&g.dispname)
                         : rule->slot == kAuthoritySlot ? reinterpret_cast<void **>(&g.authority)
                         : rule->slot == kMetadataSlot  ? reinterpret_cast<void **>(&g.metadata)
                                                        : nullptr;
    // Tested before converting, so a surplus child leaves nothing to free. With capacity 2, used
    // is 2 when the third arrives and it is refused.
    if ((shared && *shared_slot) || (rule->slot >= 0 && g.used[rule->slot] >= rule->capacity)) {
      report(err, rule->duplicate, function);
      g.failed = true;
      if (stop_on_duplicate && (rule->slot == kDispnameSlot || rule->slot == kAuthoritySlot)) return;
      // The walk goes on after a fault, so later children are still checked; g.failed makes
      // read_element refuse the object.
      continue;
    }
    qv_err child_err{};
    void *part = rule->convert(c, flags, &child_err);
    // A parameter that does not convert is no parameter of its owner, which
    // is what the owner reports, whatever the parameter's own fault.
    if (!part && rule->slot == kParameterSlot)
      report_value(err, msg::kInvalidParameter, function, c->name);
    else
      merge(err, child_err);
    if (!part) {
      g.failed = true;
      continue;
    }
    if (shared) {
      *shared_slot = part;
    } else if (rule->slot == kParameterSlot) {
      auto *p = static_cast<qv_parameter *>(part);
      int index = qv_parameter_index(p);
      if (index < 0 || index >= QV_PARM_SLOTS) {
        report_value(err, msg::kInvalidParameter, function, c->name);
        // Not yet stored in g, so g's destructor would miss it; the same holds for the duplicate
        // below.
        qv_parameter_del(p);
        g.failed = true;
      } else if (g.parameter[index]) {
        report_value(err, msg::kDuplicateParameter, function, c->name);
        qv_parameter_del(p);
        g.failed = true;
      } else {
        g.parameter[index] = p;
      }
    } else {
      // A pair fills consecutive slots: the first is the source.
      int at = rule->slot + g.used[rule->slot]++;
      // With slot 0 and capacity 2 the first child lands in part[0], the second in part[1], so the
      // next rule must start at slot 2. Slot plus capacity must not exceed kPartSlots.
      g.part[at] = part;
    }
  }
}

bool required_number(qv_xd *element, const char *attr, int code, double &out, qv_err *err) {
  const char *text = qv_xd_get_attr(element, attr, nullptr);
  if (!text) {
    report(err, code, name_of(element));
    return false;
  }
  out = qv_atod(text);
  return true;
}

double optional_number(qv_xd *element, const char *attr, double dflt) {
  const char *text = qv_xd_get_attr(element, attr, nullptr);
  // The default stands in for an absent attribute only; an empty one still goes through qv_atod.
  return text ? qv_atod(text) : dflt;
}

void *read_element(qv_xd *element, int flags, qv_err *err, std::span<const child_rule> rules, build_fn build,
                   const tail_access &tail, bool stop_on_duplicate) {
  qv_err scratch;
  if (!err) err = &scratch;
  qv_err_clear(err);
  if (!element) return nullptr;
  // An object's name holds 79 characters: a longer one is refused, not cut.
  const char *name = name_of(element);
  if (std::strlen(name) >= QV_NAME_SIZE) {
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_TEXT, QV_ERR_NAME_TOO_LONG, name);
    return nullptr;
  }
  gathered g;
  gather(element, rules, flags, g, err, stop_on_duplicate);
  if (g.failed) return nullptr;
  qv_err local{};
  char mapped[QV_NAME_SIZE];
  const char *library = library_name(qv_name_to_type(element->name), name, mapped);
  void *object = build(element, library, g, flags, &local);
  merge(err, local);
  // The parts are still in g after a failed build, and its destructor deletes them.
  if (!object) return nullptr;
  // A parameter keeps its spelling: a projected system reads some as another
  // of its projection's parameters.
  if (library != name && qv_parameter_p(object))
    qv_parameter_set_orig_name(static_cast<qv_parameter *>(object), name);
  // So does a projection named as a peer's form, which the system turns.
  if (library != name) qv::naming::keep_form_spelling(static_cast<qv_projection *>(object), name);
  // The object owns the parts now; clearing the slots keeps g from deleting them too. The display
  // name, authority and metadata stay in g for attach().
  for (void *&p : g.part) p = nullptr;
  g.release_parameters();
  return attach(object, g, tail);
}

void *attach(void *object, gathered &g, const tail_access &tail) {
  if (g.dispname) {
    qv_object_dispname_set(object, g.dispname);
    g.dispname = nullptr;
  }
  if (g.authority) {
    // A kind's own setter takes precedence over the generic call.
    if (tail.authority_set)
      tail.authority_set(object, g.authority);
    else
      qv_object_authority_set(object, g.authority);
    g.authority = nullptr;
  }
  // Without a setter the metadata stays in g and is deleted with it.
  if (g.metadata && tail.metadata_set) {
    tail.metadata_set(object, g.metadata);
    g.metadata = nullptr;
  }
  return object;
}

void delete_object(void *object) {
  // The null test lets the destructor of gathered pass its empty slots.
  if (object) qv_object_del(object);
}

}  // namespace qv::xml
