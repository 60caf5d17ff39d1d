/*
 * Keeps an image as four bytes a pixel, row after row without padding, and moves it to and from
 * files through stb. Reading and writing log their failures and report them by return value, while
 * pixel access only asserts its range.
 */
#include "Engine/Bitmap.h"

#include "Engine/Log.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cassert>
#include <cstring>

namespace Engine {

// A negative side becomes 0, which leaves no pixels and skips the fill loop.
Bitmap::Bitmap(int w, int h, glm::u8vec4 fill) : width(w > 0 ? w : 0), height(h > 0 ? h : 0) {
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        std::memcpy(&pixels[i], &fill, 4);
}

glm::u8vec4 Bitmap::Pixel(int x, int y) const {
    assert(x >= 0 && y >= 0 && x < width && y < height);
    // Four bytes a pixel: in an image 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Bitmap::SetPixel(int x, int y, glm::u8vec4 rgba) {
    assert(x >= 0 && y >= 0 && x < width && y < height);
    std::memcpy(&pixels[(static_cast<std::size_t>(y) * width + x) * 4], &rgba, 4);
}

bool WritePng(const std::string& path, const Bitmap& image) {
    // stb reads height rows of width * 4 bytes unchecked, so a shorter buffer must be refused
    // here.
    if (image.empty() ||
        image.pixels.size() < static_cast<std::size_t>(image.width) * image.height * 4) {
        Log::Error("WritePng: no image to write to " + path);
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(),
                        image.width * 4)) {
        Log::Error("WritePng: cannot write " + path);
        return false;
    }
    return true;
}

std::optional<Bitmap> ReadImageFile(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    // The last argument makes stb expand every file to four channels, whatever it holds, which the
    // copy below counts on.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        Log::Error("ReadImageFile: cannot read " + path + (why ? std::string(": ") + why : ""));
        return std::nullopt;
    }
    Bitmap out;
    out.width = w;
    out.height = h;
    out.pixels.assign(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    return out;
}

}  // namespace Engine
