// The stored XML blob from outside: its header's text length and its body
// inflated into a text buffer of exactly the room the entry point gives it
// (the initial buffer, or the length the header claims when that is longer).
// The blob and the text sit in blocks of their exact sizes, so that a read
// or write past either is seen. A text that inflates is deflated again
// under a header of its length, and that blob reads back to the same text.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "raster/codec/zuv_zip.h"
#include "server/sql3/oracle/mox_xml_blob.hpp"
#include "zuv_varint.h"

namespace {

constexpr int32_t kInitialText = 16384;

void check(bool condition) {
  if (!condition) std::abort();
}

struct Inflater {
  ZuvZipHandle *h = nullptr;
  Inflater() { check(ZUV_inflate_init(&h) == 0); }
  ~Inflater() { check(ZUV_inflate_end(h) == 0); }
};

struct Deflater {
  ZuvZipHandle *h = nullptr;
  Deflater() { check(ZUV_deflate_init(&h) == 0); }
  ~Deflater() { check(ZUV_deflate_end(h) == 0); }
};

// The blob's text, inflated as the entry point does; false when the blob is
// refused (its header or its stream).
bool read_blob(const std::vector<unsigned char> &blob, std::vector<unsigned char> &text) {
  const auto blob_length = static_cast<int32_t>(blob.size());
  int32_t length = -1;
  if (!mox::xml::text_length(blob.data(), blob_length, &length)) return false;
  check(blob.size() > size_t(mox::xml::kHeaderBytes) && length >= 0);
  check(length <= int64_t(blob.size() - mox::xml::kHeaderBytes) * mox::xml::kMaxInflateRatio);
  Inflater inflater;
  const int32_t capacity = std::max(length, kInitialText);
  std::unique_ptr<unsigned char[]> room(new unsigned char[size_t(capacity)]);
  int32_t produced = -1;
  const int rc = mox::xml::inflate_body(inflater.h, blob.data(), blob_length, room.get(), capacity, &produced);
  check(rc == 0 || rc == 1);
  if (rc != 0) return false;
  check(produced >= 0 && produced <= capacity);
  // A second text through the same handle: the stream was reset.
  int32_t again = -1;
  check(mox::xml::inflate_body(inflater.h, blob.data(), blob_length, room.get(), capacity, &again) == 0);
  check(again == produced);
  text.assign(room.get(), room.get() + produced);
  return true;
}

// The blob a text is stored as: its length in the header, then its stream.
std::vector<unsigned char> write_blob(const std::vector<unsigned char> &text) {
  std::vector<unsigned char> blob(size_t(mox::xml::kHeaderBytes), 0);
  check(ZUV_encode_varLONG(int32_t(text.size()), blob.data()) <= blob.data() + mox::xml::kHeaderBytes);
  // zlib's bound for one stream of the text.
  const size_t room = text.size() + text.size() / 1000 + 64;
  blob.resize(blob.size() + room);
  Deflater deflater;
  auto written = static_cast<uint32_t>(room);
  check(ZUV_deflate(deflater.h, blob.data() + mox::xml::kHeaderBytes, &written, text.data(),
                    static_cast<uint32_t>(text.size())) == 0);
  blob.resize(size_t(mox::xml::kHeaderBytes) + written);
  return blob;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > size_t(INT32_MAX)) return 0;
  const std::vector<unsigned char> blob(data, data + size);
  std::vector<unsigned char> text;
  if (!read_blob(blob, text)) return 0;
  std::vector<unsigned char> back;
  check(read_blob(write_blob(text), back));
  check(back == text);
  return 0;
}
