#include "invoke.h"

#include <array>
#include <utility>

namespace hxagent {
namespace {

using Word = std::uintptr_t;
using Caller = Word (*)(void *, const Word *);

template <std::size_t I>
using WordAt = Word;

// The entry point is called through a type of as many words as it takes
// arguments, not through its declared type: that is the agent's calling
// convention, so clang's check of function types stays out of this call.
#if defined(__clang__)
#define HX_AGENT_GENERIC_CALL __attribute__((no_sanitize("function")))
#else
#define HX_AGENT_GENERIC_CALL
#endif

template <typename Result, std::size_t... I>
HX_AGENT_GENERIC_CALL Word call_with(void *function, const Word *args, std::index_sequence<I...>) {
  auto *f = reinterpret_cast<Result (*)(WordAt<I>...)>(function);
  if constexpr (std::is_void_v<Result>) {
    f(args[I]...);
    return 0;
  } else {
    return f(args[I]...);
  }
}

template <typename Result, std::size_t... N>
constexpr std::array<Caller, sizeof...(N)> callers(std::index_sequence<N...>) {
  return {+[](void *function, const Word *args) {
    return call_with<Result>(function, args, std::make_index_sequence<N>{});
  }...};
}

constexpr auto kVoidCallers = callers<void>(std::make_index_sequence<kMaxArguments + 1>{});
constexpr auto kValueCallers = callers<Word>(std::make_index_sequence<kMaxArguments + 1>{});

}  // namespace

std::uintptr_t invoke_function(void *function, const std::uintptr_t *args, std::size_t count,
                               bool returns_value) {
  if (count > kMaxArguments) return 0;
  return (returns_value ? kValueCallers : kVoidCallers)[count](function, args);
}

}  // namespace hxagent
