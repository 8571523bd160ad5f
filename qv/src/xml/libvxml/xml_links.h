// Appending to an element's children or attributes in constant time, for
// the reader, which knows the last record of each list it is building; and
// a count of the links that building a tree follows or makes, with which a
// test tells linear building from one that walks each list again.
#ifndef QV_XML_LINKS_H
#define QV_XML_LINKS_H

#include <cstddef>
#include <cstdint>

#include "qv_xml.h"

namespace qv::xml {

// A new element record named name (the caller has checked its length) with
// an empty value, or NULL. Only the links, the kind, the name and the
// value's terminator are set: a record is 1.1 KB, and zeroing all of it per
// element would cost the reader more than expat's parse.
qv_xd *new_element(const char *name, size_t name_length);

// Links node after last, parent's last child (NULL: parent has none), and
// makes parent its parent.
void link_child(qv_xd *parent, qv_xd *last, qv_xd *node);

// A new attribute after last, node's last attribute (NULL: it has none); the
// record, or NULL when it cannot be allocated. The caller has checked the
// name and value against their fields.
qv_xd_attr *link_attr(qv_xd *node, qv_xd_attr *last, const char *name, const char *value);

// What building trees has cost on this thread since the count was reset.
struct work_count {
  uint64_t links = 0;        // list links followed or made
  uint64_t parse_calls = 0;  // calls into the parser
};
work_count &work_counted();

}  // namespace qv::xml

#endif
