#pragma once

// The web toolchain's standard library has no <coroutine>, though its compiler
// supports coroutines through the experimental header. Everything else includes
// this file and names the types through these aliases.
#if __has_include(<coroutine>)
#include <coroutine>
namespace coro = std;
#else
#include <experimental/coroutine>
namespace coro = std::experimental;
#endif
