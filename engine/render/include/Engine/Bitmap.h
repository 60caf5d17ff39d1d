#pragma once
// An RGBA image in memory (8 bits a channel, rows from the top), and PNG files.

#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes

    Bitmap() = default;
    Bitmap(int w, int h, glm::u8vec4 fill = {0, 0, 0, 255});
    bool empty() const { return width <= 0 || height <= 0; }
    // x from the left, y from the top; no bounds check beyond an assertion.
    glm::u8vec4 Pixel(int x, int y) const;
    void SetPixel(int x, int y, glm::u8vec4 rgba);
};

// Writes a PNG; false (and an error logged) when the file cannot be written or the image is
// empty.
bool WritePng(const std::string& path, const Bitmap& image);
// Reads a PNG, JPEG or other stb_image format as RGBA; none (with an error logged) on failure.
std::optional<Bitmap> ReadImageFile(const std::string& path);

}  // namespace Engine
