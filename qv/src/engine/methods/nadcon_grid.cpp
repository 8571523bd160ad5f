// NADCON and HARN grid pairs: the open pair, its header in either byte
// order, the cells in memory (trimmed to an extent) or read on demand under
// the pair's lock, the bilinear shift both ways, the writer and the dumps.
// Every size the header claims is checked against both files before it
// sizes an allocation or a seek.
#include "qv_nadcon.h"
#include "grid_bytes.h"

#include <sys/types.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qv/src/engine/methods/grid_cache.h"
#include "qv/src/engine/methods/grid_rows.h"
#include "qv/src/engine/methods/nadcon_internal.h"
#include "qv_constants.h"
#include "qv_datahome.h"
#include "qv_gcs_extent.h"
#include "qv_generic.h"
#include "qv_geogtran.h"
#include "qv_memory.h"
#include "qv_spheroid_math.h"
#include "qv_util.h"

namespace {

// Shifts geographic coordinates by two parallel grids of arc-second offsets, las for latitude and
// los for longitude. A handle is opened, its header is read and checked, and then either the cells
// are loaded and the files closed, or the files stay open behind a mutex. Both directions turn
// radians into degrees, find the cell, interpolate and convert back, the inverse by repeated
// correction. The entry points at the end reach the handle through a transformation's constants
// and share it between transformations through a cache.
constexpr int kHeaderSize = 96;
// Also decides the byte order: a larger first count is taken as swapped. A count of 100 read in
// the wrong order comes out as 1677721600.
constexpr int32_t kMaxCols = 99999;
constexpr double kDegrees = 57.29577951308232;
constexpr double kRadians = 0.017453292519943295;
constexpr double kSeconds = 3600.0;
constexpr double kTolerance = 3.552713678800501e-15;  // 2^-48 degrees
constexpr int kMaxCorrections = 50;

int32_t int_at(const unsigned char *at) { return qv::grid::value_at<int32_t>(at); }
float flt_at(const unsigned char *at) { return qv::grid::value_at<float>(at); }

// Leaves the stream at its end, so the caller must seek before it reads. A failure of either call
// gives -1.
int64_t file_size(FILE *file) {
  if (fseeko(file, 0, SEEK_END) != 0) return -1;
  return static_cast<int64_t>(ftello(file));
}

bool seek(FILE *file, int64_t at) { return fseeko(file, static_cast<off_t>(at), SEEK_SET) == 0; }

// The pointers are cleared so that a later qv_mth_nh_close does not close the same stream twice.
void close_files(qv_mth_nh *h) {
  if (h->las_file) std::fclose(h->las_file);
  if (h->los_file) std::fclose(h->los_file);
  h->las_file = h->los_file = nullptr;
}

// Null for a count below 1 or a byte size that would wrap size_t, so callers have a single failure
// to test for.
float *cells(int64_t count) {
  if (count <= 0 || static_cast<uint64_t>(count) > SIZE_MAX / sizeof(float)) return nullptr;
  return static_cast<float *>(qv_allocate_rtn(static_cast<size_t>(count) * sizeof(float)));
}

// A header the rest of the reader can trust: sizes in range and the rows
// it claims present in both files.
bool header_sound(const qv_mth_nh *h, int64_t las_size, int64_t los_size) {
  // Interpolation needs two nodes each way; locate clamps to ncols - 2 and nrows - 2, which would
  // go negative with fewer.
  if (h->ncols < 2 || h->ncols > kMaxCols || h->nrows < 2 || h->nz < 0) return false;
  // The 96 header bytes must fit in the first record, so ncols + nz is at least 24. This also
  // refuses the length 0 set for a size out of range.
  if (h->record_length < kHeaderSize) return false;
  // Written as !(x > 0) so that a NaN step is refused as well.
  if (!(h->dx > 0) || !(h->dy > 0) || !std::isfinite(h->dx) || !std::isfinite(h->dy)) return false;
  if (!std::isfinite(h->xmin) || !std::isfinite(h->ymin)) return false;
  // The header fills one whole record ahead of the rows. With 100 columns, nz 1 and 3 rows a
  // record is 404 bytes and each file needs 1616.
  const int64_t need = (static_cast<int64_t>(h->nrows) + 1) * h->record_length;
  return las_size >= need && los_size >= need;
}

// The four cells (row, col), (row, col + 1), (row + 1, col), (row + 1, col + 1).
bool get_shifts(const qv_mth_nh *h, int which, int32_t col, int32_t row, float w[4]) {
  // Grid 0 is latitude (las) and grid 1 longitude (los).
  const float *data = which == 0 ? h->las_cells : h->los_cells;
  if (data) {
    const float *at = data + col + static_cast<int64_t>(row) * h->ncols;
    w[0] = at[0];
    w[1] = at[1];
    w[2] = at[h->ncols];
    w[3] = at[h->ncols + 1];
    return true;
  }
  FILE *file = which == 0 ? h->las_file : h->los_file;
  if (!file) return false;
  // Skips the header record, the rows before this one and the nz values in front of the cells.
  // With records of 404 bytes and nz 1, row 2 and column 5 start at 3 * 404 + 6 * 4 = 1236.
  const int64_t at = (static_cast<int64_t>(row) + 1) * h->record_length +
                     (static_cast<int64_t>(h->nz) + col) * 4;
  // Both rows from the handle's row cache (keyed by file and row, so that
  // a cell's two rows never share a slot); without one each pair of cells
  // is read alone. The caller holds the pair's lock.
  auto **cache = reinterpret_cast<qv::grid::row_cache **>(const_cast<void **>(&h->rows));
  // Created on the first read, hence the write through a const handle; the caller's lock keeps two
  // threads from creating it at once.
  if (!*cache) *cache = qv::grid::rows_create(int64_t{h->ncols} * 4);
  bool ok = *cache != nullptr;
  for (int j = 0; ok && j < 2; ++j) {
    const int64_t first = (static_cast<int64_t>(row) + 1 + j) * h->record_length + int64_t{h->nz} * 4;
    const unsigned char *cells = qv::grid::rows_get(*cache, file, (uint64_t(which) << 32) | uint32_t(row + j), first,
                                                    int64_t{h->ncols} * 4);
    ok = cells != nullptr;
    // Row j fills w[2j] and w[2j + 1]. A copy is used because the cached bytes need not be aligned
    // for float.
    if (ok) std::memcpy(w + 2 * j, cells + int64_t{col} * 4, 2 * sizeof(float));
  }
  // Reached without a cache and also after a cached row failed, so a failed row gets one more try
  // with just the two pairs needed.
  if (!ok)
    ok = seek(file, at) && std::fread(w, sizeof(float), 2, file) == 2 && seek(file, at + h->record_length) &&
         std::fread(w + 2, sizeof(float), 2, file) == 2;
  // Clears the error and end-of-file flags, so that one failed point does not mark the stream for
  // the next.
  if (!ok) std::clearerr(file);
  // Both ways of reading deliver the file's byte order, so one swap serves them. Cells in memory
  // were swapped at load and returned earlier.
  if (ok && h->swapped) qv_swap4_flt(w, 4);
  return ok;
}

// ex and ey are -1 before the first column or row, 1 from the last one on, and 0 between. col and
// row are clamped to a cell that exists, while fx and fy count from the unclamped one.
struct location {
  int32_t col, row;
  int ex, ey;
  double fx, fy;
};

// A plain cast would turn -0.4 into 0 and put a point west of the grid in its first column; NaN
// gives -1 too.
int32_t index_of(double t) { return t >= 0 ? static_cast<int32_t>(t) : -1; }

// The caller keeps the position within one cell of the grid (or stops
// before), so the indexes fit.
location locate(const qv_mth_nh *h, double lon, double lat) {
  // With xmin -100 and dx 0.25, longitude -100.1 gives fxt -0.4, so col0 is -1, fx 0.6, ex -1 and
  // col 0.
  const double fxt = (lon - h->xmin) / h->dx, fyt = (lat - h->ymin) / h->dy;
  const int32_t col0 = index_of(fxt), row0 = index_of(fyt);
  location l{};
  l.fx = fxt - col0;
  l.fy = fyt - row0;
  // A point exactly on the last column gets 1 with fraction 0, which yields the edge value
  // unchanged.
  l.ex = col0 < 0 ? -1 : col0 > h->ncols - 2 ? 1 : 0;
  l.ey = row0 < 0 ? -1 : row0 > h->nrows - 2 ? 1 : 0;
  l.col = col0 < 0 ? 0 : col0 > h->ncols - 2 ? h->ncols - 2 : col0;
  l.row = row0 < 0 ? 0 : row0 > h->nrows - 2 ? h->nrows - 2 : row0;
  return l;
}

bool calculate_shift(const qv_mth_nh *h, const location &l, int which, double *shift) {
  float f[4];
  if (!get_shifts(h, which, l.col, l.row, f)) return false;
  double w00 = f[0], w01 = f[1], w10 = f[2], w11 = f[3];
  // Over an edge the window moves out and the missing cells count as 0.
  if (l.ex == -1) {
    // The copies must come before the zeroing. With fx 0.6 and edge values of 2 the shift is 1.2,
    // falling to 0 one cell out.
    w01 = w00, w11 = w10, w00 = 0, w10 = 0;
  } else if (l.ex == 1) {
    w00 = w01, w10 = w11, w01 = 0, w11 = 0;
  }
  // Works on the result of the column step, so beyond a corner at most one of the four values is
  // not zero.
  if (l.ey == -1) {
    w10 = w00, w11 = w01, w00 = 0, w01 = 0;
  } else if (l.ey == 1) {
    w00 = w10, w01 = w11, w10 = 0, w11 = 0;
  }
  *shift = ((w00 + (w01 - w00) * l.fx) + (w10 - w00) * l.fy) + (((w11 - w01) - w10) + w00) * l.fx * l.fy;
  return true;
}

// The caller holds the pair's lock (in memory there is none).
bool shifts_at(const qv_mth_nh *h, double lon, double lat, double *s_lon, double *s_lat) {
  // One lookup serves both grids, because their geometry comes from the las header alone.
  const location l = locate(h, lon, lat);
  return calculate_shift(h, l, 1, s_lon) && calculate_shift(h, l, 0, s_lat);
}

// Degrees, wrapped and mirrored; false when out of the grid's reach.
bool prepare(const qv_mth_nh *h, const double p[2], double *lon, double *lat, double *sign) {
  *lon = p[0] * kDegrees;
  *lat = p[1] * kDegrees;
  // Keeps longitudes continuous across the antimeridian: 179 becomes -181, next to -180.
  if (*lon > 140) *lon -= 360;
  *sign = 1;
  // A southern point west of -164 is looked up at the mirrored latitude, -14 as 14; the callers
  // multiply the result by sign to put it back in the south.
  if (*lat < 0 && *lon < -164) {
    *lat = -*lat;
    *sign = -1;
  }
  // The reach ends, exclusively, one step beyond each edge, where the taper in calculate_shift
  // arrives at 0. This bounds the indexes locate computes, and NaN fails the comparisons.
  return h->xmin - h->dx < *lon && *lon < h->xmax + h->dx && h->ymin - h->dy < *lat &&
         *lat < h->ymax + h->dy;
}

// Between 64 and 128 degrees neighbouring doubles are 2^-46 apart, more than the tolerance, so
// only an exact match passes there. That is why the inverse also needs a limit on corrections.
bool converged(double d) { return d == 0 || std::fabs(d) <= kTolerance; }

// Frees the handle itself, so the caller's pointer is dead after a failure code from here.
int fail_and_close(qv_mth_nh *h, int code) {
  qv_mth_nh_close(h);
  return code;
}

// Longitude cuts are skipped for an extent across the antimeridian; each cut
// leaves at least two columns or rows.
int32_t cut(double t, int32_t limit) {
  // Zero, negative and NaN distances cut nothing.
  if (!(t > 0)) return 0;
  const double f = std::floor(t);
  // Rounding down keeps the cell the extent only partly covers: 3.6 steps cut 3 columns. The
  // comparison is made in double so that a huge distance never reaches the cast.
  return f >= limit ? (limit > 0 ? limit : 0) : static_cast<int32_t>(f);
}

// ncols and nrows are the trimmed counts by now, while record_length still describes the file, so
// each seek passes over the columns that were cut.
bool read_cells(qv_mth_nh *h, FILE *file, float *to, int32_t west, int32_t south) {
  for (int32_t r = 0; r < h->nrows; ++r) {
    const int64_t at = (static_cast<int64_t>(south) + r + 1) * h->record_length +
                       (static_cast<int64_t>(h->nz) + west) * 4;
    float *row = to + static_cast<int64_t>(r) * h->ncols;
    if (!seek(file, at) || std::fread(row, sizeof(float), h->ncols, file) != static_cast<size_t>(h->ncols))
      return false;
  }
  return !std::ferror(file);
}

// "dir/name.ext" into a 256-byte buffer; false when it does not fit.
bool format_path(char (&path)[256], const char *dir, const char *name, const char *ext) {
  const int n = std::snprintf(path, sizeof path, "%s/%s.%s", dir, name, ext);
  // snprintf returns the length it wanted to write, so 256 or more means the path was cut short.
  return n >= 0 && n < static_cast<int>(sizeof path);
}

int write_latlon(const qv_mth_nh *h, const char *base, const char *ext, const char *ident) {
  char path[256];
  const int n = std::snprintf(path, sizeof path, "%s.%s", base, ext);
  if (n < 0 || n >= static_cast<int>(sizeof path)) return -1;
  FILE *out = qv_path_fopen(path, "wb");
  if (!out) return -1;
  // Computed afresh, because after a trim record_length no longer matches the columns held.
  const int64_t record = (static_cast<int64_t>(h->ncols) + h->nz) * 4;
  bool ok = true;
  {
    unsigned char header[kHeaderSize] = {};
    // Copies up to 64 bytes, with no terminator when the text fills them; the counts start right
    // behind.
    std::strncpy(reinterpret_cast<char *>(header), ident, 64);
    int32_t ints[3] = {h->ncols, h->nrows, h->nz};
    float reals[5] = {static_cast<float>(h->xmin), static_cast<float>(h->dx),
                      static_cast<float>(h->ymin), static_cast<float>(h->dy),
                      static_cast<float>(h->angle)};
    // The cells and header values are held in native order, so a pair read as swapped is swapped
    // back and the copy keeps its source's byte order.
    if (h->swapped) {
      qv_swap4_int(ints, 3);
      qv_swap4_flt(reals, 5);
    }
    std::memcpy(header + 64, ints, sizeof ints);
    std::memcpy(header + 76, reals, sizeof reals);
    ok = std::fwrite(header, 1, kHeaderSize, out) == kHeaderSize;
    // Pads the header to a full record, since a reader expects row 0 exactly one record in.
    for (int64_t i = kHeaderSize; i < record && ok; ++i) ok = std::fputc(0, out) != EOF;
  }
  const float *data = std::strcmp(ext, "las") == 0 ? h->las_cells : h->los_cells;
  for (int32_t r = 0; r < h->nrows && ok; ++r) {
    for (int32_t z = 0; z < h->nz && ok; ++z) {
      const float zero = 0.0f;
      ok = std::fwrite(&zero, sizeof zero, 1, out) == 1;
    }
    for (int32_t c = 0; c < h->ncols && ok; ++c) {
      float v = data[static_cast<int64_t>(r) * h->ncols + c];
      // Swaps the local copy; the cells in memory stay in native order for the shifts.
      if (h->swapped) qv_swap4_flt(&v, 1);
      ok = std::fwrite(&v, sizeof v, 1, out) == 1;
    }
  }
  // fclose comes first in the test so that it runs even after a failed write, and a failed final
  // flush counts as a failure.
  ok = std::fclose(out) == 0 && ok;
  return ok ? 0 : -1;
}

// The "las" file's name without its extension.
void grid_name(const qv_mth_nh *h, char (&name)[256]) {
  // Taking the base name first keeps a dot in a directory name from being mistaken for the
  // extension's.
  std::snprintf(name, sizeof name, "%s", qv_path_basename(h->las_path));
  if (char *dot = std::strrchr(name, '.')) *dot = 0;
}

}  // namespace

extern "C" {

// Gives a handle with both files open or null, never half a pair. The header is not read yet, and
// the caller owns the handle.
qv_mth_nh *qv_mth_nh_open(const char *name, const char *dir, int use_datahome) {
  if (!name) return nullptr;
  if (!dir || !*dir) dir = ".";
  auto *h = static_cast<qv_mth_nh *>(qv_allocate_rtn(sizeof(qv_mth_nh)));
  if (!h) return nullptr;
  // qv_mth_nh_close tests or frees each member, so those not set yet have to be null.
  std::memset(h, 0, sizeof *h);
  if (use_datahome) {
    h->las_file = qv_datahome_open(h->las_path, dir, nullptr, name, "las", 1);
    if (h->las_file) h->los_file = qv_datahome_open(h->los_path, dir, nullptr, name, "los", 1);
  } else if (format_path(h->las_path, dir, name, "las") && format_path(h->los_path, dir, name, "los")) {
    h->las_file = qv_path_fopen(h->las_path, "rb");
    if (h->las_file) h->los_file = qv_path_fopen(h->los_path, "rb");
  }
  if (!h->las_file || !h->los_file) {
    qv_mth_nh_close(h);
    return nullptr;
  }
  return h;
}

// Returns 0, or -1 with both files closed; unlike the data loader it leaves the handle for the
// caller to free.
int qv_mth_nh_hdr_from_file(qv_mth_nh *h) {
  if (!h || !h->las_file || !h->los_file) return -1;
  unsigned char header[kHeaderSize];
  const int64_t las_size = file_size(h->las_file), los_size = file_size(h->los_file);
  if (las_size < 0 || los_size < 0 || !seek(h->las_file, 0) ||
      std::fread(header, 1, kHeaderSize, h->las_file) != kHeaderSize) {
    close_files(h);
    return -1;
  }
  int32_t ints[3] = {int_at(header + 64), int_at(header + 68), int_at(header + 72)};
  float reals[5];
  for (int i = 0; i < 5; ++i) reals[i] = flt_at(header + 76 + 4 * i);
  // The magnitude test, in 64 bits so that INT32_MIN counts as too large.
  h->swapped = std::llabs(static_cast<long long>(ints[0])) > kMaxCols;
  if (h->swapped) {
    qv_swap4_int(ints, 3);
    qv_swap4_flt(reals, 5);
  }
  h->ncols = ints[0];
  h->nrows = ints[1];
  h->nz = ints[2];
  const int64_t length = (static_cast<int64_t>(h->ncols) + h->nz) * 4;
  // A length out of range becomes 0, which header_sound refuses as shorter than the header.
  h->record_length = length > 0 && length <= INT32_MAX ? static_cast<int32_t>(length) : 0;
  h->xmin = reals[0];
  h->dx = reals[1];
  h->ymin = reals[2];
  h->dy = reals[3];
  h->angle = reals[4];
  // In doubles: the counts are not checked yet and may be INT32_MIN.
  h->xmax = h->xmin + h->dx * (static_cast<double>(h->ncols) - 1);
  h->ymax = h->ymin + h->dy * (static_cast<double>(h->nrows) - 1);
  if (!header_sound(h, las_size, los_size) || !seek(h->las_file, h->record_length) ||
      !seek(h->los_file, h->record_length)) {
    close_files(h);
    return -1;
  }
  return 0;
}

// Returns 1 with the cells in memory and the files closed, -1 on failure, or -2 when the extent
// does not overlap the grid. Both failure codes free the handle they were given.
int qv_mth_nh_data_from_file(qv_mth_nh *h, const qv_gcs_extent *extent) {
  if (!h) return -1;
  if (!h->las_file || !h->los_file || h->record_length < kHeaderSize) return fail_and_close(h, -1);
  int32_t west = 0, east = 0, south = 0, north = 0;
  if (extent && !qv_gcs_extent_is_empty(extent)) {
    // Scales the extent to degrees. The prime meridian is added after the scaling, so it counts in
    // degrees, and it moves longitudes only.
    const double d = extent->unit_factor * kDegrees;
    const double w = extent->xmin * d + extent->primem, e = extent->xmax * d + extent->primem;
    const double s = extent->ymin * d, n = extent->ymax * d;
    const bool across = e < w;
    // An extent that merely touches an edge of the grid counts as outside.
    if ((!across && (w >= h->xmax || e <= h->xmin)) || s >= h->ymax || n <= h->ymin)
      return fail_and_close(h, -2);
    if (!across) {
      // With xmin -100, dx 0.25 and w -98.9 the distance is 4.4 steps, so 4 columns go and xmin
      // becomes -99.
      if (w > h->xmin) west = cut((w - h->xmin) / h->dx, h->ncols - 2);
      // The limit allows for the west cut: of 10 columns with 5 gone in the west, at most 3 go in
      // the east and 2 remain.
      if (e < h->xmax) east = cut((h->xmax - e) / h->dx, h->ncols - west - 2);
    }
    if (s > h->ymin) south = cut((s - h->ymin) / h->dy, h->nrows - 2);
    if (n < h->ymax) north = cut((h->ymax - n) / h->dy, h->nrows - south - 2);
  }
  h->ncols -= west + east;
  h->xmin += west * h->dx;
  h->xmax -= east * h->dx;
  h->nrows -= south + north;
  h->ymin += south * h->dy;
  h->ymax -= north * h->dy;

  const int64_t count = static_cast<int64_t>(h->ncols) * h->nrows;
  h->las_cells = cells(count);
  // The second grid is tried only if the first was obtained, so testing los_cells covers both.
  h->los_cells = h->las_cells ? cells(count) : nullptr;
  if (!h->los_cells) return fail_and_close(h, -1);
  if (!read_cells(h, h->las_file, h->las_cells, west, south) ||
      !read_cells(h, h->los_file, h->los_cells, west, south))
    return fail_and_close(h, -1);
  // The swapped flag stays set afterwards, because the writer uses it to restore the file's byte
  // order.
  if (h->swapped) {
    qv_swap4_flt(h->las_cells, static_cast<int>(count));
    qv_swap4_flt(h->los_cells, static_cast<int>(count));
  }
  close_files(h);
  return 1;
}

// Takes over the handle: on success it hangs on the constants, on failure it has been closed.
int qv_mth_nh_load_constants(qv_constants *constants, qv_mth_nh *h, int in_memory,
                             const qv_gcs_extent *extent, int) {
  if (!h) return -1;
  if (!constants || qv_mth_nh_hdr_from_file(h) != 0) return fail_and_close(h, -1);
  if (in_memory) {
    const int code = qv_mth_nh_data_from_file(h, extent);
    // The data loader has already closed the handle; closing it here would free it twice.
    if (code != 1) return code;
  } else {
    // Reads on demand move the stream position and fill the row cache, so threads sharing the pair
    // have to take turns.
    h->mutex = qv_mutex_create();
    if (!h->mutex) return fail_and_close(h, -1);
  }
  qv_constants_data_set(constants, h);
  return 1;
}

// Frees the pair outright. One obtained through qv::nh::load may be shared and goes back through
// qv::nh::unload instead.
void qv_mth_nh_unload_constants(qv_constants *constants) {
  if (!constants) return;
  qv_mth_nh_close(static_cast<qv_mth_nh *>(qv_constants_data(constants)));
  qv_constants_data_set(constants, nullptr);
}

// Accepts a half-built handle, which lets the failure paths share it. No shift may still be
// running on the pair.
void qv_mth_nh_close(qv_mth_nh *h) {
  if (!h) return;
  close_files(h);
  if (h->mutex) qv_mutex_delete(h->mutex);
  qv::grid::rows_free(static_cast<qv::grid::row_cache *>(h->rows));
  qv_deallocate_rtn(h->las_cells);
  qv_deallocate_rtn(h->los_cells);
  qv_deallocate_rtn(h);
}

// Works in place and returns how many points were shifted; a point out of reach or unreadable
// keeps its input and is not counted.
int qv_mth_nh_fwd(qv_mth_nh *h, int n, double (*xy)[2]) {
  if (!h || n < 1 || !xy) return 0;
  int count = 0;
  qv::grid::run_lock lock(h->mutex);
  for (int i = 0; i < n; ++i, lock.next()) {
    double lon, lat, sign, s_lon, s_lat;
    if (!prepare(h, xy[i], &lon, &lat, &sign) || !shifts_at(h, lon, lat, &s_lon, &s_lat)) continue;
    // A positive longitude shift moves the point west and a positive latitude shift north (before
    // sign): 3.6 seconds take 0.001 degrees off the longitude.
    xy[i][0] = qv_delta((lon - s_lon / kSeconds) * kRadians);
    xy[i][1] = ((lat + s_lat / kSeconds) * kRadians) * sign;
    ++count;
  }
  return count;
}

// Searches for the point whose forward shift lands on the input, starting from the input itself.
int qv_mth_nh_inv(qv_mth_nh *h, int n, double (*xy)[2]) {
  if (!h || n < 1 || !xy) return 0;
  int count = 0;
  qv::grid::run_lock lock(h->mutex);
  for (int i = 0; i < n; ++i, lock.next()) {
    double lon, lat, sign;
    if (!prepare(h, xy[i], &lon, &lat, &sign)) continue;
    double elon = lon, elat = lat;
    bool fetched = true;
    for (int corrections = 0;;) {
      // Past the last column or row the estimate has left the reach.
      if ((elon - h->xmin) / h->dx >= h->ncols || (elat - h->ymin) / h->dy >= h->nrows) break;
      double s_lon, s_lat;
      if (!shifts_at(h, elon, elat, &s_lon, &s_lat)) {
        fetched = false;
        break;
      }
      // How far the forward shift of the estimate misses the input. With a constant longitude
      // shift of 3.6 seconds and input -100 the first miss is -0.001, and the corrected estimate
      // -99.999 then fits.
      const double ex = (elon - s_lon / kSeconds) - lon, ey = (elat + s_lat / kSeconds) - lat;
      if (converged(ex) && converged(ey)) break;
      // After 50 corrections the last estimate is taken as the answer and still counted.
      if (++corrections > kMaxCorrections) break;
      elon -= ex;
      elat -= ey;
    }
    // Only a failed read leaves the point untouched; an estimate that ran past the last column or
    // row is still written.
    if (!fetched) continue;
    xy[i][0] = qv_delta(elon * kRadians);
    xy[i][1] = (elat * kRadians) * sign;
    ++count;
  }
  return count;
}

// Needs the cells in memory and returns 0 only when both files were written in full.
int qv_mth_nh_write_files(const qv_mth_nh *h, const char *dir, int subset) {
  if (!h || !h->las_cells || !h->los_cells) return -1;
  // A trimmed grid too narrow for the header record could not be read back.
  if ((static_cast<int64_t>(h->ncols) + h->nz) * 4 < kHeaderSize) return -1;
  char suffix[64] = "", addition[96] = "";
  if (subset) {
    // Whole degrees for the name and the label: latitudes 40.5 to 42.25 become 40 and 43. The
    // casts cut toward zero, so -100.25 becomes -100.
    const int x0 = static_cast<int>(h->xmin), y0 = static_cast<int>(h->ymin);
    const int x1 = static_cast<int>(h->xmax + 0.999), y1 = static_cast<int>(h->ymax + 0.999);
    std::snprintf(suffix, sizeof suffix, "_%d_%d_%d_%d", x0, y0, x1, y1);
    std::snprintf(addition, sizeof addition, " subset (%d, %d) to (%d, %d)", x0, y0, x1, y1);
  }
  char base[256];
  grid_name(h, base);
  char ident[512];
  std::snprintf(ident, sizeof ident, "%s%s", base, addition);
  const size_t used = std::strlen(ident);
  // Fills the text field with blanks; otherwise strncpy would pad it with zero bytes.
  if (used < 64) {
    std::memset(ident + used, ' ', 64 - used);
    ident[64] = 0;
  }
  char out[256];
  const int n = std::snprintf(out, sizeof out, "%s/%s%s", dir ? dir : ".", base, suffix);
  if (n < 0 || n >= static_cast<int>(sizeof out)) return -1;
  const int las = write_latlon(h, out, "las", ident);
  // Tried even when the las file failed, so a failure can leave one file of the pair behind.
  const int los = write_latlon(h, out, "los", ident);
  return las == 0 && los == 0 ? 0 : -1;
}

void qv_mth_nh_dump_hdr(const qv_mth_nh *h, FILE *stream, int title) {
  if (!h || !stream) return;
  char name[256];
  grid_name(h, name);
  if (title) {
    std::fputs("name           cols rows   lon-min  lat-min  lon-max  lat-max  lon-inc  lat-inc\n", stream);
    std::fputs("-------------- ---- ---- --------- -------- -------- -------- -------- --------\n", stream);
  }
  // A name wider than its column gets a line of its own, which keeps the numbers aligned.
  if (std::strlen(name) > 14) {
    std::fprintf(stream, "%s\n", name);
    name[0] = 0;
  }
  std::fprintf(stream, "%-14s %4d %4d %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f\n", name, h->ncols, h->nrows,
               h->xmin, h->ymin, h->xmax, h->ymax, h->dx, h->dy);
}

void qv_mth_nh_dump_data(const qv_mth_nh *h, FILE *stream) {
  // The dump reads the cells in memory; a grid read on demand has none.
  if (!h || !stream || !h->las_cells || !h->los_cells) return;
  for (int32_t r = 0; r < h->nrows; ++r) {
    std::fputs("\n", stream);
    std::fputs(" row   col       longitude        latitude       lon-shift       lat-shift\n", stream);
    std::fputs("----  ----  --------------  --------------  --------------  --------------\n", stream);
    for (int32_t c = 0; c < h->ncols; ++c) {
      const int64_t at = static_cast<int64_t>(r) * h->ncols + c;
      // Positions start from the origin after any trim, and the shifts are printed as stored, in
      // arc-seconds.
      std::fprintf(stream, "%4d  %4d  %14.8f  %14.8f  %14.8f  %14.8f\n", r, c, h->xmin + h->dx * c,
                   h->ymin + h->dy * r, h->los_cells[at], h->las_cells[at]);
    }
  }
}

}  // extern "C"

namespace qv::nh {

namespace {
// Null if the transformation, its constants or the pair is absent; fwd and inv then shift nothing
// and return 0.
qv_mth_nh *handle_of(const qv_geogtran *geogtran) {
  qv_constants *constants = geogtran ? qv_geogtran_constants(geogtran) : nullptr;
  return constants ? static_cast<qv_mth_nh *>(qv_constants_data(constants)) : nullptr;
}
}  // namespace

int fwd(const qv_geogtran *geogtran, const qv_spheroid_pair *, const qv_spheroid_pair *,
        const double *, int n, double (*xy)[2], double *) {
  qv_mth_nh *h = handle_of(geogtran);
  return h ? qv_mth_nh_fwd(h, n, xy) : 0;
}

int inv(const qv_geogtran *geogtran, const qv_spheroid_pair *, const qv_spheroid_pair *,
        const double *, int n, double (*xy)[2], double *) {
  qv_mth_nh *h = handle_of(geogtran);
  return h ? qv_mth_nh_inv(h, n, xy) : 0;
}

namespace {
// Gives qv_mth_nh_close the untyped signature the cache calls.
void close(void *handle) { qv_mth_nh_close(static_cast<qv_mth_nh *>(handle)); }
}  // namespace

// Hands the pair back to the cache rather than freeing it, since other transformations may hold it
// too.
void unload(qv_constants *constants) {
  if (!constants) return;
  qv::grid::release(qv_constants_data(constants), close);
  qv_constants_data_set(constants, nullptr);
}

// The pair from the process's cache, read only when no transformation
// loaded the same files with the same extent and mode before.
int load(qv_constants *constants, const char *dataset, int in_memory, const qv_gcs_extent *extent,
         const char *dir) {
  if (!constants || !dataset) return -1;
  qv::grid::cache_key key;
  // The 'h' sets these requests apart from the 'n' ones of NTv2.
  qv::grid::set_request(&key, 'h', dir, nullptr, dataset, "las", in_memory, 0, extent);
  void *h = nullptr;
  const int status = qv::grid::acquire(
      key,
      [&](qv::grid::cache_key &k) {
        // Both files have to be found; their paths go into the key.
        return qv_datahome_find(k.paths[0], dir, nullptr, dataset, "las", 1) &&
               qv_datahome_find(k.paths[1], dir, nullptr, dataset, "los", 1);
      },
      [&](void **out) {
        qv_mth_nh *opened = qv_mth_nh_open(dataset, dir, 1);
        if (!opened) return -1;
        // Loaded into a scratch record, so that the cache owns the handle.
        qv_constants *scratch = qv_constants_new();
        if (!scratch) {
          qv_mth_nh_close(opened);
          return -1;
        }
        const int code = qv_mth_nh_load_constants(scratch, opened, in_memory, extent, -1);
        // With another code the loader has closed the handle, so nothing is handed to the cache.
        if (code == 1) *out = qv_constants_data(scratch);
        // Detached before the scratch record is deleted, because the handle must outlive it.
        qv_constants_data_set(scratch, nullptr);
        qv_constants_del(scratch);
        return code;
      },
      close, &h);
  // On failure the caller's constants stay as they were and the status, such as -2 for an extent
  // off the grid, is passed on.
  if (status == 1) qv_constants_data_set(constants, h);
  return status;
}

// Looks up both files without wanting their paths. The header is not examined, so a dataset
// reported usable can still fail to load.
int usable(qv_parameter_slots parameters, const char *dir, int mode) {
  char name[80] = "";
  if (parameters && parameters[15]) qv_object_name(parameters[15], name);
  return qv_datahome_find(nullptr, dir, nullptr, name, "los", mode) &&
                 qv_datahome_find(nullptr, dir, nullptr, name, "las", mode)
             ? 1
             : 0;
}

}  // namespace qv::nh
