// The stored XML blob from outside: its header's text length and its body
// inflated into a text buffer of exactly the room the entry point gives it
// (the initial buffer, or the header's length when longer, capped here).
// The blob and the text sit in blocks of their exact sizes, so that a read
// or write past either is seen.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "raster/codec/zuv_zip.h"
#include "server/sql3/oracle/mox_xml_blob.hpp"

namespace {

constexpr int32_t kInitialText = 16384;
constexpr int32_t kLargestText = 1 << 20;

struct Handle {
  ZuvZipHandle *h = nullptr;
  ~Handle() {
    if (h != nullptr && ZUV_inflate_end(h) != 0) std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > size_t(INT32_MAX)) return 0;
  const auto blob_length = static_cast<int32_t>(size);
  std::unique_ptr<unsigned char[]> blob(new unsigned char[size ? size : 1]);
  if (size != 0) std::memcpy(blob.get(), data, size);

  int32_t length = -1;
  if (!mox::xml::text_length(blob.get(), blob_length, &length)) return 0;
  if (size <= 8 || length < 0) std::abort();

  Handle handle;
  if (ZUV_inflate_init(&handle.h) != 0) std::abort();
  const int32_t capacity = length > kInitialText ? std::min(length, kLargestText) : kInitialText;
  std::unique_ptr<unsigned char[]> text(new unsigned char[capacity]);
  int32_t produced = -1;
  const int rc = mox::xml::inflate_body(handle.h, blob.get(), blob_length, text.get(), capacity,
                                        &produced);
  if (rc == 0 && (produced < 0 || produced > capacity)) std::abort();
  if (rc != 0 && rc != 1) std::abort();
  // A second buffer through the same handle: the stream was reset.
  if (rc == 0) {
    int32_t again = -1;
    if (mox::xml::inflate_body(handle.h, blob.get(), blob_length, text.get(), capacity, &again) !=
            0 ||
        again != produced)
      std::abort();
  }
  return 0;
}
