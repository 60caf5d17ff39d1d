#include "Engine/Text.h"

#include <cstdio>
#include <cstring>

namespace Engine::Text {

std::string LowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string FormatG7(double value) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.7G", value);
    // The program never leaves the "C" locale, but a host application might: keep the point.
    for (char* p = buf; *p; ++p)
        if (*p == ',') *p = '.';
    return buf;
}

}  // namespace Engine::Text
