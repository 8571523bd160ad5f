// Checks of an NTv2 grid's geometry and nesting before it is used: one
// code (the last finding) and, on a stream, a report of every finding.
#include <cstdarg>
#include <cstdio>

#include "qv/src/engine/math/math_internal.h"
#include "qv/src/engine/methods/ntv2_internal.h"

namespace {

using qv::math::lib_eq;
using qv::ntv2::round_count;

// Prints the findings of one call; the path heads the first of them.
class report {
 public:
  report(const qv_ntv2 *h, FILE *stream, int code) : h_(h), stream_(stream), code_(code) {}
  int code() const { return code_; }

  // Starts a finding: its code becomes the running code.
  void finding(int code) {
    // The heading depends on the running code being zero, so a report begun with a code from an
    // earlier call prints no path.
    if (stream_ && code_ == 0) std::fprintf(stream_, "%s:\n", h_->path);
    code_ = code;
  }
  // The format string counts as argument 2 because the implicit this is argument 1.
  __attribute__((format(printf, 2, 3))) void line(const char *format, ...) {
    // Without a stream the text is dropped, but finding() still records its code.
    if (!stream_) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stream_, format, args);
    va_end(args);
  }
  void close() { line("\n"); }

 private:
  const qv_ntv2 *h_;
  FILE *stream_;
  int code_;
};

// Tells only that two values differ, not which way; callers that need a direction add their own <
// or >.
bool beyond(double a, double b) { return !lib_eq(a, b); }

// The checks one axis of a record gets, latitude then longitude.
struct axis {
  const char *name;  // "LAT" or "LON"
  int order_code, range_code;
  double min, max, inc;
  int32_t nodes;
};

void check_record(const qv_ntv2_rec &r, report &out) {
  const int i = r.index;
  const axis axes[] = {
      {"LAT", QV_NTV2_W_LAT_ORDER, QV_NTV2_W_LAT_RANGE, r.lat_min, r.lat_max, r.lat_inc, r.nrows},
      {"LON", QV_NTV2_W_LON_ORDER, QV_NTV2_W_LON_RANGE, r.lon_min, r.lon_max, r.lon_inc, r.ncols},
  };
  for (const axis &a : axes) {
    // Written as a negated comparison so that a NaN increment is caught along with zero and
    // negative ones.
    if (!(a.inc > 0)) {
      out.finding(QV_NTV2_W_LAT_RANGE);  // either increment
      out.line("  record %3d: %s_INC <= 0\n", i, a.name);
      out.line("    %s_INC     = %.17g\n", a.name, a.inc);
      out.close();
    }
    // Equal edges count as a finding too, as does a NaN on either side.
    if (!(a.min < a.max)) {
      out.finding(a.order_code);
      out.line("  record %3d: %s_MIN >= %s_MAX\n", i, a.name, a.name);
      out.line("    %s_MIN     = %.17g\n", a.name, a.min);
      out.line("    %s_MAX     = %.17g\n", a.name, a.max);
      out.close();
    }
  }
  // Reading the headers already refuses a negative count, but a zero one gets through to here.
  if (r.count < 1) {
    out.finding(QV_NTV2_E_GS_COUNT);
    out.line("  record %3d: %s\n", i, "GS_COUNT <= 0");
    out.line("    num         = %d\n", r.count);
    out.close();
  }
  for (const axis &a : axes) {
    // Counts are 32-bit: the step count is taken as the reader took it.
    const int32_t n = static_cast<int32_t>(static_cast<int64_t>(a.nodes) - 1);
    // Rebuilds the upper edge from the node count. From 40 to 41 by 0.25 there are 5 nodes, so n =
    // 4 and t = 41, which agrees. By 0.3 the quotient 3.33 rounds to 3 cells, t = 40.9, and the
    // range is reported.
    const double t = a.min + n * a.inc;
    if (!beyond(t, a.max)) continue;
    out.finding(a.range_code);
    out.line("  record %3d: %s range not a multiple of %s_INC\n", i, a.name, a.name);
    out.line("    %s_MIN     = %.17g\n", a.name, a.min);
    out.line("    %s_MAX     = %.17g\n", a.name, a.max);
    out.line("    range       = %.17g\n", a.max - a.min);
    out.line("    %s_INC     = %.17g\n", a.name, a.inc);
    out.line("    n           = %d\n", n);
    out.line("    t           = %.17g\n", t);
    out.close();
  }
  // Stricter than read_nodes, which refuses only more nodes than the count: here fewer is a
  // finding as well. The product is taken in 64 bits because two 32-bit counts can overflow 32.
  if (static_cast<int64_t>(r.nrows) * r.ncols != r.count) {
    out.finding(QV_NTV2_E_NODE_COUNT);
    out.line("  record %3d: %s\n", i, "NROWS * NCOLS != COUNT");
    out.line("    nrows       = %d\n", r.nrows);
    out.line("    ncols       = %d\n", r.ncols);
    out.line("    num         = %d\n", r.count);
    out.close();
  }
}

// One axis of a child against its parent: the increment, then each edge
// against the parent's edge and grid lines.
struct child_axis {
  const char *up, *low;  // "LAT", "lat"
  int inc_code, min_code, max_code;
  // Filled by position in check_child, parent before child in each pair: a swap of two doubles
  // would compile unnoticed.
  double p_inc, s_inc, p_min, s_min, p_max, s_max;
  // Affects only the layout of the report; the arithmetic is the same for both axes.
  bool latitude;
};

// Rounds the ratio of the increments to k and multiplies back. Parent 0.5 over child 0.125 gives k
// = 4 and t = 0.5, which fits; child 0.15 gives k = 3 and t = 0.45, a finding. Trimming relies on
// this ratio when it turns parent cells into child cells.
void check_increment(const child_axis &a, int si, int pi, report &out) {
  const int32_t k = round_count(a.p_inc / a.s_inc);
  const double t = a.s_inc * k;
  if (!beyond(t, a.p_inc)) return;
  out.finding(a.inc_code);
  // The two axes' reports differ in punctuation and line order.
  out.line(a.latitude
               ? "  record %3d : parent %3d: subfile %s_INC not a multiple of parent %s_INC\n"
               : "  record %3d: parent %3d: subfile %s_INC not a multiple of parent %s_INC\n",
           si, pi, a.up, a.up);
  out.line("    sub %s_inc = %.17g\n", a.low, a.s_inc);
  if (a.latitude) out.line("    par %s_inc = %.17g\n", a.low, a.p_inc);
  out.line("    num cells   = %d\n", k);
  if (!a.latitude) out.line("    par %s_inc = %.17g\n", a.low, a.p_inc);
  out.line("    should be   = %.17g\n", t);
  out.close();
}

void check_edge(const child_axis &a, bool upper, int si, int pi, report &out) {
  const int code = upper ? a.max_code : a.min_code;
  const char *up_edge = upper ? "MAX" : "MIN", *low_edge = upper ? "max" : "min";
  const double par = upper ? a.p_max : a.p_min, sub = upper ? a.s_max : a.s_min;
  // The lib_eq test keeps edges it takes as equal from being reported, whichever of them is the
  // larger.
  if (beyond(sub, par) && (upper ? sub > par : sub < par)) {
    out.finding(code);
    out.line("  record %3d: parent %3d: subfile %s_%s %c parent %s_%s\n", si, pi, a.up, up_edge,
             upper ? '>' : '<', a.up, up_edge);
    // Only the southern edge names the child's value first.
    const bool sub_first = a.latitude && !upper;
    for (int line = 0; line < 2; ++line) {
      // Each value is printed once over the two passes; sub_first only decides which of them comes
      // first.
      if ((line == 0) == sub_first)
        out.line("    sub %s_%s = %.17g\n", a.low, low_edge, sub);
      else
        out.line("    par %s_%s = %.17g\n", a.low, low_edge, par);
    }
    out.close();
  }
  // Cells are counted inward from the parent's edge on the same side. With a parent minimum of 40,
  // an increment of 0.5 and a child minimum of 41.2, the quotient 2.4 rounds to k = 2 and t = 41,
  // so the edge is off the grid lines. An edge one whole cell outside gives -1 + 0.5, truncated to
  // k = 0, and so is reported here as well, under the same code.
  const int32_t k = round_count((upper ? par - sub : sub - par) / a.p_inc);
  const double t = upper ? par - k * a.p_inc : par + k * a.p_inc;
  if (!beyond(t, sub)) return;
  out.finding(code);
  out.line("  record %3d: parent %3d: subfile %s_%s not on parent grid line\n", si, pi, a.up,
           up_edge);
  out.line("    par %s_%s = %.17g\n", a.up, up_edge, par);
  out.line("    par %s_INC = %.17g\n", a.up, a.p_inc);
  out.line("    num cells   = %d\n", k);
  out.line("    sub %s_%s = %.17g\n", a.up, up_edge, sub);
  out.line("    should be   = %.17g\n", t);
  out.close();
}

void check_child(const qv_ntv2_rec &p, const qv_ntv2_rec &s, report &out) {
  const child_axis axes[] = {
      {"LAT", "lat", QV_NTV2_W_SUB_LAT_INC, QV_NTV2_W_SUB_LAT_MIN, QV_NTV2_W_SUB_LAT_MAX, p.lat_inc,
       s.lat_inc, p.lat_min, s.lat_min, p.lat_max, s.lat_max, true},
      {"LON", "lon", QV_NTV2_W_SUB_LON_INC, QV_NTV2_W_SUB_LON_MIN, QV_NTV2_W_SUB_LON_MAX, p.lon_inc,
       s.lon_inc, p.lon_min, s.lon_min, p.lon_max, s.lon_max, false},
  };
  for (const child_axis &a : axes) {
    check_increment(a, s.index, p.index, out);
    check_edge(a, false, s.index, p.index, out);
    check_edge(a, true, s.index, p.index, out);
  }
}

}  // namespace

extern "C" {

int qv_ntv2_overlap(const qv_ntv2_rec *a, const qv_ntv2_rec *b) {
  if (!a || !b) return 0;
  // Grids that merely share an edge do not overlap: 40 to 42 beside 42 to 44 fails the strict
  // comparison, and beyond() extends that to edges lib_eq takes as equal.
  auto below = [](double x, double y) { return x < y && beyond(x, y); };
  return below(a->lat_min, b->lat_max) && below(b->lat_min, a->lat_max) &&
         below(a->lon_min, b->lon_max) && below(b->lon_min, a->lon_max);
}

// The code passed in is carried through: it comes back unchanged when nothing is found or a
// pointer is null, so calls can be chained over several children.
int qv_ntv2_validate_subfile(const qv_ntv2 *h, const qv_ntv2_rec *parent, const qv_ntv2_rec *child,
                             FILE *stream, int code) {
  if (!h || !parent || !child) return code;
  report out(h, stream, code);
  check_child(*parent, *child, out);
  return out.code();
}

// A null handle or one without records also returns 0, so a zero result means something only once
// the headers have been read.
int qv_ntv2_validate(const qv_ntv2 *h, FILE *stream) {
  if (!h || !h->records) return 0;
  report out(h, stream, 0);
  for (int32_t i = 0; i < h->num_files; ++i) check_record(h->records[i], out);
  // The nesting checks divide by the increments, so they run only when every record has passed on
  // its own.
  if (out.code() != 0) return out.code();

  // Starting q after p meets each pair once. The chains are those fix_ptrs built, which links
  // active records only.
  for (const qv_ntv2_rec *p = h->first_parent; p; p = p->next_sibling)
    for (const qv_ntv2_rec *q = p->next_sibling; q; q = q->next_sibling) {
      if (!qv_ntv2_overlap(p, q)) continue;
      // An overlap does not end the run; a later finding replaces this code.
      out.finding(QV_NTV2_E_TOP_OVERLAP);
      out.line("  record %d: record %3d: %s\n", p->index, q->index, "parent overlap");
      out.close();
    }
  for (const qv_ntv2_rec *p = h->first_parent; p; p = p->next_sibling)
    for (const qv_ntv2_rec *c = p->first_child; c; c = c->next_sibling) {
      check_child(*p, *c, out);
      for (const qv_ntv2_rec *d = c->next_sibling; d; d = d->next_sibling) {
        if (!qv_ntv2_overlap(c, d)) continue;
        out.finding(QV_NTV2_E_SUB_OVERLAP);
        out.line("  record %d: record %3d: %s\n", c->index, d->index, "subfile overlap");
        out.close();
      }
    }
  return out.code();
}

}  // extern "C"
