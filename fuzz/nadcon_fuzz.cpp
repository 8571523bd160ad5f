// NADCON and HARN grid pairs from outside: the input split into the "las"
// and "los" bytes (the first byte's share in 256ths), loaded in memory and on
// demand, and points shifted both ways over and around the grid.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "qv_constants.h"
#include "qv_memory.h"
#include "qv_nadcon.h"

namespace {

void run(std::vector<unsigned char> &las, std::vector<unsigned char> &los, int in_memory) {
  auto *h = static_cast<qv_mth_nh *>(qv_allocate_rtn(sizeof(qv_mth_nh)));
  if (!h) std::abort();
  std::memset(h, 0, sizeof *h);
  std::strcpy(h->las_path, "fuzz.las");
  std::strcpy(h->los_path, "fuzz.los");
  h->las_file = fmemopen(las.data(), las.size(), "rb");
  h->los_file = fmemopen(los.data(), los.size(), "rb");
  if (!h->las_file || !h->los_file) std::abort();
  qv_constants *c = qv_constants_new();
  if (qv_mth_nh_load_constants(c, h, in_memory, nullptr, -1) == 1) {
    double xy[4][2] = {{h->xmin * 0.0174532925, h->ymin * 0.0174532925},
                       {h->xmax * 0.0174532925, h->ymax * 0.0174532925},
                       {(h->xmin + h->xmax) * 0.0087266462, (h->ymin + h->ymax) * 0.0087266462},
                       {(h->xmin - h->dx / 2) * 0.0174532925, h->ymin * 0.0174532925}};
    qv_mth_nh_fwd(h, 4, xy);
    qv_mth_nh_inv(h, 4, xy);
  }
  qv_mth_nh_unload_constants(c);
  qv_constants_del(c);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2 || size > (1 << 20)) return 0;
  const size_t rest = size - 1;
  const size_t cut = (rest * data[0]) >> 8;
  for (int in_memory : {1, 0}) {
    // fmemopen refuses an empty buffer: an empty part becomes one zero byte.
    std::vector<unsigned char> las(data + 1, data + 1 + cut), los(data + 1 + cut, data + size);
    if (las.empty()) las.push_back(0);
    if (los.empty()) los.push_back(0);
    run(las, los, in_memory);
  }
  return 0;
}
