#pragma once
// <charconv>, with the floating-point forms where the standard library lacks them. The
// browser build's libc++ (Emscripten 3.1.6) has from_chars and to_chars for integers only;
// there the float and double forms below stand in, with the standard's contract: no leading
// space or '+', the "C" locale's point, the value left as it was on an error, and to_chars
// with a precision giving printf's %e, %f or %g form.

#include <charconv>

#if defined(__EMSCRIPTEN__) && defined(_LIBCPP_VERSION)
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace std {

namespace idle_charconv {

template <class T>
from_chars_result FromChars(const char* first, const char* last, T& value, chars_format fmt) {
    // The longest text a number is read from; a longer one is not a number a file holds.
    char buffer[128];
    std::size_t n = static_cast<std::size_t>(last - first);
    if (n == 0 || *first == '+' || *first == ' ' || *first == '\t' || *first == '\n' ||
        *first == '\r' || *first == '\f' || *first == '\v')
        return {first, errc::invalid_argument};
    if (n >= sizeof buffer) n = sizeof buffer - 1;
    std::memcpy(buffer, first, n);
    buffer[n] = '\0';
    // strtod also reads hexadecimal, which the decimal forms stop before: "0x1" is read as 0.
    const std::size_t sign = buffer[0] == '-' ? 1 : 0;
    if (fmt != chars_format::hex && buffer[sign] == '0' &&
        (buffer[sign + 1] == 'x' || buffer[sign + 1] == 'X'))
        buffer[sign + 1] = '\0';
    errno = 0;
    char* end = nullptr;
    const double parsed = std::strtod(buffer, &end);
    if (end == buffer) return {first, errc::invalid_argument};
    const char* at = first + (end - buffer);
    if (errno == ERANGE) return {at, errc::result_out_of_range};
    if constexpr (sizeof(T) < sizeof(double)) {
        if (std::isfinite(parsed) && std::fabs(parsed) > 3.40282346638528859811704183484516925e+38)
            return {at, errc::result_out_of_range};
    }
    value = static_cast<T>(parsed);
    return {at, errc{}};
}

inline to_chars_result ToChars(char* first, char* last, double value, chars_format fmt,
                               int precision) {
    const char* form = fmt == chars_format::scientific ? "%.*e"
                       : fmt == chars_format::fixed    ? "%.*f"
                                                       : "%.*g";
    char buffer[400];
    const int n = std::snprintf(buffer, sizeof buffer, form, precision, value);
    if (n < 0 || n >= static_cast<int>(sizeof buffer) || n > last - first)
        return {last, errc::value_too_large};
    std::memcpy(first, buffer, static_cast<std::size_t>(n));
    return {first + n, errc{}};
}

// The shortest text that reads back as the same value.
template <class T>
to_chars_result ToCharsShortest(char* first, char* last, T value) {
    char buffer[64];
    int n = 0;
    for (int precision = 1; precision <= 17; ++precision) {
        n = std::snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(value));
        if (static_cast<T>(std::strtod(buffer, nullptr)) == value) break;
    }
    if (n < 0 || n > last - first) return {last, errc::value_too_large};
    std::memcpy(first, buffer, static_cast<std::size_t>(n));
    return {first + n, errc{}};
}

}  // namespace idle_charconv

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format fmt = chars_format::general) {
    return idle_charconv::FromChars(first, last, value, fmt);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format fmt = chars_format::general) {
    return idle_charconv::FromChars(first, last, value, fmt);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt,
                                int precision) {
    return idle_charconv::ToChars(first, last, value, fmt, precision);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format fmt,
                                int precision) {
    return idle_charconv::ToChars(first, last, value, fmt, precision);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return idle_charconv::ToCharsShortest(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
    return idle_charconv::ToCharsShortest(first, last, value);
}

}  // namespace std
#endif
