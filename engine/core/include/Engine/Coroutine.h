#pragma once
// <coroutine>. The browser build's libc++ (Emscripten 3.1.6) has the coroutine types only in
// <experimental/coroutine>; there they are named in std as well, where the compiler and the
// sequences look for them.

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
