// Hand-made well-known binary for the codec's tests: headers and counts in
// the byte order of the nearest header, doubles likewise.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

namespace hx::test {

class Wkb {
 public:
  // A header; its byte order governs what follows until the next one.
  Wkb &header(uint32_t code, bool little = true) {
    little_ = little;
    bytes_ += static_cast<char>(little ? 1 : 0);
    return count(code);
  }
  // A header whose byte-order byte is given as it stands.
  Wkb &raw_header(unsigned char order, uint32_t code, bool little = true) {
    little_ = little;
    bytes_ += static_cast<char>(order);
    return count(code);
  }
  Wkb &count(uint32_t v) {
    put(&v, 4);
    return *this;
  }
  Wkb &values(std::initializer_list<double> vs) {
    for (double v : vs) put(&v, 8);
    return *this;
  }
  // A ring or line: its count, then its points of `dims` ordinates.
  Wkb &run(int dims, std::initializer_list<double> vs) {
    count(static_cast<uint32_t>(vs.size() / dims));
    return values(vs);
  }
  const std::string &str() const { return bytes_; }
  const unsigned char *data() const { return reinterpret_cast<const unsigned char *>(bytes_.data()); }
  size_t size() const { return bytes_.size(); }

 private:
  void put(const void *v, size_t n) {
    unsigned char b[8];
    std::memcpy(b, v, n);
    const bool host_little = [] {
      const uint16_t one = 1;
      unsigned char first;
      std::memcpy(&first, &one, 1);
      return first == 1;
    }();
    if (host_little != little_)
      for (size_t i = 0; i < n / 2; ++i) std::swap(b[i], b[n - 1 - i]);
    bytes_.append(reinterpret_cast<char *>(b), n);
  }

  std::string bytes_;
  bool little_ = true;
};

}  // namespace hx::test
