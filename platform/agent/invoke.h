// Calls a C function by address with a run-time list of arguments.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hxagent {

// Longest argument list an entry point may have.
inline constexpr std::size_t kMaxArguments = 64;

// Every argument of an entry point is of integer class (a pointer, an int or
// a short), so each travels as one integer word, sign-extended; the callee
// reads the width it declares. Answers what the function returned in its
// integer result register when returns_value is set, else 0.
std::uintptr_t invoke_function(void *function, const std::uintptr_t *args, std::size_t count,
                               bool returns_value);

}  // namespace hxagent
