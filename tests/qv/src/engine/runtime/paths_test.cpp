// Paths, directory creation, walks, listings and file search, on a fresh
// temporary tree per test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "qv_string.h"
#include "qv_util.h"
#include "qv_vector.h"

namespace fs = std::filesystem;

namespace {

// Checks path text functions, directory creation, saving and loading, listings, walks and file
// search. The PathText tests work on fixed strings, while the TempTree tests get a new directory
// under /tmp in SetUp, which TearDown removes with its content. Files are made with touch, and
// expected paths are built from root_ because the directory's name differs on every run.
class TempTree : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/qv_paths_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code form reports a failed removal through ec instead of throwing, so a cleanup
    // problem does not fail the test.
    fs::remove_all(root_, ec);
  }
  void touch(const std::string &rel) {
    // An ofstream does not create directories, so "sub/d.gsb" needs "sub" to be made first.
    fs::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel) << "x";
  }
  fs::path root_;
};

TEST(PathText, BasenameDirnameExtension) {
  EXPECT_STREQ(qv_path_basename("a/b\\c.txt"), "c.txt");
  EXPECT_STREQ(qv_path_basename("c"), "c");
  EXPECT_EQ(qv_path_basename(nullptr), nullptr);
  char buf[16];
  EXPECT_STREQ(qv_path_dirname(buf, sizeof buf, "a/b/c.txt"), "a/b");
  // A name without a separator gives ".", while "/c" and the empty path give an empty string.
  EXPECT_STREQ(qv_path_dirname(buf, sizeof buf, "c.txt"), ".");
  EXPECT_STREQ(qv_path_dirname(buf, sizeof buf, "/c"), "");
  EXPECT_STREQ(qv_path_dirname(buf, sizeof buf, ""), "");
  // "abcd" needs five bytes with its terminator.
  EXPECT_EQ(qv_path_dirname(buf, 4, "abcd/e"), nullptr);  // would not fit
  // The dot in "dir.v2" belongs to a directory and must not be taken for the start of an
  // extension.
  EXPECT_STREQ(qv_path_ext_get("dir.v2/file.GSB"), "GSB");
  EXPECT_EQ(qv_path_ext_get("dir.v2/file"), nullptr);
}

TEST(PathText, ExtensionSet) {
  char p[16] = "file.GSB";
  // The extension matches apart from case and the leading dot, so the text stays as it is and the
  // start of the path is returned. When an extension is appended, as to q below, the result points
  // at the extension itself, after the dot.
  EXPECT_EQ(qv_path_ext_set(p, sizeof p, ".gsb"), p);
  EXPECT_STREQ(p, "file.GSB");
  char q[16] = "file";
  const char *ext = qv_path_ext_set(q, sizeof q, "gsb");
  EXPECT_STREQ(q, "file.gsb");
  EXPECT_EQ(ext, q + 5);
  char r[8] = "abcdef";
  // "abcdef.gsb" needs 11 bytes and the buffer has 8; a refusal leaves the path as it was.
  EXPECT_EQ(qv_path_ext_set(r, sizeof r, "gsb"), nullptr);
  EXPECT_STREQ(r, "abcdef");
  EXPECT_EQ(qv_path_ext_set(r, sizeof r, ""), r);
}

TEST(PathText, ConcatenationIsBounded) {
  // A separator already at the end is not doubled, and an empty path gets none in front of the
  // component.
  char p[8] = "dir/";
  EXPECT_EQ(qv_path_dircat(p, sizeof p, "x"), 0);
  EXPECT_STREQ(p, "dir/x");
  char e[8] = "";
  EXPECT_EQ(qv_path_filecat(e, sizeof e, "x"), 0);
  EXPECT_STREQ(e, "x");
  char d[8] = "dir";
  EXPECT_EQ(qv_path_filecat(d, sizeof d, "abcd"), -1);  // "dir/abcd" needs 9 bytes
  EXPECT_STREQ(d, "dir");
  // "dir/abc" is seven characters plus the terminator, which fills the eight bytes exactly.
  EXPECT_EQ(qv_path_filecat(d, sizeof d, "abc"), 0);
  EXPECT_STREQ(d, "dir/abc");
  char f[] = "a\\b/c";
  // The result points at the terminator of the changed text. Type 2 selects the backslash, and an
  // unknown type such as 9 falls back to the slash.
  EXPECT_EQ(*qv_path_fix(f, 2), 0);
  EXPECT_STREQ(f, "a\\b\\c");
  EXPECT_EQ(qv_path_sep_char(), '/');
  EXPECT_EQ(qv_path_sep_char_type(2), '\\');
  EXPECT_EQ(qv_path_sep_char_type(9), '/');
}

TEST(PathText, SixteenBitTwins) {
  const qv_char16 path[] = {'d', '/', 'f', 0xE9, '.', 'x', 0};
  // Offsets and sizes count 16-bit units, not bytes: the name starts at unit 2 and the extension
  // at unit 5, after the dot.
  EXPECT_EQ(qv_path_basename_u(path), path + 2);
  EXPECT_EQ(qv_path_ext_get_u(path), path + 5);
  qv_char16 buf[8];
  ASSERT_NE(qv_path_dirname_u(buf, 8, path), nullptr);
  EXPECT_EQ(qv_strlen_u(buf), 1);
  qv_char16 cat[8] = {'d', 0};
  const qv_char16 comp[] = {'a', 'b', 0};
  EXPECT_EQ(qv_path_dircat_u(cat, 8, comp), 0);
  EXPECT_EQ(qv_strlen_u(cat), 4);
  // The buffer now holds "d/ab"; adding "/ab" makes seven units plus the terminator, more than the
  // limit of 6.
  EXPECT_EQ(qv_path_filecat_u(cat, 6, comp), -1);
}

TEST_F(TempTree, TypesMakeDirSaveLoad) {
  std::string dir = (root_ / "a/b/c").string();
  EXPECT_EQ(qv_path_type(dir.c_str()), 0);
  EXPECT_EQ(qv_path_make_dir(dir.c_str(), 1), 0);
  EXPECT_EQ(qv_path_dir_exists(dir.c_str()), 1);
  EXPECT_EQ(qv_path_make_dir(dir.c_str(), 0), 0);  // already there
  std::string file = (root_ / "x/y/note.txt").string();
  // Nothing has created x/y yet, so saving must make the missing parent directories.
  EXPECT_EQ(qv_path_save_str(file.c_str(), "  hello\tworld  ", 1), 0);
  EXPECT_EQ(qv_path_file_exists(file.c_str()), 1);
  EXPECT_EQ(qv_path_type(file.c_str()), 1);
  char buf[64];
  EXPECT_EQ(qv_path_load_str(file.c_str(), buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "hello world");
  // The four bytes are two spaces and "he", so the leading spaces were stored in the file and are
  // trimmed only on loading.
  EXPECT_EQ(qv_path_load_str(file.c_str(), buf, 5), 0);
  EXPECT_STREQ(buf, "he");  // four bytes read, then trimmed
  EXPECT_EQ(qv_path_file_delete(file.c_str()), 0);
  EXPECT_EQ(qv_path_file_exists(file.c_str()), 0);
  EXPECT_EQ(qv_path_load_str(file.c_str(), buf, sizeof buf), -1);
  EXPECT_EQ(qv_path_type("/dev/null"), 3);
  // One component of 260 characters is longer than the 255 bytes that common Linux file systems
  // allow for a name.
  std::string too_long = root_.string() + "/" + std::string(260, 'd');
  EXPECT_EQ(qv_path_make_dir(too_long.c_str(), 1), -1);
}

TEST_F(TempTree, MakeDirRelativeCreatesEachLevel) {
  // The working directory belongs to the whole process, so the test leaves the tree again before
  // TearDown deletes it.
  ASSERT_EQ(chdir(root_.c_str()), 0);
  EXPECT_EQ(qv_path_make_dir("a/b/c", 1), 0);
  EXPECT_TRUE(fs::is_directory(root_ / "a"));
  EXPECT_TRUE(fs::is_directory(root_ / "a/b/c"));
  ASSERT_EQ(chdir("/"), 0);
}

// Reads each element as a char string, so it fits vectors from qv_dir_list but not the 16-bit ones
// from qv_dir_list_u.
std::vector<std::string> listing(const qv_vector *v) {
  std::vector<std::string> out;
  for (int i = 0; i < qv_vector_length(v); ++i) out.emplace_back(static_cast<const char *>(qv_vector_get_ptr(v, i)));
  return out;
}

TEST_F(TempTree, ListIsSortedByNameRuleAndFiltered) {
  touch("B.gsb");
  touch("a.gsb");
  touch("c.txt");
  touch("sub/d.gsb");
  qv_vector *v = qv_dir_list(root_.c_str(), "*.gsb", 0);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(qv_vector_elemsize(v), 768);
  // Plain byte order would put "B.gsb" before "a.gsb"; the name rule ignores case.
  EXPECT_EQ(listing(v), (std::vector<std::string>{(root_ / "a.gsb").string(), (root_ / "B.gsb").string()}));
  qv_vector_destroy(v);
  v = qv_dir_list(root_.c_str(), "*.gsb", 1);
  EXPECT_EQ(qv_vector_length(v), 3);
  qv_vector_destroy(v);
  // An empty directory name gives an empty vector and not null, so the caller still has to destroy
  // it.
  v = qv_dir_list("", "*", 1);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(qv_vector_length(v), 0);
  qv_vector_destroy(v);
  qv_char16 wide[256];
  qv_str_utf8_to_uni(wide, root_.c_str(), 256);
  v = qv_dir_list_u(wide, nullptr, 0);
  EXPECT_EQ(qv_vector_elemsize(v), 512);
  // A null pattern matches every file. Without recursion these are B.gsb, a.gsb and c.txt; the
  // directory "sub" is not listed.
  EXPECT_EQ(qv_vector_length(v), 3);
  qv_vector_destroy(v);
}

TEST_F(TempTree, WalkSkipsDanglingLinksAndLoops) {
  touch("a_first.dat");
  touch("z_last.dat");
  touch("d/inner.dat");
  fs::create_symlink(root_ / "missing", root_ / "m_dangling.dat");
  // Following this link without a check would lead from the root back to the root without end.
  fs::create_directory_symlink(root_, root_ / "d/loop");  // back to the top
  std::set<std::string> seen;
  // A lambda without captures converts to a plain function pointer, so the set has to travel
  // through ctx. Returning 0 lets the walk go on. Being a set, it shows which names turned up, not
  // how often.
  auto collect = [](void *ctx, const qv_char16 *path) {
    char utf8[768];
    qv_str_uni_to_utf8(utf8, path, sizeof utf8);
    static_cast<std::set<std::string> *>(ctx)->insert(fs::path(utf8).filename().string());
    return 0;
  };
  EXPECT_EQ(qv_dir_process(root_.c_str(), "*.dat", &seen, 1, collect), 0);
  EXPECT_EQ(seen, (std::set<std::string>{"a_first.dat", "z_last.dat", "inner.dat"}));
}

TEST_F(TempTree, WalkStopsOnRoutineResultAndFindFile) {
  touch("one.gsb");
  int calls = 0;
  auto stop = [](void *ctx, const qv_char16 *) {
    ++*static_cast<int *>(ctx);
    return 7;
  };
  touch("two.gsb");
  // Two files are present, so one call and the result 7 show that a nonzero return ends the walk
  // and is handed back.
  EXPECT_EQ(qv_dir_process(root_.c_str(), nullptr, &calls, 0, stop), 7);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(qv_dir_process(nullptr, nullptr, &calls, 0, stop), 0);
  // A null or missing directory gives 0, the same result as a walk that ran to its end.
  EXPECT_EQ(qv_dir_process((root_ / "nope").c_str(), nullptr, &calls, 0, stop), 0);
  char found[16];
  // The pattern matches without regard to case, and the buffer receives the bare file name without
  // its directory.
  EXPECT_EQ(qv_dir_find_file(root_.c_str(), "ONE.*", found, sizeof found), 1);
  EXPECT_STREQ(found, "one.gsb");
  EXPECT_EQ(qv_dir_find_file(root_.c_str(), "one.*", found, 4), 0);  // name does not fit
  EXPECT_EQ(qv_dir_find_file(root_.c_str(), "*.txt", found, sizeof found), 0);
}

}  // namespace
