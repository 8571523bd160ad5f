// The built-in tables are what the generator makes of the EPSG dataset: it
// is run into a temporary tree and every file must equal the committed one
// byte for byte. Skipped when PROJ's dataset is another EPSG edition than
// the manifest records, or when python3 cannot be run.
#include <gtest/gtest.h>
#include <proj.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kSource = HX_SOURCE_DIR;
const fs::path kTables = "qv/src/dbinternal/db_builtin/tables";
const fs::path kSynonyms = "qv/src/engine/objects";

std::string read(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string manifest_version() {
  std::istringstream in(read(kSource / kTables / "MANIFEST.txt"));
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("epsg_version ", 0) == 0) return line.substr(13);
  return "";
}

TEST(BuiltinRegeneration, GeneratorReproducesTheCommittedTables) {
  PJ_CONTEXT *ctx = proj_context_create();
  const char *version = proj_context_get_database_metadata(ctx, "EPSG.VERSION");
  const std::string epsg = version ? version : "";
  proj_context_destroy(ctx);
  if (epsg != manifest_version())
    GTEST_SKIP() << "EPSG " << epsg << " here, " << manifest_version() << " in the manifest";
  if (std::system("python3 -c pass > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";

  const fs::path out = fs::temp_directory_path() / ("hx_builtin_regen_" + std::to_string(getpid()));
  fs::remove_all(out);
  const std::string command = "python3 '" + (kSource / "tools/gen_builtin_tables.py").string() +
                              "' --out '" + out.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  int compared = 0;
  for (const fs::path &dir : {kTables, kSynonyms}) {
    for (const auto &entry : fs::directory_iterator(out / dir)) {
      const fs::path committed = kSource / dir / entry.path().filename();
      ASSERT_TRUE(fs::exists(committed)) << committed;
      EXPECT_TRUE(read(entry.path()) == read(committed)) << committed << " differs";
      ++compared;
    }
  }
  // Nothing committed in the tables folder that the generator no longer makes.
  for (const auto &entry : fs::directory_iterator(kSource / kTables))
    EXPECT_TRUE(fs::exists(out / kTables / entry.path().filename())) << entry.path();
  fs::remove_all(out);
  EXPECT_GT(compared, 10);
}

}  // namespace
