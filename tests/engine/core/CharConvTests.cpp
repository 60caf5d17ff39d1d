// The browser build's floating-point from_chars/to_chars stand-ins answer as the desktop's
// standard library does, on the texts the saves, options and remote settings hold and on the
// ones they must refuse.
#include "Engine/CharConv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

namespace {

template <class T>
void ExpectSameRead(std::string_view text) {
    // None of the texts below reads as -7, so a value still at -7 shows that nothing was written.
    T expected = T(-7), got = T(-7);
    const auto want = std::from_chars(text.data(), text.data() + text.size(), expected);
    const auto have =
        Engine::CharConvFallback::FromChars(text.data(), text.data() + text.size(), got);
    EXPECT_EQ(have.ec, want.ec) << "\"" << text << "\"";
    // How far the reading got matters as much as the value: "12abc" stops after two characters,
    // and "1e" after one, as an exponent without digits is not part of the number.
    EXPECT_EQ(have.ptr - text.data(), want.ptr - text.data()) << "\"" << text << "\"";
    if (want.ec == std::errc{}) {
        // NaN is not equal to itself, so the plain comparison would fail even when both sides
        // agree.
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(got)) << "\"" << text << "\"";
        } else {
            EXPECT_EQ(got, expected) << "\"" << text << "\"";
        }
    } else {
        EXPECT_EQ(got, T(-7)) << "\"" << text << "\": the value changed on an error";
    }
}

TEST(CharConvFallback, ReadsAndRefusesAsTheStandardLibrary) {
    for (const char* text : {"0",
                             "1.5",
                             "-2.25",
                             "3.4028235e38",
                             "1e-3",
                             "12abc",
                             ".5",
                             "5.",
                             "1e",
                             "1e+",
                             "inf",
                             "-nan",
                             "0x1p3",
                             "-0x10",
                             "+1",
                             " 1",
                             "\t2",
                             "",
                             "-",
                             "abc",
                             "1e400",
                             "1e-400",
                             "4e38",
                             "1e-50",
                             "1e-40",
                             "3.4028236e38",
                             "123456789012345678901234567890",
                             "0.1000000015"}) {
        // The same text can fit one type and not the other: 4e38 is an ordinary double but too
        // large for a float. Near that limit 3.4028235e38 still rounds to the largest float, while
        // 3.4028236e38 is already past it.
        ExpectSameRead<double>(text);
        ExpectSameRead<float>(text);
    }
}

TEST(CharConvFallback, WritesPrintfFormsAndRoundTrips) {
    // Turns one conversion into a string to compare. to_chars writes no terminating zero, so the
    // end comes from the returned pointer. Two failures both read "error" and count as equal.
    const auto write = [](auto call) {
        char buffer[64];
        const auto r = call(buffer, buffer + sizeof buffer);
        return r.ec == std::errc{} ? std::string(buffer, r.ptr) : std::string("error");
    };
    struct Case {
        double value;
        std::chars_format fmt;
        int precision;
    };
    // With precision 7 the general form switches to an exponent for 1e20 and 1e-7 but not for
    // 0.1f, whose widened value 0.100000001... still prints as 0.1. The scientific case has to
    // round: 1.2345678 becomes 1.235.
    for (const Case& c :
         {Case{0.1f, std::chars_format::general, 7}, Case{1e20, std::chars_format::general, 7},
          Case{-3.25, std::chars_format::fixed, 2},
          Case{12345.678, std::chars_format::scientific, 3},
          Case{0.0, std::chars_format::general, 7}, Case{1e-7, std::chars_format::general, 7}}) {
        const auto want = write(
            [&](char* f, char* l) { return std::to_chars(f, l, c.value, c.fmt, c.precision); });
        const auto have = write([&](char* f, char* l) {
            return Engine::CharConvFallback::ToChars(f, l, c.value, c.fmt, c.precision);
        });
        EXPECT_EQ(have, want) << c.value;
    }
    // The shortest text is not compared with the library's; it just has to read back as exactly
    // the same float.
    for (const float v : {0.1f, 1.f / 3.f, 16777216.f, -2.5e-8f}) {
        char buffer[32];
        const auto r = Engine::CharConvFallback::ToCharsShortest(buffer, buffer + sizeof buffer, v);
        float back = 0.f;
        std::from_chars(buffer, r.ptr, back);
        EXPECT_EQ(back, v) << std::string(buffer, r.ptr);
    }
    // 1234.5 needs six characters and gets three, so the conversion has to report the lack of
    // room.
    char tiny[3];
    EXPECT_EQ(Engine::CharConvFallback::ToChars(tiny, tiny + sizeof tiny, 1234.5,
                                                std::chars_format::fixed, 1)
                  .ec,
              std::errc::value_too_large);
}

}  // namespace
