// The benchmarks' well-known text of one wavy ring of n vertices round a
// point of UTM zone 31N, for the geometry codecs beside GEOS.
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

}  // namespace hxbench
