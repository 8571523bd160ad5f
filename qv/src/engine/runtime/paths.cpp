// Path handling for 8-bit and 16-bit paths. Text operations are written
// once over the character type; file-system operations convert a 16-bit
// path to UTF-8 before it reaches the C library.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "char_class.h"
#include "qv_string.h"
#include "qv_util.h"

namespace {

constexpr char kHostSeparator = '/';

// Both slash kinds count on every host, so a backslash inside a POSIX file name also splits the
// path.
template <class Char>
bool is_sep(Char c) {
  return c == '/' || c == '\\';
}

template <class Char>
size_t len_of(const Char *s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

// The result points into the caller's string, so it lives only as long as path does. "a/b.c" gives
// "b.c", a path without separators gives itself, and "a/b/" gives an empty string at the
// terminator, not null.
template <class Char>
const Char *basename_of(const Char *path) {
  if (!path) return nullptr;
  const Char *base = path;
  for (const Char *p = path; *p; ++p)
    if (is_sep(*p)) base = p + 1;
  return base;
}

// Copies what precedes the last separator, without that separator: "a/b.c" gives "a", "a/b/" gives
// "a/b" and "/a" gives an empty string. An empty or null path also gives an empty string, while a
// bare name gives ".". Null means a bad buffer or one too small.
template <class Char>
Char *dirname_of(Char *buffer, int size, const Char *path) {
  if (!buffer || size <= 0) return nullptr;
  if (!path || !*path) {
    buffer[0] = 0;
    return buffer;
  }
  const Char *last = nullptr;
  for (const Char *p = path; *p; ++p)
    if (is_sep(*p)) last = p;
  if (!last) {
    if (size < 2) return nullptr;
    buffer[0] = '.';
    buffer[1] = 0;
    return buffer;
  }
  size_t n = static_cast<size_t>(last - path);
  if (n >= static_cast<size_t>(size)) return nullptr;
  // memmove permits buffer and path to overlap, so a caller may shorten a path in place.
  std::memmove(buffer, path, n * sizeof(Char));
  buffer[n] = 0;
  return buffer;
}

// Searching only the basename keeps a dot in a directory name from counting: "a.d/b" has no
// extension and gives null. "a." gives an empty string, and ".rc" gives "rc".
template <class Char>
const Char *ext_of(const Char *path) {
  const Char *base = basename_of(path);
  if (!base) return nullptr;
  const Char *dot = nullptr;
  for (const Char *p = base; *p; ++p)
    if (*p == '.') dot = p;
  return dot ? dot + 1 : nullptr;
}

// These overloads let ext_set pick the comparison that matches its character type.
int compare_i(const char *a, const char *b) { return qv_strcmp_i(a, b); }
int compare_i(const qv_char16 *a, const qv_char16 *b) { return qv_strcmp_i_u(a, b); }

// Appends an extension and never replaces one: "a.txt" with "db" becomes "a.txt.db". A path whose
// extension already compares equal is left alone. One leading dot in ext is dropped, so "db" and
// ".db" act the same, and "." alone changes nothing.
template <class Char>
Char *ext_set(Char *path, int size, const Char *ext) {
  if (!path) return nullptr;
  if (!ext || !*ext) return path;
  if (*ext == '.') ++ext;
  if (!*ext) return path;
  if (const Char *current = ext_of(path); current && compare_i(current, ext) == 0) return path;
  size_t n = len_of(path), e = len_of(ext);
  // Room is needed for the dot and the terminator: "a" with "db" has n = 1 and e = 2, so 4 >= size
  // fails and size must be at least 5.
  if (size <= 0 || n + 1 + e >= static_cast<size_t>(size)) return nullptr;
  path[n] = '.';
  std::memcpy(path + n + 1, ext, (e + 1) * sizeof(Char));
  return path + n + 1;
}

// Joins in place and leaves path untouched on failure. An empty path gets no separator, so the
// result stays relative; an empty component still adds one, turning "a" into "a/". Leading
// separators of component are kept, so "a" and "/b" give "a//b".
template <class Char>
int append_component(Char *path, int size, const Char *component) {
  if (!path || size <= 0) return -1;
  if (!component) return 0;
  size_t n = len_of(path), c = len_of(component);
  bool need_sep = n > 0 && !is_sep(path[n - 1]);
  if (n + (need_sep ? 1 : 0) + c >= static_cast<size_t>(size)) return -1;
  if (need_sep) path[n++] = kHostSeparator;
  std::memcpy(path + n, component, (c + 1) * sizeof(Char));
  return 0;
}

// Rewrites both slash kinds one for one, so the length never changes and no buffer size is needed.
template <class Char>
Char *fix_separators(Char *path, int separator_type) {
  if (!path) return nullptr;
  Char sep = static_cast<Char>(qv_path_sep_char_type(separator_type));
  for (; *path; ++path)
    if (is_sep(*path)) *path = sep;
  return path;
}

// A 16-bit path in the C library's encoding; empty when it does not fit.
struct Utf8Path {
  char text[QV_PATH_UTF8_MAX];
  explicit Utf8Path(const qv_char16 *path) {
    text[0] = 0;
    if (path && qv_str_uni_to_utf8_len(path) < QV_PATH_UTF8_MAX) qv_str_uni_to_utf8(text, path, QV_PATH_UTF8_MAX);
  }
  // Empty text becomes null, which the 8-bit functions reject, so null, empty and oversized 16-bit
  // paths all fail the same way.
  const char *get() const { return text[0] ? text : nullptr; }
};

}  // namespace

extern "C" {

const char *qv_path_basename(const char *path) { return basename_of(path); }
char *qv_path_dirname(char *buffer, int size, const char *path) { return dirname_of(buffer, size, path); }
const char *qv_path_ext_get(const char *path) { return ext_of(path); }
char *qv_path_ext_set(char *path, int size, const char *ext) { return ext_set(path, size, ext); }
int qv_path_dircat(char *path, int size, const char *component) { return append_component(path, size, component); }
int qv_path_filecat(char *path, int size, const char *name) { return append_component(path, size, name); }
char *qv_path_fix(char *path, int separator_type) { return fix_separators(path, separator_type); }
char qv_path_sep_char(void) { return kHostSeparator; }
char qv_path_sep_char_type(int separator_type) {
  return separator_type == 1 ? '/' : separator_type == 2 ? '\\' : kHostSeparator;
}

// Returns 0 for missing or unreadable status, 1 for a regular file, 2 for a directory and 3 for
// anything else, such as a device. stat follows symbolic links, so a link reports its target's
// type.
int qv_path_type(const char *path) {
  struct stat st;
  if (!path || !*path || stat(path, &st) != 0) return 0;
  if (S_ISDIR(st.st_mode)) return 2;
  if (S_ISREG(st.st_mode)) return 1;
  return 3;
}

int qv_path_dir_exists(const char *path) { return qv_path_type(path) == 2; }
int qv_path_file_exists(const char *path) { return qv_path_type(path) == 1; }
// The process umask reduces mode 0777. A directory that already exists counts as failure here,
// unlike in qv_path_make_dir.
int qv_path_mkdir(const char *path) { return path && ::mkdir(path, 0777) == 0 ? 0 : -1; }

int qv_path_make_dir(const char *path, int recursive) {
  if (!path || !*path) return -1;
  if (qv_path_dir_exists(path)) return 0;
  if (!recursive) return qv_path_mkdir(path);
  size_t n = std::strlen(path);
  if (n >= QV_PATH_MAX) return -1;  // the partial path is bounded like every path the library builds
  // The extra 3 covers the "./" put before a relative path, with a spare byte: at most 2 +
  // (QV_PATH_MAX - 1) characters plus the terminator are stored.
  char partial[QV_PATH_MAX + 3];
  size_t i = 0, len;
  if (is_sep(path[0])) {
    partial[0] = path[0], len = 1, i = 1;
  } else if (qv::is_alpha(static_cast<unsigned char>(path[0])) && path[1] == ':' && is_sep(path[2])) {
    std::memcpy(partial, path, 3), len = 3, i = 3;
  } else {
    partial[0] = '.', partial[1] = kHostSeparator, len = 2;
  }
  partial[len] = 0;
  // The starting point, be it root, drive or current directory, is never created, so it must
  // already exist.
  if (!qv_path_dir_exists(partial)) return -1;
  // Each pass adds one component and creates it if needed: "a//b/" goes through "./a" and "./a/b".
  // Runs of separators collapse to one, and trailing ones end the loop. Directories made before a
  // failure stay in place.
  while (i < n) {
    while (i < n && is_sep(path[i])) ++i;
    if (i == n) break;
    if (!is_sep(partial[len - 1])) partial[len++] = kHostSeparator;
    while (i < n && !is_sep(path[i])) partial[len++] = path[i++];
    partial[len] = 0;
    if (!qv_path_dir_exists(partial))
      if (int r = qv_path_mkdir(partial); r != 0) return r;
  }
  return 0;
}

int qv_path_file_delete(const char *path) { return path && std::remove(path) == 0 ? 0 : -1; }
FILE *qv_path_fopen(const char *path, const char *mode) { return path && mode ? std::fopen(path, mode) : nullptr; }

int qv_path_save_str(const char *path, const char *text, int make_dir) {
  if (!path || !*path || !text) return -1;
  if (make_dir) {
    char dir[QV_PATH_MAX];
    if (!qv_path_dirname(dir, sizeof dir, path)) return -1;
    // A file directly under the root, such as "/a", yields an empty dir, which qv_path_make_dir
    // would reject, so the step is skipped.
    if (dir[0] && qv_path_make_dir(dir, 1) != 0) return -1;
  }
  FILE *f = std::fopen(path, "w");
  if (!f) return -1;
  int ok = std::fprintf(f, "%s\n", text) >= 0;
  // Buffered text may reach the disk only at close, so a failing fclose also counts as a failed
  // write.
  if (std::fclose(f) != 0) ok = 0;
  return ok ? 0 : -1;
}

int qv_path_load_str(const char *path, char *buffer, int size) {
  if (!path || !*path || !buffer || size <= 0) return -1;
  // Cleared before opening, so the caller finds an empty string when the file can't be opened.
  buffer[0] = 0;
  FILE *f = std::fopen(path, "r");
  if (!f) return -1;
  // One byte is held back for the terminator; content beyond size - 1 bytes is silently cut off.
  size_t n = std::fread(buffer, 1, static_cast<size_t>(size - 1), f);
  std::fclose(f);
  // Compacts in place, which works because out never passes i. Newlines vanish without leaving a
  // space and tabs become spaces: "a\nb\tc" turns into "ab c".
  size_t out = 0;
  for (size_t i = 0; i < n; ++i) {
    if (buffer[i] == '\n') continue;
    buffer[out++] = buffer[i] == '\t' ? ' ' : buffer[i];
  }
  buffer[out] = 0;
  qv_str_trim_buf(buffer);
  return 0;
}

const qv_char16 *qv_path_basename_u(const qv_char16 *path) { return basename_of(path); }
qv_char16 *qv_path_dirname_u(qv_char16 *buffer, int size, const qv_char16 *path) {
  return dirname_of(buffer, size, path);
}
const qv_char16 *qv_path_ext_get_u(const qv_char16 *path) { return ext_of(path); }
qv_char16 *qv_path_ext_set_u(qv_char16 *path, int size, const qv_char16 *ext) { return ext_set(path, size, ext); }
int qv_path_dircat_u(qv_char16 *path, int size, const qv_char16 *component) {
  return append_component(path, size, component);
}
int qv_path_filecat_u(qv_char16 *path, int size, const qv_char16 *name) { return append_component(path, size, name); }
qv_char16 *qv_path_fix_u(qv_char16 *path, int separator_type) { return fix_separators(path, separator_type); }

// The temporary Utf8Path lives until the full expression ends, so the pointer from get() stays
// valid during the call. The other wrappers rely on this too.
int qv_path_type_u(const qv_char16 *path) { return qv_path_type(Utf8Path(path).get()); }
int qv_path_dir_exists_u(const qv_char16 *path) { return qv_path_dir_exists(Utf8Path(path).get()); }
int qv_path_file_exists_u(const qv_char16 *path) { return qv_path_file_exists(Utf8Path(path).get()); }
int qv_path_mkdir_u(const qv_char16 *path) { return qv_path_mkdir(Utf8Path(path).get()); }
int qv_path_make_dir_u(const qv_char16 *path, int recursive) {
  // This limit counts 16-bit units; qv_path_make_dir applies the same limit again to the UTF-8
  // bytes, which can be more numerous.
  if (qv_strlen_u(path) >= QV_PATH_MAX) return -1;
  return qv_path_make_dir(Utf8Path(path).get(), recursive);
}
int qv_path_file_delete_u(const qv_char16 *path) { return qv_path_file_delete(Utf8Path(path).get()); }
FILE *qv_path_fopen_u(const qv_char16 *path, const char *mode) { return qv_path_fopen(Utf8Path(path).get(), mode); }
int qv_path_save_str_u(const qv_char16 *path, const char *text, int make_dir) {
  return qv_path_save_str(Utf8Path(path).get(), text, make_dir);
}
int qv_path_load_str_u(const qv_char16 *path, char *buffer, int size) {
  return qv_path_load_str(Utf8Path(path).get(), buffer, size);
}

}  // extern "C"
