// Running a grid method's forward and inverse routines over a set of
// points: all at once on one thread, or one point at a time on several
// threads that share one handle (so that reads on demand interleave).
#pragma once

#include <array>
#include <thread>
#include <vector>

namespace hxtest {

using LonLat = std::vector<std::array<double, 2>>;

struct ShiftRun {
  LonLat fwd, inv;
  int fwd_count = 0, inv_count = 0;
  bool operator==(const ShiftRun &) const = default;
};

// fwd and inv: int(int n, double (*xy)[2]).
template <class Fwd, class Inv>
ShiftRun shift_all(const LonLat &points, const Fwd &fwd, const Inv &inv) {
  ShiftRun run{points, points};
  const int n = static_cast<int>(points.size());
  run.fwd_count = fwd(n, reinterpret_cast<double(*)[2]>(run.fwd.data()));
  run.inv_count = inv(n, reinterpret_cast<double(*)[2]>(run.inv.data()));
  return run;
}

template <class Fwd, class Inv>
std::vector<ShiftRun> shift_on_threads(const LonLat &points, const Fwd &fwd, const Inv &inv,
                                       int threads = 4) {
  std::vector<ShiftRun> runs(static_cast<size_t>(threads));
  std::vector<std::thread> workers;
  for (ShiftRun &run : runs)
    workers.emplace_back([&points, &fwd, &inv, &run] {
      run.fwd = run.inv = points;
      for (size_t i = 0; i < points.size(); ++i) {
        run.fwd_count += fwd(1, reinterpret_cast<double(*)[2]>(&run.fwd[i]));
        run.inv_count += inv(1, reinterpret_cast<double(*)[2]>(&run.inv[i]));
      }
    });
  for (std::thread &w : workers) w.join();
  return runs;
}

}  // namespace hxtest
