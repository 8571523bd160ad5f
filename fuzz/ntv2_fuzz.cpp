// NTv2 grid shift files from outside: the bytes as an open file through
// the header reader (with and without kept copies), the checks with a
// report, the node reader in file units and converted, and closing; then
// the method's load in memory and on demand, trimmed to an extent taken
// from the input's last 16 bytes (past the END record, where the reader
// does not look), and points shifted both ways on and around every
// sub-grid's edges.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "qv_gcs_extent.h"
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

qv_ntv2 *open_bytes(std::vector<unsigned char> &bytes);

void run(std::vector<unsigned char> &bytes, int keep, FILE *report) {
  qv_ntv2 *h = open_bytes(bytes);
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

qv_ntv2 *open_bytes(std::vector<unsigned char> &bytes) {
  auto *h = static_cast<qv_ntv2 *>(qv_memalloc(sizeof(qv_ntv2)));
  check(h != nullptr);
  std::memset(h, 0, sizeof *h);
  std::strcpy(h->path, "fuzz.gsb");
  h->file = fmemopen(bytes.data(), bytes.size(), "rb");
  check(h->file != nullptr);
  return h;
}

// On, just inside and just outside each edge and corner of every active
// sub-grid, in degrees.
void shift_around(qv_ntv2 *h) {
  constexpr double kRad = 0.017453292519943295;
  std::vector<double> xy;
  for (int32_t i = 0; i < h->num_files && xy.size() < 4096; ++i) {
    const qv_ntv2_rec &r = h->records[i];
    if (!r.active) continue;
    for (double fx : {-1.0, -0.5, 0.0, 1e-9, 0.5, 1.0 - 1e-9, 1.0, 1.5, 2.0})
      for (double fy : {-1.0, -0.5, 0.0, 1e-9, 0.5, 1.0 - 1e-9, 1.0, 1.5, 2.0}) {
        const double x = fx < 0 ? r.lon_min + fx * r.lon_inc
                         : fx > 1 ? r.lon_max + (fx - 1) * r.lon_inc
                                  : r.lon_min + fx * (r.lon_max - r.lon_min);
        const double y = fy < 0 ? r.lat_min + fy * r.lat_inc
                         : fy > 1 ? r.lat_max + (fy - 1) * r.lat_inc
                                  : r.lat_min + fy * (r.lat_max - r.lat_min);
        xy.push_back(x * kRad);
        xy.push_back(y * kRad);
      }
  }
  const int n = static_cast<int>(xy.size() / 2);
  if (n == 0) return;
  std::vector<double> back = xy;
  check(qv_ntv2_fwd(h, n, reinterpret_cast<double(*)[2]>(xy.data())) <= n);
  check(qv_ntv2_inv(h, n, reinterpret_cast<double(*)[2]>(back.data())) <= n);
}

void load(std::vector<unsigned char> &bytes, int in_memory) {
  qv_gcs_extent extent{};
  const qv_gcs_extent *box = nullptr;
  if (bytes.size() >= 16) {
    float f[4];
    std::memcpy(f, bytes.data() + bytes.size() - 16, sizeof f);
    extent = {f[0], f[1], f[2], f[3], 0, 0.017453292519943295};
    box = &extent;
  }
  qv_ntv2 *h = open_bytes(bytes);
  // Without constants the prepared handle stays the caller's to close.
  if (qv_ntv2_load(nullptr, h, in_memory, box) != 1) return;
  check_tree(h);
  shift_around(h);
  qv_ntv2_close(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0 || size > (1 << 20)) return 0;
  static FILE *report = std::fopen("/dev/null", "w");
  std::vector<unsigned char> bytes(data, data + size);
  for (int keep : {0, 1}) run(bytes, keep, report);
  for (int in_memory : {1, 0}) load(bytes, in_memory);
  return 0;
}
