// The data home and object-edit home, and the dataset names that may reach
// the data home from parameters. Each TEST runs in its own process, so the
// settings read from the environment start unset.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "qv_datahome.h"
#include "qv_err.h"
#include "qv_parameter.h"
#include "qv_util.h"

namespace fs = std::filesystem;

namespace {

// A data home reached through a symbolic link:
//   real/nadcon/CONUS.LAS, real/nadcon/conus.x.las, real/nadcon/folder.las/
//   real/ntv2/canada/NTV2_0.GSB, real/vertical/egm/egm96.grd
//   real/secret.las (outside nadcon: reachable only by escaping it)
class DataHome : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qv_datahome_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    const fs::path real = root / "real";
    for (const char *dir : {"nadcon/folder.las", "ntv2/canada", "vertical/egm"})
      fs::create_directories(real / dir);
    for (const char *file : {"nadcon/CONUS.LAS", "nadcon/conus.x.las", "ntv2/canada/NTV2_0.GSB",
                             "vertical/egm/egm96.grd", "secret.las"})
      std::ofstream(real / file) << file;
    fs::create_directory_symlink(real, root / "home");
    home = (root / "home").string();
  }
  void TearDown() override { fs::remove_all(root); }

  fs::path root;
  std::string home;
};

TEST_F(DataHome, UnsetHomeFindsNothing) {
  unsetenv("QVDATAHOME");
  char path[QV_PATH_MAX] = "untouched";
  EXPECT_EQ(qv_datahome_find(path, "nadcon", nullptr, "Dataset_conus", "las", 1), 0);
  EXPECT_STREQ(path, "untouched");
  EXPECT_STREQ(qv_datahome_getdir(), "");
  // The environment was read once; a later value is not seen.
  setenv("QVDATAHOME", home.c_str(), 1);
  EXPECT_STREQ(qv_datahome_getdir(), "");
  EXPECT_EQ(qv_datahome_open(nullptr, "nadcon", nullptr, "Dataset_conus", "las", 1), nullptr);
}

TEST_F(DataHome, HomeFromEnvironmentIsReadOnce) {
  setenv("QVDATAHOME", home.c_str(), 1);
  EXPECT_EQ(qv_datahome_getdir(), home);
  setenv("QVDATAHOME", "/elsewhere", 1);
  EXPECT_EQ(qv_datahome_getdir(), home);
  qv_datahome_setdir("/set/later");
  EXPECT_STREQ(qv_datahome_getdir(), "/set/later");
}

TEST_F(DataHome, OverlongOrMissingDirectoriesLeaveItEmpty) {
  qv_datahome_setdir(std::string(255, 'd').c_str());
  EXPECT_EQ(std::string(qv_datahome_getdir()), std::string(255, 'd'));
  qv_datahome_setdir(std::string(256, 'd').c_str());
  EXPECT_STREQ(qv_datahome_getdir(), "");
  qv_datahome_setdir(home.c_str());
  qv_datahome_setdir(nullptr);
  EXPECT_STREQ(qv_datahome_getdir(), "");
  static std::string given;
  given = home;
  qv_datahome_setfunc([] { return given.c_str(); });
  EXPECT_EQ(qv_datahome_getdir(), home);
  qv_datahome_setfunc(nullptr);
  EXPECT_STREQ(qv_datahome_getdir(), "");
}

TEST_F(DataHome, FindsGridFilesByTheirDatasetNames) {
  qv_datahome_setdir(home.c_str());
  const std::string too_long(250, 'n');  // with the home, past 255 characters
  struct Case {
    const char *dir1, *dir2, *name, *ext;
    int mode;
    const char *found;  // below the home; NULL: not found
  };
  const Case cases[] = {
      {"nadcon", nullptr, "Dataset_conus", "las", 1, "nadcon/CONUS.LAS"},
      {"nadcon", "", "DATASET-conus", "LAS", 1, "nadcon/CONUS.LAS"},
      {"nadcon", nullptr, "conus.las", "las", 1, "nadcon/CONUS.LAS"},  // no second extension
      {"nadcon", nullptr, "Dataset_conus", "las", 0, nullptr},         // case counts in mode 0
      {"nadcon", nullptr, "Dataset_conus.x", "las", 0, "nadcon/conus.x.las"},
      {"nadcon", nullptr, "Dataset_conus", "las", 2, nullptr},
      {"nadcon", nullptr, "Dataset_folder", "las", 0, nullptr},  // a directory, not a file
      {"nadcon", nullptr, "Dataset_c*", "las", 1, nullptr},      // a pattern is no file name
      {"ntv2", nullptr, "Dataset_canada/Ntv2_0", "gsb", 1, "ntv2/canada/NTV2_0.GSB"},
      {"vertical", "egm", "Dataset_egm96", "grd", 0, "vertical/egm/egm96.grd"},
      {"harn", nullptr, "Dataset_conus", "las", 1, nullptr},  // no such directory
      {"nadcon", nullptr, "", "las", 1, nullptr},
      {"nadcon", nullptr, nullptr, "las", 1, nullptr},
      {"nadcon", nullptr, too_long.c_str(), "las", 0, nullptr},
  };
  for (const Case &c : cases) {
    char path[QV_PATH_MAX] = "";
    const int found = qv_datahome_find(path, c.dir1, c.dir2, c.name, c.ext, c.mode);
    const std::string label = std::string(c.dir1) + " " + (c.name ? c.name : "(null)") + " mode " +
                              std::to_string(c.mode);
    EXPECT_EQ(found, c.found ? 1 : 0) << label;
    if (c.found) {
      EXPECT_EQ(std::string(path), home + "/" + c.found) << label;
    }
  }
  // The search without a path buffer, then the file opened for reading.
  EXPECT_EQ(qv_datahome_find(nullptr, "nadcon", nullptr, "Dataset_conus", "las", 1), 1);
  FILE *f = qv_datahome_open(nullptr, "ntv2", nullptr, "Dataset_canada/ntv2_0", "gsb", 1);
  ASSERT_NE(f, nullptr);
  char text[64] = "";
  ASSERT_NE(std::fgets(text, sizeof text, f), nullptr);
  EXPECT_STREQ(text, "ntv2/canada/NTV2_0.GSB");
  std::fclose(f);
}

TEST_F(DataHome, DatasetNamesCannotLeaveTheirDirectory) {
  qv_datahome_setdir(home.c_str());
  const std::string secret = home + "/secret";
  // Each names an existing file outside nadcon/ were it taken as it stands.
  const std::string escapes[] = {
      "Dataset_../secret", "../secret",          "Dataset_" + secret,      secret,
      "Dataset_./CONUS",   "Dataset_..\\secret", "Dataset_x/../../secret", "Dataset_canada//x"};
  for (const std::string &name : escapes)
    for (int mode : {0, 1}) {
      char path[QV_PATH_MAX] = "";
      EXPECT_EQ(qv_datahome_find(path, "nadcon", nullptr, name.c_str(), "las", mode), 0)
          << name << " " << mode;
      EXPECT_EQ(qv_datahome_open(path, "nadcon", nullptr, name.c_str(), "las", mode), nullptr)
          << name;
    }
  // The same file is found where it lies.
  EXPECT_EQ(qv_datahome_find(nullptr, nullptr, nullptr, "Dataset_secret", "las", 0), 1);
}

// The directory arguments obey the name's rule: with a secret file next to
// the home, each pair would reach it were the directories taken as given.
TEST_F(DataHome, DirectoryArgumentsCannotLeaveTheHome) {
  std::ofstream(root / "secret.gsb") << "outside";
  qv_datahome_setdir((root / "real" / "ntv2").c_str());
  struct Case {
    const char *dir1, *dir2;
  };
  const Case escapes[] = {{"..", nullptr}, {nullptr, ".."},      {"canada", "../.."}, {"../..", nullptr},
                          {"/", nullptr},   {"canada/../..", ""}, {"..\\..", nullptr}, {".", ".."}};
  for (const Case &c : escapes)
    for (int mode : {0, 1}) {
      char path[QV_PATH_MAX] = "";
      EXPECT_EQ(qv_datahome_find(path, c.dir1, c.dir2, "Dataset_secret", "gsb", mode), 0)
          << (c.dir1 ? c.dir1 : "-") << " " << (c.dir2 ? c.dir2 : "-") << " " << path;
      EXPECT_EQ(qv_datahome_open(path, c.dir1, c.dir2, "../secret", "gsb", mode), nullptr);
    }
  // Subdirectories given as directory arguments are still found.
  EXPECT_EQ(qv_datahome_find(nullptr, "canada", nullptr, "NTV2_0", "GSB", 0), 1);
  qv_datahome_setdir(home.c_str());
  EXPECT_EQ(qv_datahome_find(nullptr, "vertical", "egm", "egm96", "grd", 1), 1);
  EXPECT_EQ(qv_datahome_find(nullptr, "ntv2/canada", nullptr, "ntv2_0", "gsb", 1), 1);
}

TEST(ObjeditHome, ReadOnceFromTheEnvironmentAndCut) {
  setenv("QVOBJEDITHOME", "/data/objedit", 1);
  EXPECT_STREQ(qv_objedithome_getdir(), "/data/objedit");
  setenv("QVOBJEDITHOME", "/other", 1);
  EXPECT_STREQ(qv_objedithome_getdir(), "/data/objedit");
  qv_objedithome_setdir(std::string(300, 'o').c_str());
  EXPECT_EQ(std::string(qv_objedithome_getdir()), std::string(255, 'o'));
  qv_objedithome_setdir(nullptr);
  EXPECT_STREQ(qv_objedithome_getdir(), "");
  qv_objedithome_setfunc([] { return "/from/routine"; });
  EXPECT_STREQ(qv_objedithome_getdir(), "/from/routine");
}

// Parameters carry the dataset names; the same rule keeps them inside the
// data home, while subdirectories of it are allowed.
TEST(DatasetParameter, SubdirectoriesPassEscapesAreRefused) {
  struct Case {
    const char *name;
    bool accepted;
  };
  const Case cases[] = {
      {"Dataset_canada/Ntv2_0", true}, {"Dataset_a/b/c.gsb", true},
      {"Dataset_conus", true},         {"Dataset_", true},
      {"Dataset_a..b", true},          {"Dataset_/abs", false},
      {"Dataset_../x", false},         {"Dataset_a/../../x", false},
      {"Dataset_./a", false},          {"Dataset_a/.", false},
      {"Dataset_a//b", false},         {"Dataset_a/", false},
      {"Dataset_a*", false},           {"Dataset_a?", false},
      {"DATASET-..", false},
  };
  for (const Case &c : cases) {
    qv_err err{};
    qv_parameter *p = qv_parameter_new_errext(c.name, 0, &err);
    EXPECT_EQ(p != nullptr, c.accepted) << c.name;
    if (!c.accepted) {
      EXPECT_EQ(err.code, 308) << c.name;
    }
    qv_parameter_del(p);
  }
}

}  // namespace
