// The element tree: fixed records, doubly linked sibling and attribute
// lists, searches that ignore case, and freeing.
#include <cctype>
#include <cstring>

#include "qv_memory.h"
#include "qv_xml.h"
#include "xml_links.h"

namespace {

// A text that fits a field of `size` bytes; longer ones are refused whole.
bool fits(const char *text, size_t size) { return std::strlen(text) < size; }

// A name that is NULL, empty or of QV_XD_NAME_SIZE bytes and more is refused; the limit leaves one
// byte for the terminator.
bool valid_name(const char *name) { return name && *name && fits(name, QV_XD_NAME_SIZE); }

// Relies on valid_name having passed, since strcpy checks no length itself. The upper-casing goes
// through unsigned char because toupper is not defined for negative char values.
void copy_name(char (&field)[QV_XD_NAME_SIZE], const char *name, int flags) {
  std::strcpy(field, name);
  if (flags & QV_XD_UPPER)
    for (char *p = field; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
}

// Both lengths are checked before the allocation, so a refusal has nothing to release. The block
// comes zeroed from qv_xd_new, which is why no link is set here.
qv_xd *new_element(const char *name, const char *text, int kind, int flags) {
  if (!valid_name(name)) return nullptr;
  if (!text) text = "";
  if (!fits(text, QV_XD_VALUE_SIZE)) return nullptr;
  qv_xd *node = qv_xd_new();
  if (!node) return nullptr;
  node->kind = kind;
  copy_name(node->name, name, flags);
  std::strcpy(node->value, text);
  return node;
}

bool named(const qv_xd *node, const char *name) { return qv_vxml_strcmp_ci(node->name, name) == 0; }

// Searches depth first: an element, then everything below it, then its next sibling. In the list
// a(b), b the b inside a is found before the one beside it.
qv_xd *find_below(qv_xd *node, const char *name, int depth) {
  for (; node; node = node->next) {
    if (named(node, name)) return node;
    // Bounds the recursion: children of an element at depth QV_XD_MAX_DEPTH are not searched.
    if (depth < QV_XD_MAX_DEPTH && node->child) {
      if (qv_xd *found = find_below(node->child, name, depth + 1)) return found;
    }
  }
  return nullptr;
}

// An attribute record with its links empty and its texts copied; the bytes
// after each terminator are left as they are, for the reason of
// new_element.
qv_xd_attr *new_attr(const char *name, const char *value) {
  auto *attr = static_cast<qv_xd_attr *>(qv_vxml_malloc(sizeof(qv_xd_attr)));
  if (!attr) return nullptr;
  attr->previous = attr->next = nullptr;
  // The lengths are not checked here; qv_xd_add_attr does so before it comes this way, and a
  // direct caller of link_attr has to do the same.
  std::memcpy(attr->name, name, std::strlen(name) + 1);
  std::memcpy(attr->value, value, std::strlen(value) + 1);
  return attr;
}

// One count per thread. Walking a list adds one for each record visited and link_after adds one
// more, so adding an attribute behind three others counts 4.
thread_local qv::xml::work_count counted;

// Links record after last, the end of the list that head starts (NULL:
// the list is empty).
template <class Record>
void link_after(Record *&head, Record *last, Record *record) {
  ++counted.links;
  if (last) {
    // Neither branch writes record->next, so the record must arrive with it NULL or the list would
    // have no proper end.
    last->next = record;
    record->previous = last;
  } else {
    head = record;
  }
}

}  // namespace

namespace qv::xml {

work_count &work_counted() { return counted; }

// Sets the links, the kind and the first byte of the value instead of clearing the whole record.
// name_length is not checked: it must be below QV_XD_NAME_SIZE, and name[name_length] must be the
// terminator, which is copied along.
qv_xd *new_element(const char *name, size_t name_length) {
  auto *node = static_cast<qv_xd *>(qv_vxml_malloc(sizeof(qv_xd)));
  if (!node) return nullptr;
  node->previous = node->next = node->parent = node->child = nullptr;
  node->attr = nullptr;
  node->kind = QV_XD_FRESH;
  std::memcpy(node->name, name, name_length + 1);
  node->value[0] = 0;
  return node;
}

// The caller keeps track of the last child, so no list is walked as in qv_xd_append. Passing NULL
// for last while parent has children would replace the head and lose them.
void link_child(qv_xd *parent, qv_xd *last, qv_xd *node) {
  link_after(parent->child, last, node);
  node->parent = parent;
}

qv_xd_attr *link_attr(qv_xd *node, qv_xd_attr *last, const char *name, const char *value) {
  qv_xd_attr *attr = new_attr(name, value);
  if (attr) link_after(node->attr, last, attr);
  return attr;
}

}  // namespace qv::xml

extern "C" {

// A negative size is refused before the cast, which would turn it into a huge unsigned one.
void *qv_vxml_malloc(int size) { return size < 0 ? nullptr : qv_allocate_rtn(static_cast<size_t>(size)); }

void qv_vxml_free(void *block) { qv_deallocate_rtn(block); }

// NULL compares as an empty text. The result is the difference of the first lower-cased bytes that
// differ: "Ab" against "aC" gives 'b' - 'c' = -1.
int qv_vxml_strcmp_ci(const char *a, const char *b) {
  if (!a) a = "";
  if (!b) b = "";
  for (;; ++a, ++b) {
    int ca = std::tolower(static_cast<unsigned char>(*a));
    int cb = std::tolower(static_cast<unsigned char>(*b));
    if (ca != cb || ca == 0) return ca - cb;
  }
}

qv_xd *qv_xd_new(void) {
  auto *node = static_cast<qv_xd *>(qv_vxml_malloc(sizeof(qv_xd)));
  if (node) std::memset(node, 0, sizeof *node);
  return node;
}

qv_xd *qv_xd_new_item_e(const char *name, const char *text, int flags) {
  return new_element(name, text, QV_XD_ITEM, flags);
}
qv_xd *qv_xd_new_grp_e(const char *name, int flags) { return new_element(name, "", QV_XD_GROUP, flags); }
qv_xd *qv_xd_new_item(const char *name, const char *text) { return qv_xd_new_item_e(name, text, 0); }
qv_xd *qv_xd_new_grp(const char *name) { return qv_xd_new_grp_e(name, 0); }

// node may head a chain of its own, which is then attached whole. No parent link is set here, and
// the walk to the end makes each append cost the length of the list.
qv_xd *qv_xd_append(qv_xd *list, qv_xd *node) {
  if (!list) return node;
  if (!node) return list;
  qv_xd *last = list;
  for (++counted.links; last->next; ++counted.links) last = last->next;
  last->next = node;
  node->previous = last;
  return list;
}

// With a NULL parent node is not attached and stays the caller's. Otherwise node alone gets its
// parent link, not the elements chained behind it.
qv_xd *qv_xd_add_item(qv_xd *parent, qv_xd *node) {
  if (!parent) return nullptr;
  if (!node) return parent;
  parent->child = qv_xd_append(parent->child, node);
  node->parent = parent;
  return parent;
}

// A name already present is not looked for: the second attribute goes to the end, and
// qv_xd_get_attr keeps returning the first.
int qv_xd_add_attr(qv_xd *node, const char *name, const char *value) {
  if (!node || !valid_name(name)) return -1;
  if (!value) value = "";
  if (!fits(value, QV_XD_VALUE_SIZE)) return -1;
  qv_xd_attr *last = node->attr;
  if (last)
    for (++counted.links; last->next; ++counted.links) last = last->next;
  return qv::xml::link_attr(node, last, name, value) ? 0 : -1;
}

int qv_xd_count(qv_xd *node) {
  int n = 0;
  for (; node; node = node->next) ++n;
  return n;
}

// The result points into the attribute record, so it lasts no longer than the record does.
const char *qv_xd_get_attr(qv_xd *node, const char *name, const char *dflt) {
  if (!node || !name || !*name) return dflt;
  for (qv_xd_attr *a = node->attr; a; a = a->next)
    if (qv_vxml_strcmp_ci(a->name, name) == 0) return a->value;
  return dflt;
}

// Starts from the first sibling whichever one is passed, and returns the text of the matching
// element, not of its attribute.
const char *qv_xd_find_attr(qv_xd *node, const char *elem, const char *aname, const char *avalue,
                            const char *dflt) {
  if (!node || !aname || !*aname || !avalue || !*avalue) return dflt;
  while (node->previous) node = node->previous;
  for (; node; node = node->next) {
    if (elem && *elem && !named(node, elem)) continue;
    const char *v = qv_xd_get_attr(node, aname, nullptr);
    if (v && qv_vxml_strcmp_ci(v, avalue) == 0) return node->value;
  }
  return dflt;
}

qv_xd *qv_xd_find_next(qv_xd *node, const char *name) {
  for (; node; node = node->next)
    if (named(node, name)) return node;
  return nullptr;
}

// Follows first children only; their siblings are not looked at.
qv_xd *qv_xd_find_down(qv_xd *node, const char *name) {
  for (; node; node = node->child)
    if (named(node, name)) return node;
  return nullptr;
}

qv_xd *qv_xd_find(qv_xd *node, const char *name) { return find_below(node, name, 0); }

// The path starts among the children of node, so node itself is not compared. For "a.b" the first
// child a is taken and b is sought among its children; a second a is not tried when the first has
// no b.
qv_xd *qv_xd_find_patt(qv_xd *node, const char *path) {
  if (!node || !path || !*path) return nullptr;
  qv_xd *found = nullptr;
  const char *p = path;
  for (;;) {
    const char *end = std::strchr(p, '.');
    size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
    if (n == 0 || n >= QV_XD_NAME_SIZE) return nullptr;
    char component[QV_XD_NAME_SIZE];
    std::memcpy(component, p, n);
    component[n] = 0;
    found = qv_xd_find_next(node->child, component);
    if (!found) return nullptr;
    if (!end) return found;
    node = found;
    p = end + 1;  // a trailing '.' leaves an empty component: NULL
  }
}

// Releases one element with its attributes. Children and neighbours are left alone, and neighbours
// keep their links to it, so the caller unlinks it first if they live on.
qv_xd *qv_xd_free(qv_xd *node) {
  if (!node) return nullptr;
  for (qv_xd_attr *a = node->attr; a;) {
    qv_xd_attr *next = a->next;
    qv_vxml_free(a);
    a = next;
  }
  qv_vxml_free(node);
  return nullptr;
}

// Without recursion, so that no depth of tree can exhaust the stack: an
// element's children are moved in front of its following siblings before
// the element is freed, which flattens the tree into one chain.
qv_xd *qv_xd_free_list(qv_xd *list) {
  while (list) {
    // For A(B, C), D the chain becomes A, B, C, D. The previous links are not mended, since
    // nothing here reads them.
    if (qv_xd *children = list->child) {
      qv_xd *last = children;
      while (last->next) last = last->next;
      last->next = list->next;
      list->next = children;
      list->child = nullptr;
    }
    // Read after the splice, so that it is the first child when there is one.
    qv_xd *next = list->next;
    qv_xd_free(list);
    list = next;
  }
  return nullptr;
}

}  // extern "C"
