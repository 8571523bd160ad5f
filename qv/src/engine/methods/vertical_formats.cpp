// The EGM84, EGM96, GEOID and VERTCON grid formats: per format the open,
// the header reader (byte order found from the header itself), the header
// writer and the defaults, all filling the common vertical grid handle.
#include <sys/types.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "qv/src/engine/methods/vertical_internal.h"
#include "qv_util.h"

namespace {

using qv::vtm::layout;

constexpr layout kEgm84Layout = {"EGM84", 0, 0, 0, 2, 1, 1.0};
constexpr layout kEgm96Layout = {"EGM96", 24, 0, 0, 2, 1, 1.0};
constexpr layout kGeoidLayout = {"geoid", 44, 0, 0, 1, 1, 1.0};
constexpr layout kVertconLayout = {"", 92, 4, 0, 1, 2, 1000.0};

constexpr int kEgm96Header = 24, kGeoidHeader = 44, kVertconHeader = 92, kVertconText = 64;

bool read_bytes(FILE *f, unsigned char *to, size_t n) { return std::fread(to, 1, n, f) == n; }

// Computed sizes that the file's records can hold: a count of nodes whose
// 4-byte values, with one lead word, fit a 32-bit record length.
bool count_fits(int64_t n) { return n >= 0 && (n + 1) * 4 <= INT32_MAX; }

// int(q + 0.5) + 1 nodes, or -1 when the quotient is no count.
int64_t nodes(double span, double inc) {
  const double q = span / inc + 0.5;
  if (!(q >= 0 && q < 2147483647.0)) return -1;
  return static_cast<int64_t>(q) + 1;
}

// The last node's edge, centre and wrap from the west and south edges.
void derive_bounds(qv_vtm_hdr *h) {
  h->lon_max = h->lon_min + h->lon_inc * (h->ncols - 1.0);
  h->lat_max = h->lat_min + h->lat_inc * (h->nrows - 1.0);
}
void derive_centre(qv_vtm_hdr *h) {
  h->central_meridian = (h->lon_min + h->lon_max) / 2;
  h->wrap = h->lon_max - h->lon_min == 360.0;
}

bool has_file(const qv_vtm_hdr *h) { return h && h->file; }

}  // namespace

namespace qv::vtm {
const format kEgm84 = {qv_vtm_egm84_hdr_open, qv_vtm_egm84_hdr_from_file, "egm", "grd"};
const format kEgm96 = {qv_vtm_egm96_hdr_open, qv_vtm_egm96_hdr_from_file, "egm", "grd"};
const format kGeoid = {qv_vtm_geoid_hdr_open, qv_vtm_geoid_hdr_from_file, "geoid", "bin"};
const format kVertcon = {qv_vtm_vertcon_hdr_open, qv_vtm_vertcon_hdr_from_file, "vertcon", nullptr};
}  // namespace qv::vtm

extern "C" {

// ---- EGM84: no header, 19 x 37 big-endian values from the north pole.

qv_vtm_hdr *qv_vtm_egm84_hdr_open(const char *name, FILE *stream) {
  return qv::vtm::open_grid(name, stream, qv::vtm::kEgm84);
}

void qv_vtm_egm84_hdr_default(qv_vtm_hdr *h, int interpolation, int file_type) {
  if (!h) return;
  qv::vtm::reset(h, kEgm84Layout, interpolation, file_type);
  h->ncols = 37;
  h->nrows = 19;
  h->record_length = 148;
  h->lon_min = 0;
  h->lon_max = 360;
  h->lat_min = -90;
  h->lat_max = 90;
  h->lon_inc = h->lat_inc = 10;
  h->central_meridian = 180;
  h->wrap = 1;
}

int qv_vtm_egm84_hdr_from_file(qv_vtm_hdr *h, int interpolation, int file_type) {
  if (!has_file(h)) return -1;
  qv_vtm_egm84_hdr_default(h, interpolation, file_type);
  return 0;
}

int qv_vtm_egm84_hdr_to_file(const qv_vtm_hdr *h) { return has_file(h) ? 0 : -1; }

// ---- EGM96: six 4-byte reals, rows from the north.

qv_vtm_hdr *qv_vtm_egm96_hdr_open(const char *name, FILE *stream) {
  return qv::vtm::open_grid(name, stream, qv::vtm::kEgm96);
}

void qv_vtm_egm96_hdr_default(qv_vtm_hdr *h, int interpolation, int file_type) {
  if (h) qv::vtm::reset(h, kEgm96Layout, interpolation, file_type);
}

int qv_vtm_egm96_hdr_from_file(qv_vtm_hdr *h, int interpolation, int file_type) {
  if (!has_file(h)) return -1;
  unsigned char b[kEgm96Header];
  if (!read_bytes(h->file, b, sizeof b)) return -1;
  float v[6];
  std::memcpy(v, b, sizeof v);
  // A value read in the wrong order shows an absurd magnitude.
  bool other_order = false;
  for (float x : v)
    if (x != 0 && (std::fabs(x) > 1e20f || std::fabs(x) < 1e-20f)) other_order = true;
  if (other_order) qv_swap4_flt(v, 6);
  qv_vtm_egm96_hdr_default(h, interpolation, file_type);
  h->flip = other_order;
  h->lat_min = v[0];
  h->lat_max = v[1];
  h->lon_min = v[2];
  h->lon_max = v[3];
  h->lat_inc = v[4];
  h->lon_inc = v[5];
  const int64_t ncols = nodes(h->lon_max - h->lon_min, h->lon_inc);
  const int64_t nrows = nodes(h->lat_max - h->lat_min, h->lat_inc);
  // A quotient that is no count leaves a degenerate grid, which no load takes.
  h->ncols = count_fits(ncols) ? static_cast<int32_t>(ncols) : 0;
  h->nrows = count_fits(nrows) ? static_cast<int32_t>(nrows) : 0;
  h->record_length = 4 * h->ncols;
  derive_centre(h);
  return 0;
}

int qv_vtm_egm96_hdr_to_file(const qv_vtm_hdr *h) {
  if (!has_file(h)) return -1;
  qv::vtm::byte_writer<kEgm96Header> w(h->flip != 0);
  for (double x : {h->lat_min, h->lat_max, h->lon_min, h->lon_max, h->lat_inc, h->lon_inc})
    w.put(static_cast<float>(x));
  return w.write(h->file) ? 0 : -1;
}

// ---- GEOID: four 8-byte reals and three integers, rows from the south.

qv_vtm_hdr *qv_vtm_geoid_hdr_open(const char *name, FILE *stream) {
  return qv::vtm::open_grid(name, stream, qv::vtm::kGeoid);
}

void qv_vtm_geoid_hdr_default(qv_vtm_hdr *h, int interpolation, int file_type) {
  if (h) qv::vtm::reset(h, kGeoidLayout, interpolation, file_type);
}

int qv_vtm_geoid_hdr_from_file(qv_vtm_hdr *h, int interpolation, int file_type) {
  if (!has_file(h)) return -1;
  unsigned char b[kGeoidHeader];
  if (!read_bytes(h->file, b, sizeof b)) return -1;
  double reals[4];
  int32_t ints[3];
  std::memcpy(reals, b, sizeof reals);
  std::memcpy(ints, b + 32, sizeof ints);
  // The kind word is 1; read in the wrong order it is huge.
  const bool other_order = ints[2] > 10;
  if (other_order) {
    qv_swap8_dbl(reals, 4);
    qv_swap4_int(ints, 3);
  }
  qv_vtm_geoid_hdr_default(h, interpolation, file_type);
  h->flip = other_order;
  h->lat_min = reals[0];
  h->lon_min = reals[1];
  h->lat_inc = reals[2];
  h->lon_inc = reals[3];
  h->nrows = ints[0];
  h->ncols = ints[1];
  // A record too long for 32 bits is left 0, which no load takes.
  h->record_length = count_fits(h->ncols) ? 4 * h->ncols : 0;
  derive_bounds(h);
  derive_centre(h);
  return 0;
}

int qv_vtm_geoid_hdr_to_file(const qv_vtm_hdr *h) {
  if (!has_file(h)) return -1;
  qv::vtm::byte_writer<kGeoidHeader> w(h->flip != 0);
  for (double x : {h->lat_min, h->lon_min, h->lat_inc, h->lon_inc}) w.put(x);
  for (int32_t n : {h->nrows, h->ncols, int32_t{1}}) w.put(n);
  return w.write(h->file) ? 0 : -1;
}

// ---- VERTCON: a text and seven numbers in a header row as long as the
// data rows, each a lead word and ncols values stored at 1000 x height.

qv_vtm_hdr *qv_vtm_vertcon_hdr_open(const char *name, FILE *stream) {
  return qv::vtm::open_grid(name, stream, qv::vtm::kVertcon);
}

void qv_vtm_vertcon_hdr_default(qv_vtm_hdr *h, int interpolation, int file_type) {
  if (h) qv::vtm::reset(h, kVertconLayout, interpolation, file_type);
}

int qv_vtm_vertcon_hdr_from_file(qv_vtm_hdr *h, int interpolation, int file_type) {
  if (!has_file(h)) return -1;
  unsigned char b[kVertconHeader];
  if (!read_bytes(h->file, b, sizeof b)) return -1;
  int32_t ints[3];
  float reals[4];
  std::memcpy(ints, b + kVertconText, sizeof ints);
  std::memcpy(reals, b + kVertconText + 12, sizeof reals);
  // nz is 1 in the file's order.
  const bool other_order = ints[2] != 1;
  if (other_order) {
    qv_swap4_int(ints, 3);
    qv_swap4_flt(reals, 4);
  }
  qv_vtm_vertcon_hdr_default(h, interpolation, file_type);
  std::memcpy(h->info, b, kVertconText);
  h->info[kVertconText] = 0;
  h->flip = other_order;
  h->ncols = ints[0];
  h->nrows = ints[1];
  h->lon_min = reals[0];
  h->lon_inc = reals[1];
  h->lat_min = reals[2];
  h->lat_inc = reals[3];
  // A header row shorter than the header would overlap the first row.
  if (!count_fits(h->ncols) || (int64_t{h->ncols} + 1) * 4 < kVertconHeader) return -1;
  h->header_length = h->record_length = (h->ncols + 1) * 4;
  derive_bounds(h);
  derive_centre(h);
  return fseeko(h->file, h->header_length, SEEK_SET) == 0 ? 0 : -1;
}

int qv_vtm_vertcon_hdr_to_file(const qv_vtm_hdr *h) {
  if (!has_file(h)) return -1;
  qv::vtm::byte_writer<kVertconHeader> w(h->flip != 0);
  w.text(h->info, kVertconText);
  for (int32_t n : {h->ncols, h->nrows, int32_t{1}}) w.put(n);
  for (double x : {h->lon_min, h->lon_inc, h->lat_min, h->lat_inc}) w.put(static_cast<float>(x));
  if (!w.write(h->file)) return -1;
  for (int64_t i = kVertconHeader; i < h->header_length; ++i)
    if (std::fputc(0, h->file) == EOF) return -1;
  return std::fflush(h->file) == 0 ? 0 : -1;
}

}  // extern "C"
