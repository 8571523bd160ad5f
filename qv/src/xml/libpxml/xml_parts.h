// What every object converter shares: on the way out, an element with its
// name attribute, its parts and its DISPNAME / AUTHORITY / METADATA tail
// chosen by the flags; on the way in, a walk over an element's children
// that converts each wanted one into its slot and reports duplicates.
#ifndef QV_XML_PARTS_H
#define QV_XML_PARTS_H

#include <cstdint>
#include <span>

#include "qv_err.h"
#include "qv_object.h"
#include "qv_parameter.h"
#include "qv_xml.h"
#include "qv/src/engine/runtime/message_codes.h"

namespace qv::xml {

using from_fn = qv_xd *(*)(void *object, const char *authority, int flags);
using to_fn = void *(*)(qv_xd *element, int flags, qv_err *err);

inline constexpr int kAuthorityBits = 0x03;
inline constexpr int kDispnameBits = 0x30;
inline constexpr int kUnitTexts = 0x40;
inline constexpr int kLibraryNames = 0x80;
inline constexpr int kElementFlags = QV_XD_UPPER;

// How an element's name attribute is chosen.
enum class name_rule {
  synonym,       // the authority's synonym, else the original or library name
  unit_synonym,  // the same, looked up as an angular and then a linear unit
  library,       // the library name, no lookup
};

// Optional members a kind may lack.
struct tail_access {
  qv_metadata *(*metadata)(void *object) = nullptr;
  void (*metadata_set)(void *object, qv_metadata *metadata) = nullptr;
  qv_authority *(*authority)(void *object) = nullptr;  // default: the generic call
  void (*authority_set)(void *object, qv_authority *authority) = nullptr;
  bool dispname = true;
  bool keep_flags = false;  // parts get the caller's flags unchanged
};

// One element being written. Any failure (out of memory, a text that does
// not fit) makes finish() give NULL, so a part is never silently lost.
class element_out {
 public:
  element_out(void *object, const char *element, const char *authority, int flags, name_rule rule,
              const tail_access &tail = {});
  ~element_out();
  element_out(const element_out &) = delete;
  element_out &operator=(const element_out &) = delete;

  int part_flags() const { return part_flags_; }
  const char *authority() const { return authority_; }
  void attr(const char *name, const char *value);
  void attr_number(const char *name, double value);
  void attr_int(const char *name, int value);
  // An optional attribute: written only when not empty.
  void attr_optional(const char *name, const char *value);
  // A part: left out when absent; a present one that fails fails the element.
  void part(from_fn convert, void *part);
  void child(qv_xd *converted);
  void parameters(qv_parameter *const *slots);
  qv_xd *finish();

 private:
  qv_xd *group_ = nullptr;
  qv_xd *dispname_ = nullptr;
  qv_xd *authority_item_ = nullptr;
  qv_xd *metadata_ = nullptr;
  void *object_;
  const char *authority_;
  int part_flags_;
  bool failed_ = false;
  tail_access tail_;
};

// Slots of the parts gathered from an element's children.
inline constexpr int kPartSlots = 4;
enum special_slot : int8_t { kDispnameSlot = -1, kAuthoritySlot = -2, kMetadataSlot = -3, kParameterSlot = -4 };

struct child_rule {
  uint32_t type;  // the child element's kind (qv_name_to_type)
  int8_t slot;    // 0..kPartSlots-1, or a special slot
  int8_t capacity;
  int16_t duplicate;  // code of one too many
  to_fn convert;
};

// The parts read; whatever is still held when it goes is deleted.
struct gathered {
  void *part[kPartSlots] = {};
  int used[kPartSlots] = {};
  qv_parameter *parameter[QV_PARM_SLOTS] = {};
  qv_dispname *dispname = nullptr;
  qv_authority *authority = nullptr;
  qv_metadata *metadata = nullptr;
  bool failed = false;

  gathered() = default;
  gathered(const gathered &) = delete;
  gathered &operator=(const gathered &) = delete;
  ~gathered();
  void *take(int slot) {
    void *p = part[slot];
    part[slot] = nullptr;
    return p;
  }
  // Hands the parameters over (the constructor adopted them).
  void release_parameters();
};

// Walks element's children with the rules; errors go to err under the
// element's name attribute. With stop_on_duplicate a second DISPNAME or
// AUTHORITY ends the walk.
void gather(qv_xd *element, std::span<const child_rule> rules, int flags, gathered &g, qv_err *err,
            bool stop_on_duplicate = false);

// The element's name attribute ("" when absent).
const char *name_of(qv_xd *element);

// A required numeric attribute; reports code when absent.
bool required_number(qv_xd *element, const char *attr, int code, double &out, qv_err *err);
double optional_number(qv_xd *element, const char *attr, double dflt);

// Keeps the more severe of two reports, the first among equals.
void merge(qv_err *into, const qv_err &from);
void report(qv_err *err, int code, const char *function);
void report_value(qv_err *err, int code, const char *function, const char *value);

// Attaches the gathered display name, authority and metadata to a new
// object; they are then the object's.
void *attach(void *object, gathered &g, const tail_access &tail = {});

// Deletes any object through its kind.
void delete_object(void *object);

// The rows every kind with these children shares.
inline constexpr child_rule kDispnameRule{QV_TYPE_DISPNAME, kDispnameSlot, 1, QV_ERR_DUPLICATE_DISPNAME,
                                          qv_xml_xd_to_dispname};
inline constexpr child_rule kAuthorityRule{QV_TYPE_AUTHORITY, kAuthoritySlot, 1, QV_ERR_DUPLICATE_AUTHORITY,
                                           qv_xml_xd_to_authority};
inline constexpr child_rule kMetadataRule{QV_TYPE_METADATA, kMetadataSlot, 1, msg::kDuplicateMetadata, qv_xml_xd_to_metadata};
inline constexpr child_rule kParameterRule{QV_TYPE_PARAMETER, kParameterSlot, QV_PARM_SLOTS, 0,
                                           qv_xml_xd_to_parameter};

// Builds the object from the element's name and the gathered parts; the
// parts are adopted only when it succeeds.
using build_fn = void *(*)(qv_xd *element, const char *name, gathered &g, int flags, qv_err *err);

// The reading plan every to-converter follows: clear err, gather the
// children, build, attach the shared children. NULL element: NULL, no error.
void *read_element(qv_xd *element, int flags, qv_err *err, std::span<const child_rule> rules, build_fn build,
                   const tail_access &tail = {}, bool stop_on_duplicate = false);

template <class T>
T *part_at(gathered &g, int slot) {
  return static_cast<T *>(g.part[slot]);
}

// The metadata members of a kind that holds one.
#define QV_XML_METADATA_TAIL(kind)                                                          \
  [](void *o) { return qv_##kind##_metadata(static_cast<qv_##kind *>(o)); },               \
      [](void *o, qv_metadata *m) { qv_##kind##_metadata_set(static_cast<qv_##kind *>(o), m); }

}  // namespace qv::xml

#endif
