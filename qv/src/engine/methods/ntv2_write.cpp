// Writing an NTv2 grid held in memory back to a file (padded records, the
// source's byte order, the active sub-grids depth-first, shifts in file
// units) and the printed dump and list of a handle.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "qv/src/engine/math/math_internal.h"
#include "qv/src/engine/methods/ntv2_internal.h"
#include "grid_bytes.h"
#include "qv_util.h"

namespace {

using qv::math::lib_eq;

// Turns an in-memory NTv2 handle back into a grid file, or into readable text. Both uses start
// from header copies kept in host byte order: the dumps read them directly, while writing swaps a
// local copy if the file's order differs. The writer follows the tree links from first_parent
// through children and siblings and closes with an END record. The dump and the list walk the flat
// records array instead, so their order is that of the array. Printing skips parts that are not in
// memory, whereas writing a file requires the header copies and returns an error code without
// them.
constexpr int kRec = QV_NTV2_RECORD_SIZE;
constexpr int kHeader = QV_NTV2_HEADER_SIZE;
constexpr int kRecords = kHeader / kRec;
constexpr int kText = 8;

// Record kinds of the two headers: 'i' integer, 't' text, 'r' real.
constexpr char kOverviewKinds[] = "iiittttrrrr";
// One letter per record, indexed by record number, so each string needs exactly kRecords letters
// in header order. Here records 0 to 3 are text, 4 to 9 are reals and 10 is an integer.
constexpr char kSubFileKinds[] = "ttttrrrrrri";

// Each record is an 8-byte key followed by an 8-byte value, so with 16-byte records the value of
// record 2 starts at byte 2 * 16 + 8 = 40.
unsigned char *value(unsigned char *header, int record) { return header + record * kRec + 8; }
const unsigned char *value(const unsigned char *header, int record) {
  return header + record * kRec + 8;
}

// A kept header in the file's byte order.
void to_file_order(const qv_ntv2 *h, const char *kinds, unsigned char *header) {
  if (!h->swapped) return;
  // Integers fill only the first 4 bytes of their value and reals all 8, so each kind needs its
  // own swap. Text has no byte order and is left alone.
  for (int r = 0; r < kRecords; ++r) {
    if (kinds[r] == 'i') qv_swap4_int(value(header, r), 1);
    if (kinds[r] == 'r') qv_swap8_dbl(value(header, r), 1);
  }
}

// Swaps in a local buffer because the handle is const and its copy must stay in host order for the
// dumps. Returns false on a short write, which also leaves the stream's error flag set for the
// caller.
bool write_header(FILE *out, const qv_ntv2 *h, const char *kinds, const unsigned char *copy) {
  unsigned char header[kHeader];
  std::memcpy(header, copy, kHeader);
  to_file_order(h, kinds, header);
  return std::fwrite(header, 1, kHeader, out) == kHeader;
}

// Names the angular unit from its factor to degrees, or gives "?" when no row matches. The
// returned strings are literals, so the caller never frees them.
const char *unit_name(double to_degrees) {
  struct row {
    double to_degrees;
    const char *name;
  };
  static constexpr row kUnits[] = {{1.0 / 3600.0, "seconds"},
                                   {1.0 / 60.0, "minutes"},
                                   {1.0, "degrees"},
                                   {57.29577951308232, "radians"}};
  for (const row &u : kUnits)
    if (lib_eq(to_degrees, u.to_degrees)) return u.name;
  return "?";
}

// "%s" of a kept 8-character field.
struct text8 {
  // The file's fields are not null-terminated, so the extra byte holds the terminator that "%s"
  // needs.
  char s[kText + 1];
  explicit text8(const unsigned char *at) {
    std::memcpy(s, at, kText);
    s[kText] = 0;
  }
};

double real_at(const unsigned char *at) { return qv::grid::value_at<double>(at); }
int32_t int_at(const unsigned char *at) { return qv::grid::value_at<int32_t>(at); }

void dump_overview(const qv_ntv2 *h, FILE *out) {
  const unsigned char *ov = h->overview;
  std::fprintf(out, "filename %s\n", h->path);
  std::fputs("========  hdr ===================================\n", out);
  for (int r = 0; r < kRecords; ++r) {
    const text8 key(ov + r * kRec);
    if (kOverviewKinds[r] == 'i')
      std::fprintf(out, "%s %4d\n", key.s, int_at(value(ov, r)));
    else if (kOverviewKinds[r] == 't')
      std::fprintf(out, "%s %s\n", key.s, text8(value(ov, r)).s);
    else
      std::fprintf(out, "%s %16.8f\n", key.s, real_at(value(ov, r)));
  }
  std::fputs("\n", out);
}

void dump_summary(const qv_ntv2 *h, FILE *out, int flags) {
  if (!(flags & QV_NTV2_DUMP_HEADERS)) {
    std::fprintf(out, "filename    %s\n", h->path);
    std::fputs("========  hdr ==============\n", out);
  }
  std::fprintf(out, "num-recs    %6d\n", h->num_files);
  std::fprintf(out, "num-parents %6d\n", h->num_parents);
  // Only the first line of the list carries the label; the loop step then empties it, and the
  // field width keeps the later lines aligned.
  const char *label = "parents  ";
  for (const qv_ntv2_rec *p = h->first_parent; p; p = p->next_sibling, label = "")
    std::fprintf(out, "%-11s %6d [ %s ]\n", label, p->index, p->name);
  std::fprintf(out, "conversion  %16.8f  [ %-7s ]\n", h->to_degrees, unit_name(h->to_degrees));
  std::fputs("\n", out);
}

void dump_subfile(const qv_ntv2 *h, const qv_ntv2_rec &r, FILE *out) {
  // The record's index is also its header's position in the block of kept sub-file headers. It is
  // widened before multiplying so that the byte offset is computed in 64 bits.
  const unsigned char *sf = h->subfiles + static_cast<int64_t>(r.index) * kHeader;
  std::fprintf(out, "======== %4d ===================================\n", r.index);
  for (int k = 0; k < kRecords; ++k) {
    const text8 key(sf + k * kRec);
    if (kSubFileKinds[k] == 't') {
      std::fprintf(out, "%s %s\n", key.s, text8(value(sf, k)).s);
    } else if (kSubFileKinds[k] == 'r') {
      const double v = real_at(value(sf, k));
      // Reals are shown in the file's unit and then in degrees: with a factor of 1/3600, a limit
      // of 180000 prints as 50 in the brackets.
      std::fprintf(out, "%s %16.8f    [ %16.8f ]\n", key.s, v, v * h->to_degrees);
    } else {
      std::fprintf(out, "%s %6d\n", key.s, int_at(value(sf, k)));
    }
  }
  std::fputs("\n", out);
}

void dump_record(const qv_ntv2_rec &r, FILE *out, int flags) {
  if (!(flags & QV_NTV2_DUMP_HEADERS)) std::fprintf(out, "======== %4d ==============\n", r.index);
  std::fprintf(out, "name        %s\n", r.name);
  std::fprintf(out, "parent      %s", r.parent_name);
  if (r.parent) std::fprintf(out, "  [ %d ]", r.parent->index);
  std::fputs("\n", out);
  std::fprintf(out, "num subs    %6d\n", r.num_children);
  const char *label = "sub files";
  for (const qv_ntv2_rec *c = r.first_child; c; c = c->next_sibling, label = "")
    std::fprintf(out, "%-11s %6d [ %s ]\n", label, c->index, c->name);
  std::fprintf(out, "num recs    %6d\n", r.count);
  std::fprintf(out, "num cols    %6d\n", r.ncols);
  std::fprintf(out, "num rows    %6d\n", r.nrows);
  const struct {
    const char *label;
    double v;
  } lines[] = {{"lat min", r.lat_min}, {"lat max", r.lat_max}, {"lat inc", r.lat_inc},
               {"lon min", r.lon_min}, {"lon max", r.lon_max}, {"lon inc", r.lon_inc}};
  for (const auto &l : lines) std::fprintf(out, "%-11s %16.8f\n", l.label, l.v);
  std::fputs("\n", out);
}

void dump_nodes(const qv_ntv2_rec &r, FILE *out, bool accuracies) {
  for (int32_t row = 0; row < r.nrows; ++row) {
    std::fputs(accuracies
                   ? "   row     col       lat-shift       lon-shift    lat-accuracy    lon-accuracy\n"
                   : "   row     col        latitude       longitude       lat-shift       lon-shift\n",
               out);
    std::fputs("------  ------  --------------  --------------  --------------  --------------\n", out);
    for (int32_t col = 0; col < r.ncols; ++col) {
      // Nodes lie row by row as pairs, longitude first and latitude second. With 10 columns, row
      // 2, column 3 gives (2 * 10 + 3) * 2 = 46, so the longitude shift is at 46 and the latitude
      // shift at 47. Rows run north from lat_min and columns run west from lon_max, as the printed
      // coordinates show.
      const int64_t at = (static_cast<int64_t>(row) * r.ncols + col) * 2;
      if (accuracies)
        std::fprintf(out, "%6d  %6d  %14.8f  %14.8f  %14.8f  %14.8f\n", row, col, r.shifts[at + 1],
                     r.shifts[at], r.accuracies[at + 1], r.accuracies[at]);
      else
        std::fprintf(out, "%6d  %6d  %14.8f  %14.8f  %14.8f  %14.8f\n", row, col,
                     r.lat_min + row * r.lat_inc, r.lon_max - col * r.lon_inc, r.shifts[at + 1],
                     r.shifts[at]);
    }
    std::fputs("\n", out);
  }
}

}  // namespace

extern "C" {

// Writes one sub-grid and then its children, so a parent always precedes its descendants. An
// inactive record, or one without shifts in memory, is skipped together with its whole subtree.
// Nothing is returned: a failed write ends this branch, and the caller finds it through the
// stream's error flag.
void qv_ntv2_write_sf(FILE *out, const qv_ntv2 *h, const qv_ntv2_rec *r) {
  if (!out || !h || !r || !r->active || !h->subfiles || !r->shifts) return;
  if (!write_header(out, h, kSubFileKinds, h->subfiles + static_cast<int64_t>(r->index) * kHeader))
    return;
  // Shifts converted on loading are divided by to_seconds to return to file units; otherwise the
  // divisor 1.0 leaves them as they are. Accuracies are written without scaling.
  const double unit = h->converted ? h->to_seconds : 1.0;
  const int64_t count = static_cast<int64_t>(r->nrows) * r->ncols;
  for (int64_t i = 0; i < count; ++i) {
    // The file wants latitude before longitude, the reverse of the order in memory, and four
    // floats per node even without accuracies, which then become zeros. Swapping comes last
    // because the arithmetic needs host order.
    float node[4] = {static_cast<float>(r->shifts[2 * i + 1] / unit),
                     static_cast<float>(r->shifts[2 * i] / unit),
                     r->accuracies ? r->accuracies[2 * i + 1] : 0.0f,
                     r->accuracies ? r->accuracies[2 * i] : 0.0f};
    if (h->swapped) qv_swap4_flt(node, 4);
    if (std::fwrite(node, sizeof node, 1, out) != 1) return;
  }
  for (const qv_ntv2_rec *c = r->first_child; c; c = c->next_sibling) qv_ntv2_write_sf(out, h, c);
}

int qv_ntv2_file_write(const qv_ntv2 *h, const char *path) {
  if (!h) return QV_NTV2_E_NULL_HANDLE;
  if (!path || !*path) return QV_NTV2_E_NO_PATH;
  // All the checks come before the file is opened, since "wb" would empty an existing file even if
  // the call were then refused.
  if (!h->overview || !h->subfiles) return QV_NTV2_E_NO_COPIES;
  if (!h->first_parent || !h->first_parent->shifts) return QV_NTV2_E_NO_SHIFTS;
  FILE *out = qv_path_fopen(path, "wb");
  if (!out) return QV_NTV2_E_CREATE;
  if (write_header(out, h, kOverviewKinds, h->overview))
    for (const qv_ntv2_rec *p = h->first_parent; p; p = p->next_sibling) qv_ntv2_write_sf(out, h, p);
  // The bytes after the padded key are zero-filled by the initializer, making a full record.
  static constexpr unsigned char kEnd[kRec] = {'E', 'N', 'D', ' ', ' ', ' ', ' ', ' '};
  std::fwrite(kEnd, 1, sizeof kEnd, out);
  // The error flag is sticky, so this one test covers all the earlier writes, but it must be read
  // before fclose ends the stream. fclose is checked too, because it flushes buffered data and can
  // fail there.
  const bool failed = std::ferror(out) != 0;
  return std::fclose(out) != 0 || failed ? QV_NTV2_E_STREAM : 0;
}

void qv_ntv2_dump(const qv_ntv2 *h, FILE *out, int flags) {
  if (!h || !out) return;
  const bool raw = (flags & QV_NTV2_DUMP_HEADERS) != 0;
  if (raw && h->overview) dump_overview(h, out);
  if (flags & QV_NTV2_DUMP_RECORDS) dump_summary(h, out, flags);
  if (!h->records) return;
  for (int32_t i = 0; i < h->num_files; ++i) {
    const qv_ntv2_rec &r = h->records[i];
    if (raw && r.active && h->subfiles) dump_subfile(h, r, out);
    if ((flags & QV_NTV2_DUMP_RECORDS) && r.active) dump_record(r, out, flags);
    // Nodes read on demand are not in memory: nothing to print.
    if ((flags & QV_NTV2_DUMP_NODES) && r.shifts)
      dump_nodes(r, out, (flags & QV_NTV2_DUMP_ACCURACIES) && r.accuracies);
  }
}

void qv_ntv2_list(const qv_ntv2 *h, FILE *out, int with_heading) {
  if (!h || !out) return;
  if (with_heading) {
    std::fputs("filename\n", out);
    std::fputs("  num sub-file par  lon-min  lat-min  lon-max  lat-max  d-lon  d-lat nrow ncol\n", out);
    std::fputs("  --- -------- --- -------- -------- -------- -------- ------ ------ ---- ----\n", out);
  }
  std::fprintf(out, "%s\n", h->path);
  for (int32_t i = 0; h->records && i < h->num_files; ++i) {
    const qv_ntv2_rec &r = h->records[i];
    if (!r.active) continue;
    char parent[16] = " --";
    // The buffer starts as " --" for a top-level grid; its 16 bytes also hold the longest 32-bit
    // index, 11 characters and the terminator.
    if (r.parent) std::snprintf(parent, sizeof parent, "%3d", r.parent->index);
    std::fprintf(out, "  %3d %-8s %3s %8.3f %8.3f %8.3f %8.3f %6.3f %6.3f %4d %4d\n", r.index, r.name,
                 parent, r.lon_min, r.lat_min, r.lon_max, r.lat_max, r.lon_inc, r.lat_inc, r.nrows,
                 r.ncols);
  }
  if (h->num_files > 1) {
    // The starting limits are inverted so that the first parent replaces them. Only top-level
    // grids enter the total.
    double west = 360, south = 90, east = -360, north = -90;
    for (const qv_ntv2_rec *p = h->first_parent; p; p = p->next_sibling) {
      west = std::fmin(west, p->lon_min);
      south = std::fmin(south, p->lat_min);
      east = std::fmax(east, p->lon_max);
      north = std::fmax(north, p->lat_max);
    }
    std::fprintf(out, "  %3s %-8s %3s %8.3f %8.3f %8.3f %8.3f\n", "tot", "--------", "   ", west, south,
                 east, north);
  }
  std::fputs("\n", out);
}

}  // extern "C"
