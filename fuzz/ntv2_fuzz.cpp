// NTv2 grid shift files from outside: the bytes as an open file through
// the header reader (with and without kept copies), the checks with a
// report, the node reader in file units and converted, and closing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "qv_memory.h"
#include "qv_ntv2.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// A linked tree: the top-level list and every child list reach only active
// records of the handle, once each.
void check_tree(const qv_ntv2 *h) {
  int tops = 0;
  for (const qv_ntv2_rec *p = h->first_parent; p; p = p->next_sibling) {
    check(p >= h->records && p < h->records + h->num_files && p->active && !p->parent);
    check(++tops <= h->num_files);
  }
  check(tops == h->num_parents);
  for (int32_t i = 0; i < h->num_files; ++i) {
    int children = 0;
    for (const qv_ntv2_rec *c = h->records[i].first_child; c; c = c->next_sibling) {
      check(c->parent == &h->records[i]);
      check(++children <= h->num_files);
    }
    check(children == h->records[i].num_children);
  }
}

void run(std::vector<unsigned char> &bytes, int keep, FILE *report) {
  auto *h = static_cast<qv_ntv2 *>(qv_memalloc(sizeof(qv_ntv2)));
  check(h != nullptr);
  std::memset(h, 0, sizeof *h);
  std::strcpy(h->path, "fuzz.gsb");
  h->file = fmemopen(bytes.data(), bytes.size(), "rb");
  check(h->file != nullptr);
  if (qv_ntv2_hdrs_read(h, keep) == 0) {
    check_tree(h);
    qv_ntv2_validate(h, report);
    for (int convert : {0, 1}) {
      if (qv_ntv2_data_read(h, convert) != 0) break;
      for (int32_t i = 0; i < h->num_files; ++i) check(h->records[i].shifts != nullptr);
    }
  }
  qv_ntv2_close(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0 || size > (1 << 20)) return 0;
  static FILE *report = std::fopen("/dev/null", "w");
  std::vector<unsigned char> bytes(data, data + size);
  for (int keep : {0, 1}) run(bytes, keep, report);
  return 0;
}
