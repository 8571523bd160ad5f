// Coordinate reference: the horizontal and vertical systems it holds, its
// description text, and whether one reference's data fits another exactly.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "hx_status.h"
#include "hxs_coordref.h"
#include "hxs_text.h"
#include "shape/src/core/coordref_descriptions.hpp"
#include "qv_coordsys.h"
#include "qv_err.h"
#include "qv_factory.h"
#include "qv_hvcoordsys.h"
#include "qv_string.h"
#include "qv_vertcs.h"
#include "qv/src/engine/runtime/keyword_search.h"

namespace {

// One of the two system slots of a reference, with the calls of its kind.
template <class System>
struct SystemSlot {
  System *HxCoordRef::*field;
  int (*isKind)(const void *object);
  System *(*clone)(const System *system);
  void (*del)(System *system);
};

constexpr SystemSlot<qv_coordsys> kHorizontal = {&HxCoordRef::coordsys, qv_coordsys_p,
                                                 qv_coordsys_clone, qv_coordsys_del};
constexpr SystemSlot<qv_vertcs> kVertical = {&HxCoordRef::vertcs, qv_vertcs_p, qv_vertcs_clone,
                                             qv_vertcs_del};

template <class System>
struct Deleter {
  void (*del)(System *);
  void operator()(System *system) const { del(system); }
};
template <class System>
using Owned = std::unique_ptr<System, Deleter<System>>;

template <class System>
Owned<System> owned(const SystemSlot<System> &slot, System *system) {
  return Owned<System>(system, Deleter<System>{slot.del});
}

// A clone of what the slot holds; NULL also when it holds nothing.
template <class System>
Owned<System> cloneHeld(const HxCoordRef *ref, const SystemSlot<System> &slot) {
  System *held = ref->*slot.field;
  return owned(slot, slot.isKind(held) ? slot.clone(held) : nullptr);
}

// Deleting a held system drops the srid: it stood for the old record.
template <class System>
void dropHeld(HxCoordRef *ref, const SystemSlot<System> &slot) {
  if (ref->*slot.field == nullptr) return;
  slot.del(ref->*slot.field);
  ref->*slot.field = nullptr;
  ref->srid = 0;
}

template <class System>
int setSystem(HxCoordRef *ref, const SystemSlot<System> &slot, System *system) {
  if (!HxsCoordRefIsActive(ref)) return HX_E_INVALID_COORDREF;
  const bool store = slot.isKind(system) != 0;
  // The clone is made before the held system goes, so that the held system
  // itself may be handed in, and a failed clone leaves the record as it was.
  System *copy = store ? slot.clone(system) : nullptr;
  if (store && copy == nullptr) return HX_E_NO_MEMORY;
  dropHeld(ref, slot);
  if (store) {
    ref->*slot.field = copy;
    ref->srid = 0;
  }
  return HX_OK;
}

template <class System>
int getSystem(HxCoordRef *ref, const SystemSlot<System> &slot, System **out) {
  if (!HxsCoordRefIsActive(ref)) return HX_E_INVALID_COORDREF;
  if (out == nullptr) return HX_E_NULL_ARGUMENT;
  Owned<System> copy = cloneHeld(ref, slot);
  *out = nullptr;
  if (copy == nullptr && slot.isKind(ref->*slot.field)) return HX_E_NO_MEMORY;
  *out = copy.release();
  return HX_OK;
}

bool meansNoSystem(const char *text) {
  return HxsStricmp(text, HX_COORDREF_UNKNOWN) == 0 ||
         HxsStricmp(text, HX_COORDREF_UNSPECIFIED) == 0;
}

// Whether the description holds a clause of each kind: a clause that is
// there must be read, only an absent one leaves its system unset.
bool holdsHorizontalClause(const char *text) {
  return qv::find_keyword(text, "GEOGCS") != nullptr || qv::find_keyword(text, "PROJCS") != nullptr;
}
bool holdsVerticalClause(const char *text) { return qv::find_keyword(text, "VERTCS") != nullptr; }

// An XML description: its first character that is not blank opens an element.
bool isXml(const char *text) {
  while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n') ++text;
  return *text == '<';
}

// Reads one system of the description with the slot's reader. A clause
// that is present and gives nothing fails the whole description: -2018
// when the reader ran out of memory, else -2025.
template <class System>
int readClause(const char *text, bool present, System *(*reader)(const char *, qv_err *),
               Owned<System> *out) {
  if (!present) return HX_OK;
  qv_err err{};
  out->reset(reader(text, &err));
  if (*out != nullptr) return HX_OK;
  return err.category == QV_CAT_MEMORY ? HX_E_NO_MEMORY : HX_E_INVALID_CS_DESCRIPTION;
}

// Units of the second reference fit the first's grid when second / first is
// a whole number, to 1 / (2 (2^31 - 1)): round(ratio x (2^31 - 1)) is a
// multiple of 2^31 - 1. The product is not exact in doubles above 2^22, so
// the whole part is split off first (floor and the fraction are exact) and
// only the fraction is scaled. A ratio below one never fits: the second
// grid is coarser and would round the first's points.
bool unitsFit(double first, double second) {
  constexpr double kScale = 2147483647.0;
  if (second == first) return true;
  const double ratio = second / first;
  if (!std::isfinite(ratio)) return false;
  const double whole = std::floor(ratio);
  const double scaledFraction = (ratio - whole) * kScale + 0.5;
  if (scaledFraction < 1.0) return whole >= 1.0;  // rounds down to the whole number
  return scaledFraction >= kScale;                // rounds up to the next one
}

// The second system must equal the first unless both slots hold the very
// same object (or nothing).
template <class System>
bool systemsFit(const System *first, const System *second,
                int (*eq)(const System *, const System *)) {
  return first == second || eq(second, first) == 1;
}

}  // namespace

namespace {

// Systems read from descriptions, kept for one owner at a time (a session
// of the server) so that the same text read again takes clones of them.
// They live on the process heap, since the end of an owner is never told:
// a description set for another owner first frees them, so that no owner's
// systems reach another's, and at most kKept of one owner's are alive.
struct Kept {
  char *text = nullptr;
  size_t length = 0;
  qv_coordsys *cs = nullptr;
  qv_vertcs *vcs = nullptr;
  uint64_t used = 0;  // the clock when last taken
};
constexpr int kKept = 4;
// Longer texts are read every time.
constexpr size_t kLongestKept = 16 * 1024;

void forget(Kept &e) {
  std::free(e.text);
  if (e.cs != nullptr) qv_coordsys_del(e.cs);
  if (e.vcs != nullptr) qv_vertcs_del(e.vcs);
  e = Kept{};
}

// Sessions may call from threads of their own: the kept entries are shared
// state, so every use of them holds the lock.
struct KeptDescriptions {
  // The library unloaded takes its entries with it: nothing else would
  // free them.
  ~KeptDescriptions() {
    for (Kept &e : entries) forget(e);
  }
  std::mutex lock;
  uint64_t owner = 0, clock = 0;
  Kept entries[kKept];
  hxs::DescriptionCounts counts;
};
KeptDescriptions kept;

void forgetAll() {
  for (Kept &e : kept.entries) forget(e);
}

Kept *find(const char *text, size_t length) {
  for (Kept &e : kept.entries)
    if (e.text != nullptr && e.length == length && std::memcmp(e.text, text, length) == 0) return &e;
  return nullptr;
}

// Keeps clones of what was read in the least recently taken entry; nothing
// is kept when a copy cannot be made.
void keep(const char *text, size_t length, const qv_coordsys *cs, const qv_vertcs *vcs) {
  Kept *slot = &kept.entries[0];
  for (Kept &e : kept.entries)
    if (e.used < slot->used) slot = &e;
  forget(*slot);
  Kept e;
  e.text = static_cast<char *>(std::malloc(length));
  e.cs = cs != nullptr ? qv_coordsys_clone(cs) : nullptr;
  e.vcs = vcs != nullptr ? qv_vertcs_clone(vcs) : nullptr;
  if (e.text == nullptr || (cs != nullptr && e.cs == nullptr) || (vcs != nullptr && e.vcs == nullptr)) {
    forget(e);
    return;
  }
  std::memcpy(e.text, text, length);
  e.length = length;
  e.used = ++kept.clock;
  *slot = e;
}

// Clones of a kept entry's systems into the reference; false, with the
// reference untouched, when a clone cannot be made.
bool takeKept(HxCoordRef *ref, Kept &e) {
  Owned<qv_coordsys> cs = owned(kHorizontal, e.cs != nullptr ? qv_coordsys_clone(e.cs) : nullptr);
  Owned<qv_vertcs> vcs = owned(kVertical, e.vcs != nullptr ? qv_vertcs_clone(e.vcs) : nullptr);
  if ((e.cs != nullptr && cs == nullptr) || (e.vcs != nullptr && vcs == nullptr)) return false;
  ref->coordsys = cs.release();
  ref->vertcs = vcs.release();
  e.used = ++kept.clock;
  return true;
}

int setByDescription(HxCoordRef *ref, const char *text, uint64_t owner) {
  if (!HxsCoordRefIsActive(ref)) return HX_E_INVALID_COORDREF;
  if (text == nullptr) return HX_E_NULL_ARGUMENT;
  if (*text == '\0') return HX_E_INVALID_VALUE;
  dropHeld(ref, kHorizontal);
  dropHeld(ref, kVertical);
  if (meansNoSystem(text)) return HX_OK;
  // Without an owner nothing kept is touched, so that such calls stay as
  // free of shared state as the readers.
  const size_t length = owner != 0 ? std::strlen(text) : 0;
  const bool keeps = owner != 0 && length <= kLongestKept;
  if (owner != 0) {
    std::lock_guard<std::mutex> held(kept.lock);
    if (owner != kept.owner) {
      forgetAll();
      kept.owner = owner;
    }
    if (keeps)
      if (Kept *e = find(text, length); e != nullptr && takeKept(ref, *e)) {
        ++kept.counts.taken;
        return HX_OK;
      }
  }
  // Both readers see the whole text: each finds its own clause wherever it
  // stands, so a compound text gives both systems. Half a description is
  // not read as a whole one: either both present clauses are read, or the
  // reference is left without systems.
  // XML holds one coordinate system, read whole by the systems' reader.
  const bool xml = isXml(text);
  const bool horizontal = xml || holdsHorizontalClause(text);
  const bool vertical = !xml && holdsVerticalClause(text);
  if (!horizontal && !vertical) return HX_E_INVALID_CS_DESCRIPTION;
  Owned<qv_coordsys> cs = owned<qv_coordsys>(kHorizontal, nullptr);
  Owned<qv_vertcs> vcs = owned<qv_vertcs>(kVertical, nullptr);
  if (int rc = readClause(text, horizontal, qv_coordsys_from_string_errext, &cs)) return rc;
  if (int rc = readClause(text, vertical, qv_vertcs_from_string_errext, &vcs)) return rc;
  if (keeps) {
    std::lock_guard<std::mutex> held(kept.lock);
    ++kept.counts.read;
    // Another owner may have come in while the text was read.
    if (owner == kept.owner) keep(text, length, cs.get(), vcs.get());
  }
  ref->coordsys = cs.release();
  ref->vertcs = vcs.release();
  return HX_OK;
}

}  // namespace

hxs::DescriptionCounts hxs::descriptionCounts() {
  std::lock_guard<std::mutex> held(kept.lock);
  DescriptionCounts c = kept.counts;
  c.kept = 0;
  for (const Kept &e : kept.entries) c.kept += e.text != nullptr;
  c.owner = kept.owner;
  return c;
}

int HxCoordRefSetByDescription(HxCoordRef *ref, const char *text) { return setByDescription(ref, text, 0); }

int HxsCoordRefSetByDescriptionFor(HxCoordRef *ref, const char *text, uint64_t owner) {
  return setByDescription(ref, text, owner);
}

int HxCoordRefGetDescription(HxCoordRef *ref, char *text) {
  if (!HxsCoordRefIsActive(ref)) return HX_E_INVALID_COORDREF;
  if (text == nullptr) return HX_E_NULL_ARGUMENT;
  text[0] = '\0';
  if (ref->coordsys == nullptr && ref->vertcs == nullptr) {
    std::memcpy(text, HX_COORDREF_UNKNOWN, sizeof HX_COORDREF_UNKNOWN);
    return HX_OK;
  }
  Owned<qv_coordsys> cs = cloneHeld(ref, kHorizontal);
  Owned<qv_vertcs> vcs = cloneHeld(ref, kVertical);
  // A lost clone would silently drop that system from the description.
  if ((cs == nullptr && ref->coordsys != nullptr) || (vcs == nullptr && ref->vertcs != nullptr))
    return HX_E_NO_MEMORY;
  // The compound adopts the clones only when it is built; until then they
  // stay ours to free.
  std::unique_ptr<qv_hvcoordsys, void (*)(qv_hvcoordsys *)> compound(
      qv_hvcoordsys_new(cs.get(), vcs.get()), qv_hvcoordsys_del);
  if (compound == nullptr) return HX_E_INVALID_COORDREF;
  cs.release();
  vcs.release();
  // Unnamed, the compound is written in its bare form. A text that does not
  // fit is refused rather than handed back empty or cut.
  if (qv_hvcoordsys_to_string_len(compound.get(), 0, HX_COORDREF_DESCRIPTION_SIZE, text) != 0) {
    text[0] = '\0';
    return HX_E_INVALID_CS_DESCRIPTION;
  }
  return HX_OK;
}

int HxCoordRefSetCoordSys(HxCoordRef *ref, qv_coordsys *cs) {
  return setSystem(ref, kHorizontal, cs);
}
int HxCoordRefGetCoordSys(HxCoordRef *ref, qv_coordsys **cs) {
  return getSystem(ref, kHorizontal, cs);
}
int HxCoordRefSetVertCs(HxCoordRef *ref, qv_vertcs *vcs) { return setSystem(ref, kVertical, vcs); }
int HxCoordRefGetVertCs(HxCoordRef *ref, qv_vertcs **vcs) { return getSystem(ref, kVertical, vcs); }

// A system by code replaces the held one; a code the factory does not know
// leaves the reference without that system.
template <class System>
int setSystemById(HxCoordRef *ref, const SystemSlot<System> &slot, System *(*factory)(int32_t),
                  int code) {
  if (!HxsCoordRefIsActive(ref)) return HX_E_INVALID_COORDREF;
  dropHeld(ref, slot);
  ref->srid = 0;
  System *system = factory(code);
  if (system == nullptr) return HX_E_INVALID_CS_ID;
  ref->*slot.field = system;
  return HX_OK;
}

template <class System>
int getSystemId(HxCoordRef *ref, const SystemSlot<System> &slot, int *code) {
  if (!HxsCoordRefIsActive(ref)) return HX_E_INVALID_COORDREF;
  if (code == nullptr) return HX_E_NULL_ARGUMENT;
  System *held = ref->*slot.field;
  *code = slot.isKind(held) ? qv_factory_code(held) : 0;
  return HX_OK;
}

int HxCoordRefSetById(HxCoordRef *ref, int code) {
  return setSystemById(ref, kHorizontal, qv_factory_coordsys, code);
}
int HxCoordRefGetId(HxCoordRef *ref, int *code) { return getSystemId(ref, kHorizontal, code); }
int HxCoordRefSetVertCsById(HxCoordRef *ref, int code) {
  return setSystemById(ref, kVertical, qv_factory_vertcs, code);
}
int HxCoordRefGetVertCsId(HxCoordRef *ref, int *code) { return getSystemId(ref, kVertical, code); }

int HxCoordrefHighBasicCompatible(HxCoordRef *first, HxCoordRef *second, int withZ, int withM) {
  if (!HxsCoordRefIsActive(first) || !HxsCoordRefIsActive(second)) return HX_E_INVALID_COORDREF;
  struct Axis {
    double HxCoordRef::*units;
    double HxCoordRef::*falseOrigin;
    bool asked;
  };
  const Axis axes[] = {{&HxCoordRef::xyUnits, &HxCoordRef::falseX, true},
                       {&HxCoordRef::xyUnits, &HxCoordRef::falseY, true},
                       {&HxCoordRef::zUnits, &HxCoordRef::falseZ, withZ != 0},
                       {&HxCoordRef::mUnits, &HxCoordRef::falseM, withM != 0}};
  for (const Axis &axis : axes) {
    if (!axis.asked) continue;
    if (!unitsFit(first->*axis.units, second->*axis.units)) return HX_E_INCOMPATIBLE_COORDREFS;
    // The second grid must reach down as far as the first.
    if (!(second->*axis.falseOrigin <= first->*axis.falseOrigin))
      return HX_E_INCOMPATIBLE_COORDREFS;
  }
  if (!systemsFit(first->coordsys, second->coordsys, qv_coordsys_eq) ||
      !systemsFit(first->vertcs, second->vertcs, qv_vertcs_eq))
    return HX_E_INCOMPATIBLE_COORDREFS;
  return HX_OK;
}
