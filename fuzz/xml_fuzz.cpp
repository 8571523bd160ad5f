// XML text from outside, as a spatial-reference description starting with
// "<" brings it: read as a tree, a tree written must read again; read as an
// object under each wanted type, an object must write as XML that expat
// accepts and that reads back to an equal object of the same kind. Texts
// holding "Inf" or "NaN" need not read back: the readers refuse those as
// numbers. A control byte in a name is written in the '^' notation, which
// the reader keeps as it stands, so such a text need not compare equal.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "qv_generic.h"
#include "qv_xml.h"

namespace {

constexpr int kTypes[] = {0,      QV_TYPE_GEOGCS, QV_TYPE_PROJCS,   QV_TYPE_COORDSYS,  QV_TYPE_VERTCS,
                          QV_TYPE_HVCOORDSYS,     QV_TYPE_HVDATUM,  QV_TYPE_UNIT,      QV_TYPE_SPHEROID,
                          QV_TYPE_PARAMETER,      QV_TYPE_GEOGTRAN, QV_TYPE_VERTTRAN,  QV_TYPE_ADJHCS,
                          QV_TYPE_ARRAY,          QV_TYPE_METADATA, QV_TYPE_AUTHORITY, QV_TYPE_DISPNAME};
constexpr int kFlagSets[] = {0x22, 0x11 | 0x40 | 0x100, 0x80 | 0x200};

std::string write_object(void *object, int flags) {
  char probe[1];
  int need = qv_xml_object_to_buf(object, nullptr, flags, sizeof probe, probe);
  if (need <= 0 || probe[0]) std::abort();  // every object has a non-empty text
  std::vector<char> text(static_cast<size_t>(need) + 1);
  if (qv_xml_object_to_buf(object, nullptr, flags, need + 1, text.data()) != 0) std::abort();
  if (std::strlen(text.data()) != static_cast<size_t>(need)) std::abort();
  return text.data();
}

void check_object(void *object) {
  if (!qv_object_p(object)) std::abort();
  for (int flags : kFlagSets) {
    std::string text = write_object(object, flags);
    char message[QV_VXML_MESSAGE_SIZE];
    qv_xd *tree = qv_vxml_load_buf(text.c_str(), message);
    if (!tree) std::abort();  // what the writer writes is well-formed
    qv_xd_free_list(tree);
    qv_err err{};
    void *again = qv_xml_buf_to_object(static_cast<int>(qv_object_type(object)), text.c_str(), 0, &err);
    const bool comparable =
        !std::strstr(text.c_str(), "Inf") && !std::strstr(text.c_str(), "NaN") && !std::strchr(text.c_str(), '^');
    if (!again) {
      if (comparable) std::abort();
      continue;
    }
    if (qv_object_type(again) != qv_object_type(object)) std::abort();
    if (comparable && qv_object_eq(object, again) != 1) std::abort();
    qv_object_del(again);
  }
}

void check_tree(const char *text) {
  char message[QV_VXML_MESSAGE_SIZE];
  qv_xd *tree = qv_vxml_load_buf(text, message);
  if (!tree) {
    if (!message[0]) std::abort();  // every refusal says why
    return;
  }
  for (int flags : {0, 0x01 | 0x08, 0x02 | 0x10 | 0x40}) {
    char small[16];
    int need = qv_vxml_save_buf(small, sizeof small, tree, flags, message);
    if (need < 0) std::abort();
    std::vector<char> out(static_cast<size_t>(need > 0 ? need : 16) + 1);
    if (qv_vxml_save_buf(out.data(), static_cast<int>(out.size()), tree, flags, message) != 0) std::abort();
    qv_xd *again = qv_vxml_load_buf(out.data(), message);
    if (!again) {
      // The '^' notation, which the reader keeps as written, can lengthen a
      // text past what a record holds; nothing else may keep it from reading.
      if (!std::strchr(out.data(), '^')) std::abort();
      continue;
    }
    if (std::strcmp(again->name, tree->name) != 0) std::abort();
    qv_xd_free_list(again);
  }
  qv_xd_free_list(tree);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);  // NUL-terminated copy
  check_tree(text.c_str());
  for (int type : kTypes) {
    qv_err err{};
    void *object = qv_xml_str_to_object(type, text.c_str(), 0, &err);
    if (!object) {
      if (err.severity != QV_SEV_ERROR) std::abort();  // a refusal carries its reason
      continue;
    }
    check_object(object);
    qv_object_del(object);
  }
  return 0;
}
