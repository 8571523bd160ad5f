// The XML writer: walks a tree and hands its text, piece by piece, to a
// write routine (a file, a stream or a caller's buffer). A piece is
// gathered in a fixed block and handed on whenever the block fills, so no
// value, however long after escaping, is ever cut.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "qv_xml.h"
#include "xml_messages.h"

namespace {

using namespace qv::xml;

// The escaped form of one byte, or NULL when it is written as it is.
const char *escape(unsigned char c, char (&caret)[3]) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\'': return "&apos;";
    case '\t': return "&#x09;";
    case '\n': return "&#x0a;";
    case '\r': return "&#x0d;";
    default: break;
  }
  // Control bytes become a caret and a letter, since XML 1.0 has no form for them: byte 1 gives 1
  // + 64 = 65, "^A", and 127 gives "^?". Bytes from 128 up pass unchanged, which keeps UTF-8
  // sequences whole.
  if ((c >= 1 && c < 32) || c == 127) {
    caret[0] = '^';
    caret[1] = c == 127 ? '?' : static_cast<char>(c + 64);
    caret[2] = 0;
    return caret;
  }
  return nullptr;
}

// Text collects in block_ and leaves through flush(). The first nonzero result of the write
// routine stays in result_; from then on text() does nothing and the loops over the tree stop.
// result_ is not cleared again, so one object serves one put().
class writer {
 public:
  writer(void *stream, qv_vxml_write_rtn write, int flags, char *message)
      : stream_(stream), write_(write), flags_(flags), message_(message) {
    // Layout 0 writes no line breaks, 1 indents by spaces, 2 by tabs, and another value breaks
    // lines without indenting. Attributes get lines of their own only when there is an indent.
    int layout = flags & QV_VXML_LAYOUT;
    newlines_ = layout != 0;
    indent_ = layout == 1 ? ' ' : layout == 2 ? '\t' : 0;
    attr_lines_ = (flags & QV_VXML_ATTR_LINES) && indent_;
    end_tags_ = (flags & QV_VXML_END_TAGS) != 0;
  }

  int put(qv_xd *tree) {
    if (!(flags_ & QV_VXML_NO_PROLOG)) {
      text("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
      newline();
      piece();
    }
    // The siblings after tree are written too, each at depth 0 and as a group whatever its kind.
    for (qv_xd *e = tree; e && !result_; e = e->next) list(e, 0);
    return result_;
  }

 private:
  void text(const char *s, size_t n) {
    while (n > 0 && !result_) {
      // There is room on each pass, because a full block is flushed at once. 1500 bytes into an
      // empty block go as 1024, a flush, and 476 left waiting.
      size_t room = sizeof block_ - used_;
      size_t k = n < room ? n : room;
      std::memcpy(block_ + used_, s, k);
      used_ += k;
      s += k;
      n -= k;
      if (used_ == sizeof block_) flush();
    }
  }
  void text(const char *s) { text(s, std::strlen(s)); }
  // Bytes that need no escape are passed on in runs: "a<b" goes out as "a", "&lt;" and "b".
  void escaped(const char *s) {
    char caret[3];
    const char *run = s;
    for (; *s; ++s) {
      const char *e = escape(static_cast<unsigned char>(*s), caret);
      if (!e) continue;
      text(run, static_cast<size_t>(s - run));
      text(e);
      run = s + 1;
    }
    text(run, static_cast<size_t>(s - run));
  }
  void newline() {
    if (newlines_) text("\n", 1);
  }
  void indent(int n) {
    if (indent_)
      for (int i = 0; i < n; ++i) text(&indent_, 1);
  }
  void flush() {
    if (used_ == 0 || result_) return;
    int r = write_(stream_, block_, static_cast<int>(used_), message_);
    // Emptied even when the write failed, so that used_ stays below the block size.
    used_ = 0;
    if (r != 0) result_ = r;
  }
  // The end of one piece of the text.
  void piece() { flush(); }

  static bool open(const qv_xd *e) { return e->child || e->value[0]; }

  // group decides whether a line break follows the tag; an item keeps its value on the line of its
  // tags, as a break there would become part of the value.
  void start_tag(const qv_xd *e, int depth, bool group) {
    indent(depth);
    text("<");
    text(e->name);
    piece();
    if (attr_lines_ && e->attr) {
      text("\n", 1);
      piece();
    }
    for (const qv_xd_attr *a = e->attr; a && !result_; a = a->next) {
      if (attr_lines_) {
        indent(depth + 1);
      } else {
        text(" ");
      }
      text(a->name);
      text("=\"");
      escaped(a->value);
      text("\"");
      if (attr_lines_) text("\n", 1);
      piece();
    }
    // With attributes on their own lines the closing bracket also gets one, a step deeper than the
    // element.
    if (attr_lines_ && e->attr) indent(depth + 1);
    // item() and list() repeat this condition for the end tag; the three must agree, or a tag
    // would be closed twice or not at all.
    text(end_tags_ || open(e) ? ">" : "/>");
    if (group) newline();
    piece();
  }

  void item(const qv_xd *e, int depth) {
    start_tag(e, depth, false);
    if (end_tags_ || open(e)) {
      escaped(e->value);
      text("</");
      text(e->name);
      text(">");
    }
    newline();
    piece();
  }

  void list(const qv_xd *e, int depth) {
    // Bounds the recursion, and so the stack, on a deep tree or one linked in a circle through its
    // children.
    if (depth > QV_XD_MAX_DEPTH) {
      set_message(message_, kNestedTooDeep);
      result_ = -1;
      return;
    }
    start_tag(e, depth, true);
    if (e->value[0]) {
      indent(depth + 1);
      escaped(e->value);
      newline();
      piece();
    }
    // A child that is neither item nor group is passed over without an error.
    for (const qv_xd *c = e->child; c && !result_; c = c->next) {
      if (c->kind == QV_XD_ITEM)
        item(c, depth + 1);
      else if (c->kind == QV_XD_GROUP)
        list(c, depth + 1);
    }
    if (result_) return;
    if (end_tags_ || open(e)) {
      indent(depth);
      text("</");
      text(e->name);
      text(">");
      newline();
      piece();
    }
  }

  void *stream_;
  qv_vxml_write_rtn write_;
  int flags_;
  char *message_;
  bool newlines_ = false;
  // Zero means no indenting; otherwise it is the one character that indent() repeats.
  char indent_ = 0;
  bool attr_lines_ = false;
  bool end_tags_ = false;
  int result_ = 0;
  char block_[1024];
  size_t used_ = 0;
};

int refused(char *message, const char *why, const char *text = nullptr) {
  set_message(message, why, text);
  return -1;
}

}  // namespace

extern "C" {

// out needs room for n characters and the terminator.
int qv_vxml_save_indent(char *out, int c, int n) {
  if (!out) return 0;
  if (c == 0 || n <= 0) {
    out[0] = 0;
    return 0;
  }
  std::memset(out, c, static_cast<size_t>(n));
  out[n] = 0;
  return n;
}

// Returns the full escaped length whatever was stored, so a call with out NULL measures. "a<b"
// with size 4 stores "a&l" and returns 6; the cut may fall inside an escape.
int qv_vxml_cvt_str(char *out, int size, const char *text) {
  // Counted in 64 bits because escaping can lengthen a text up to sixfold; the result is capped at
  // INT32_MAX.
  int64_t length = 0;
  char caret[3];
  for (const char *s = text ? text : ""; *s; ++s) {
    const char *e = escape(static_cast<unsigned char>(*s), caret);
    char one[2] = {*s, 0};
    for (const char *p = e ? e : one; *p; ++p, ++length)
      if (out && length < size - 1) out[length] = *p;
  }
  if (out && size > 0) out[length < size - 1 ? length : size - 1] = 0;
  return length > INT32_MAX ? INT32_MAX : static_cast<int>(length);
}

// message is written at once and must not be NULL here, unlike in the two write routines below.
int qv_vxml_put(void *stream, qv_vxml_write_rtn write, qv_xd *tree, int flags, char *message) {
  message[0] = 0;
  if (!tree) return refused(message, kNullData);
  if (!write) return refused(message, kErrorInWrite);
  return writer(stream, write, flags, message).put(tree);
}

int qv_vxml_save_fp_rtn(void *stream, const char *text, int length, char *message) {
  if (length <= 0) return 0;
  // Written as one item of length bytes, so a result of 1 means that all of it was taken.
  if (std::fwrite(text, static_cast<size_t>(length), 1, static_cast<FILE *>(stream)) == 1) return 0;
  if (message) set_message(message, kErrorInWrite);
  return -1;
}

// Reports success even when the buffer is full, so that the writer carries on and total ends as
// the length of the whole text. The overflow is kept in status.
int qv_vxml_save_buf_rtn(void *stream, const char *text, int length, char *message) {
  auto &sink = *static_cast<qv_vxml_buf_sink *>(stream);
  if (length <= 0) return 0;
  sink.total += length;
  int i = 0;
  for (; i < length && sink.stored < sink.capacity; ++i) sink.buffer[sink.stored++] = text[i];
  if (i < length && sink.status == 0) {
    sink.status = -1;
    if (message) set_message(message, kBufferExceeded);
  }
  // Terminated after each piece. capacity leaves out the terminator's byte, and -1 means that
  // there is not even that.
  if (sink.capacity >= 0) sink.buffer[sink.stored] = 0;
  return 0;
}

// The stream stays open and is the caller's to close.
int qv_vxml_save_fp(FILE *fp, qv_xd *tree, int flags, char *message) {
  char own[QV_VXML_MESSAGE_SIZE];
  message = message_buffer(message, own);
  if (!tree) return refused(message, kNullObject);
  if (!fp) return refused(message, kNullStream);
  return qv_vxml_put(fp, qv_vxml_save_fp_rtn, tree, flags, message);
}

int qv_vxml_save_file(const char *path, qv_xd *tree, int flags, char *message) {
  char own[QV_VXML_MESSAGE_SIZE];
  message = message_buffer(message, own);
  if (!tree) return refused(message, kNullObject);
  // The path "-" means standard output, which is not closed.
  if (path && std::strcmp(path, "-") == 0) return qv_vxml_put(stdout, qv_vxml_save_fp_rtn, tree, flags, message);
  FILE *fp = path ? std::fopen(path, "w") : nullptr;
  if (!fp) return refused(message, kCannotOpenOutput, path ? path : "");
  int result = qv_vxml_put(fp, qv_vxml_save_fp_rtn, tree, flags, message);
  // Buffered output may fail only on closing, so fclose counts as a write. An earlier failure
  // keeps its own result and message.
  if (std::fclose(fp) != 0 && result == 0) {
    set_message(message, kErrorInWrite);
    result = -1;
  }
  return result;
}

// Returns 0 when everything fitted, -1 when refused, and otherwise the length needed without the
// terminator: a text of 100 bytes with size 50 stores 49 and returns 100.
int qv_vxml_save_buf(char *buffer, int size, qv_xd *tree, int flags, char *message) {
  char own[QV_VXML_MESSAGE_SIZE];
  message = message_buffer(message, own);
  if (!tree) return refused(message, kNullObject);
  if (!buffer) return refused(message, kNullBuffer);
  // A size below 1 leaves no room even for the terminator: nothing is
  // stored and the whole length is counted.
  qv_vxml_buf_sink sink{buffer, size > 0 ? size - 1 : -1, 0, 0, 0};
  if (size > 0) buffer[0] = 0;
  int result = qv_vxml_put(&sink, qv_vxml_save_buf_rtn, tree, flags, message);
  if (result != 0) return result;
  if (sink.status == 0 && size > 0) return 0;
  if (!message[0]) set_message(message, kBufferExceeded);
  return sink.total > INT32_MAX ? INT32_MAX : static_cast<int>(sink.total);
}

}  // extern "C"
