// Vertical grid files from outside: the first byte picks the format, the
// rest is the file on a memory stream. The header reader, the values read
// whole and cropped to an extent taken from the input's last 16 bytes,
// the method's load in memory and on demand, and the values written back.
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

void load(const format_row &f, std::vector<unsigned char> &bytes, int in_memory,
          const qv_gcs_extent *box) {
  qv_vtm_hdr *h = open_header(f, bytes);
  if (!h) return;
  // Without constants the handle stays ours; a failed load closed it.
  if (qv_vtm_std_load_constants(nullptr, h, in_memory, box) == 1) qv_vtm_hdr_close(h);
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
  return 0;
}
