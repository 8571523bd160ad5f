// What the vertical grid layer, its formats and the grid methods share: a
// format's fixed header values, the bounded byte writer of the header
// writers, and the methods' load, unload and usable by format.
#ifndef HX_QV_METHODS_VERTICAL_INTERNAL_H
#define HX_QV_METHODS_VERTICAL_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "qv_vectors.h"
#include "qv_vtm.h"

namespace qv::vtm {

// The values a format fixes before any header value is known.
struct layout {
  const char *info;
  int32_t header_length;
  int32_t left_pad, right_pad;
  int32_t lat_direction;
  int32_t mode;
  double scale;
};

// Releases what the handle holds besides its file and path, then sets the
// layout's values and zero for every bound, increment and size.
void reset(qv_vtm_hdr *h, const layout &l, int interpolation, int file_type);

// Numbers in the file's byte order into a small fixed buffer.
template <size_t N>
struct byte_writer {
  unsigned char bytes[N] = {};
  size_t used = 0;
  bool flip;

  explicit byte_writer(bool f) : flip(f) {}
  template <class T>
  void put(T v) {
    if (used + sizeof v > N) return;
    unsigned char *at = bytes + used;
    std::memcpy(at, &v, sizeof v);
    if (flip)
      for (size_t i = 0; i < sizeof v / 2; ++i) {
        const unsigned char t = at[i];
        at[i] = at[sizeof v - 1 - i];
        at[sizeof v - 1 - i] = t;
      }
    used += sizeof v;
  }
  void text(const char *s, size_t n) {
    if (used + n > N) return;
    std::memcpy(bytes + used, s, strnlen(s, n));  // the rest stays zero
    used += n;
  }
  bool write(FILE *f) const { return std::fwrite(bytes, 1, used, f) == used; }
};

// A grid method's data: where its files live and how a header is read.
struct format {
  qv_vtm_hdr *(*open)(const char *name, FILE *stream);
  int (*from_file)(qv_vtm_hdr *h, int interpolation, int file_type);
  const char *directory;  // below "vertical"
  const char *extension;  // NULL: the name as given
};

extern const format kEgm84, kEgm96, kGeoid, kVertcon, kVtgridfile;

// Opens name under the data home's vertical/<directory>, or uses stream.
qv_vtm_hdr *open_grid(const char *name, FILE *stream, const format &f);

int load_grid(const format &f, int default_interpolation, qv_constants *constants,
              const char *dataset, int interpolation, int in_memory, const qv_gcs_extent *extent);
int usable_grid(const format &f, qv_parameter_slots parameters);
void unload(qv_constants *constants);

template <const format &F, int Default>
int load(qv_constants *constants, const char *dataset, int interpolation, int in_memory,
         const qv_gcs_extent *extent) {
  return load_grid(F, Default, constants, dataset, interpolation, in_memory, extent);
}
template <const format &F>
int usable(qv_parameter_slots parameters) {
  return usable_grid(F, parameters);
}

}  // namespace qv::vtm

#endif
