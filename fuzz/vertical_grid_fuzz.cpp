// Vertical grid files from outside: the first byte picks the format, the
// rest is the file on a memory stream. The header reader, the values read
// whole and cropped to an extent taken from the input's last 16 bytes,
// the values written back, and the grid loaded in memory and on demand with
// the transform loops run over it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "qv_gcs_extent.h"
#include "qv_vtm.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

struct format_row {
  qv_vtm_hdr *(*open)(const char *, FILE *);
  int (*from_file)(qv_vtm_hdr *, int, int);
  int (*to_file)(const qv_vtm_hdr *);
};
constexpr format_row kFormats[] = {
    {qv_vtm_vtgridfile_hdr_open, qv_vtm_vtgridfile_hdr_from_file, qv_vtm_vtgridfile_hdr_to_file},
    {qv_vtm_egm84_hdr_open, qv_vtm_egm84_hdr_from_file, qv_vtm_egm84_hdr_to_file},
    {qv_vtm_egm96_hdr_open, qv_vtm_egm96_hdr_from_file, qv_vtm_egm96_hdr_to_file},
    {qv_vtm_geoid_hdr_open, qv_vtm_geoid_hdr_from_file, qv_vtm_geoid_hdr_to_file},
    {qv_vtm_vertcon_hdr_open, qv_vtm_vertcon_hdr_from_file, qv_vtm_vertcon_hdr_to_file},
};

qv_vtm_hdr *open_header(const format_row &f, std::vector<unsigned char> &bytes) {
  FILE *stream = fmemopen(bytes.data(), bytes.size(), "rb");
  check(stream != nullptr);
  qv_vtm_hdr *h = f.open("fuzz", stream);
  check(h != nullptr);
  if (f.from_file(h, 2, 0) == 0) return h;
  qv_vtm_hdr_close(h);
  return nullptr;
}

void write_back(const format_row &f, qv_vtm_hdr *h) {
  char *out = nullptr;
  size_t size = 0;
  h->file = open_memstream(&out, &size);
  check(h->file != nullptr);
  (void)f.to_file(h);
  (void)qv_vtm_std_write_data(h);
  std::fclose(h->file);
  h->file = nullptr;
  std::free(out);
}

void read(const format_row &f, std::vector<unsigned char> &bytes, const qv_gcs_extent *box) {
  qv_vtm_hdr *h = open_header(f, bytes);
  if (!h) return;
  const int status = qv_vtm_std_read_data(h, box);
  check(status == 1 || status == -1 || status == -2);
  if (status == 1) {
    check(h->values != nullptr && h->file == nullptr && h->ncols >= 2 && h->nrows >= 2);
    // Touch every value: an undersized array shows under the sanitizers.
    volatile float sum = 0;
    for (int64_t i = 0; i < int64_t{h->ncols} * h->nrows; ++i) sum = sum + h->values[i];
    static FILE *sink = std::fopen("/dev/null", "w");
    qv_vtm_dump_hdr(sink, h, 1, 1);
    qv_vtm_dump_data(sink, h, 1, 1, 0, 3);
    write_back(f, h);
  }
  qv_vtm_hdr_close(h);
}

// Both transform loops over a loaded grid with every interpolation type, at
// its corners, its centre, between nodes and beyond its edges.
void transform(qv_vtm_hdr *h) {
  constexpr double kRad = 0.017453292519943295;
  const double xs[] = {h->lon_min, h->lon_max, (h->lon_min + h->lon_max) / 2,
                       h->lon_min + 0.3 * h->lon_inc, h->lon_max + h->lon_inc};
  const double ys[] = {h->lat_min, h->lat_max, (h->lat_min + h->lat_max) / 2,
                       h->lat_max - 0.7 * h->lat_inc, h->lat_min - h->lat_inc};
  constexpr int n = 25;
  double xy[n][2], z[n];
  for (int i = 0; i < n; ++i) xy[i][0] = xs[i % 5] * kRad, xy[i][1] = ys[i / 5] * kRad, z[i] = 0;
  const int kept = h->interpolation;
  for (int type : {2, 3, 4, 12, 7}) {
    h->interpolation = type;
    for (int direction : {0, 1}) {
      check(qv_vtm_transform(h, 1, 0, 1, 1, direction, n, xy, z) <= n);
      check(qv_vtm_egm96_transform_data(h, 1, 0, 1, 1, direction, n, xy, z) <= n);
    }
  }
  h->interpolation = kept;
}

void load(const format_row &f, std::vector<unsigned char> &bytes, int in_memory,
          const qv_gcs_extent *box) {
  qv_vtm_hdr *h = open_header(f, bytes);
  if (!h) return;
  // Without constants the handle stays ours; a failed load closed it.
  if (qv_vtm_std_load_constants(nullptr, h, in_memory, box) != 1) return;
  transform(h);
  qv_vtm_hdr_close(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2 || size > (1 << 20)) return 0;
  const format_row &f = kFormats[data[0] % (sizeof kFormats / sizeof *kFormats)];
  std::vector<unsigned char> bytes(data + 1, data + size);
  qv_gcs_extent extent{};
  const qv_gcs_extent *box = nullptr;
  if (bytes.size() >= 16) {
    float v[4];
    std::memcpy(v, bytes.data() + bytes.size() - 16, sizeof v);
    extent = {v[0], v[1], v[2], v[3], 0, 0.017453292519943295};
    box = &extent;
  }
  read(f, bytes, nullptr);
  read(f, bytes, box);
  load(f, bytes, 0, nullptr);
  load(f, bytes, 1, box);
  return 0;
}
