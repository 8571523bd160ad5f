// The benchmarks' well-known text of one wavy ring of n vertices round a
// point of UTM zone 31N, and of a multipolygon of n small squares in rows
// there, for the geometry codecs beside GEOS.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

namespace hxbench {

inline std::string polygon_text(int n) {
  std::string t = "POLYGON ((";
  char b[64];
  for (int i = 0; i <= n; ++i) {
    const double a = 2 * M_PI * (i % n) / n, r = 1000 + 37 * std::sin(7 * a);
    std::snprintf(b, sizeof b, "%s%.8f %.8f", i ? ", " : "", 448000.0 + r * std::cos(a),
                  5411000.0 + r * std::sin(a));
    t += b;
  }
  return t + "))";
}

// n squares of 6 m, 10 m apart in rows of 1000.
inline std::string multipolygon_text(int n) {
  std::string t = "MULTIPOLYGON (";
  char b[256];
  for (int i = 0; i < n; ++i) {
    const double x = 440000.0 + 10 * (i % 1000), y = 5400000.0 + 10 * (i / 1000);
    std::snprintf(b, sizeof b, "%s((%.8f %.8f, %.8f %.8f, %.8f %.8f, %.8f %.8f, %.8f %.8f))", i ? ", " : "", x, y,
                  x + 6, y, x + 6, y + 6, x, y + 6, x, y);
    t += b;
  }
  return t + ")";
}

// The text of a benchmark's shape: a polygon of range(0) vertices, or with
// range(1) set a multipolygon of range(0) parts.
template <class State>
const std::string &shape_text(const State &state) {
  static std::string texts[2][8];
  static long long sizes[2][8] = {};
  const int kind = static_cast<int>(state.range(1));
  const long long n = state.range(0);
  for (int i = 0; i < 8; ++i) {
    if (sizes[kind][i] == n) return texts[kind][i];
    if (sizes[kind][i] == 0) {
      sizes[kind][i] = n;
      texts[kind][i] = kind ? multipolygon_text(static_cast<int>(n)) : polygon_text(static_cast<int>(n));
      return texts[kind][i];
    }
  }
  return texts[kind][7];
}

}  // namespace hxbench
