// Runs a fuzz target over every file of its corpus folders outside libFuzzer.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Inputs run one after another in a single process, and the target's return value is ignored, so a
// failed check shows as the abort that ends the replay.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char **argv) {
  namespace fs = std::filesystem;
  size_t count = 0;
  for (int i = 1; i < argc; ++i) {
    std::error_code ec;
    std::vector<fs::path> files;
    if (fs::is_directory(argv[i], ec)) {
      for (const auto &entry : fs::recursive_directory_iterator(argv[i], ec))
        if (entry.is_regular_file()) files.push_back(entry.path());
    } else {
      files.emplace_back(argv[i]);
    }
    for (const auto &path : files) {
      std::ifstream in(path, std::ios::binary);
      // The empty braces are the end-of-stream iterator, so the whole file is read.
      std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
      LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
      ++count;
    }
  }
  std::printf("replayed %zu inputs\n", count);
  // No arguments, or only folders without files, exit with 1, so a replay that ran nothing does
  // not pass.
  return count == 0 ? 1 : 0;
}
