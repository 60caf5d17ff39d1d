#pragma once
// <charconv>, with the floating-point forms where the standard library lacks them. The
// browser build's libc++ (Emscripten 3.1.6) has from_chars and to_chars for integers only;
// there std gets the float and double forms of CharConvFallback below, which keep the
// standard's contract: no leading space or '+', the "C" locale's point, the value left as it
// was on an error, hexadecimal only when asked for, and to_chars with a precision giving
// printf's %e, %f or %g form. They are built everywhere, so that the desktop's tests hold them
// to the standard library's answers.

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace Engine::CharConvFallback {

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value,
                                 std::chars_format fmt = std::chars_format::general) {
    (void)fmt;  // the decimal forms only: nothing here reads hexadecimal
    // The longest text a number is read from; a longer one is not a number a file holds.
    char buffer[128];
    std::size_t n = static_cast<std::size_t>(last - first);
    if (n == 0 || *first == '+' || *first == ' ' || (*first >= '\t' && *first <= '\r'))
        return {first, std::errc::invalid_argument};
    if (n >= sizeof buffer) n = sizeof buffer - 1;
    std::memcpy(buffer, first, n);
    buffer[n] = '\0';
    // strtod also reads hexadecimal, which the decimal forms stop before: "0x1" is read as 0.
    const std::size_t sign = buffer[0] == '-' ? 1 : 0;
    if (buffer[sign] == '0' && (buffer[sign + 1] == 'x' || buffer[sign + 1] == 'X'))
        buffer[sign + 1] = '\0';
    errno = 0;
    char* end = nullptr;
    // strtof for a float: its own rounding and range, not a double's narrowed.
    T parsed;
    if constexpr (sizeof(T) < sizeof(double)) {
        parsed = std::strtof(buffer, &end);
    } else {
        parsed = std::strtod(buffer, &end);
    }
    if (end == buffer) return {first, std::errc::invalid_argument};
    const char* at = first + (end - buffer);
    // Out of range is too large or too small to be anything but 0; C libraries also say so
    // of a subnormal result, which the standard's from_chars takes.
    if (errno == ERANGE && (parsed == T(0) || std::isinf(parsed)))
        return {at, std::errc::result_out_of_range};
    value = parsed;
    return {at, std::errc{}};
}

inline std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format fmt,
                                    int precision) {
    const char* form = fmt == std::chars_format::scientific ? "%.*e"
                       : fmt == std::chars_format::fixed    ? "%.*f"
                                                            : "%.*g";
    char buffer[400];
    const int n = std::snprintf(buffer, sizeof buffer, form, precision, value);
    if (n < 0 || n >= static_cast<int>(sizeof buffer) || n > last - first)
        return {last, std::errc::value_too_large};
    std::memcpy(first, buffer, static_cast<std::size_t>(n));
    return {first + n, std::errc{}};
}

// The shortest text that reads back as the same value.
template <class T>
std::to_chars_result ToCharsShortest(char* first, char* last, T value) {
    char buffer[64];
    int n = 0;
    for (int precision = 1; precision <= 17; ++precision) {
        n = std::snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(value));
        if (static_cast<T>(std::strtod(buffer, nullptr)) == value) break;
    }
    if (n < 0 || n > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, buffer, static_cast<std::size_t>(n));
    return {first + n, std::errc{}};
}

}  // namespace Engine::CharConvFallback

#if defined(__EMSCRIPTEN__) && defined(_LIBCPP_VERSION)
namespace std {

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format fmt = chars_format::general) {
    return Engine::CharConvFallback::FromChars(first, last, value, fmt);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format fmt = chars_format::general) {
    return Engine::CharConvFallback::FromChars(first, last, value, fmt);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt,
                                int precision) {
    return Engine::CharConvFallback::ToChars(first, last, value, fmt, precision);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format fmt,
                                int precision) {
    return Engine::CharConvFallback::ToChars(first, last, value, fmt, precision);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return Engine::CharConvFallback::ToCharsShortest(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
    return Engine::CharConvFallback::ToCharsShortest(first, last, value);
}

}  // namespace std
#endif
