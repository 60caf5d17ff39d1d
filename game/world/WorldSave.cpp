/*
 * Converts between world positions, grid cells and the save's record texts, keeping no state
 * between calls. Both parsers cut the text into lines with ForEachPiece, take the fields out of
 * each line and drop a malformed one without stopping. Integer fields go through ParseInt, so what
 * TileRecordText wrote reads back as the same three numbers.
 */
#include "world/WorldSave.h"

#include "flow/FloatText.h"

#include <algorithm>
#include "Engine/CharConv.h"
#include <cmath>
#include <limits>

namespace {

int ToCellIndex(float value) {
    const float rounded = std::nearbyint(value);  // halves to even under the default mode
    // std::clamp would pass a NaN through, and casting it to int is undefined, so it becomes 0
    // first. Infinities go on to the clamp and land on its bounds.
    if (std::isnan(rounded)) return 0;
    constexpr float kMin = static_cast<float>(std::numeric_limits<int>::min());
    constexpr float kMax = 2147483520.f;  // the largest float below 2^31
    return static_cast<int>(std::clamp(rounded, kMin, kMax));
}

// Calls fn on every piece of text between separators, the last (possibly empty) one included.
template <class Fn>
void ForEachPiece(std::string_view text, char separator, Fn&& fn) {
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            // After the closing line feed of a save this piece is empty; ParseTiles counts one
            // field in it and ParseElements finds no colon, so both drop it.
            fn(text.substr(start));
            return;
        }
        fn(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

WorldSave::Cell WorldSave::CellOf(const glm::vec3& position, float cellSize) {
    return {ToCellIndex(position.x / cellSize), ToCellIndex(position.z / cellSize)};
}

std::string WorldSave::SaveIdOf(const glm::vec3& position) {
    return FloatToText(position.x * position.x + position.y * position.y + position.z * position.z);
}

std::string WorldSave::TileRecordText(int x, int y, int left) {
    return std::to_string(x) + ":" + std::to_string(y) + ":" + std::to_string(left);
}

std::optional<int> WorldSave::ParseInt(std::string_view text) {
    if (text.empty()) return std::nullopt;
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so "12a" reads 12 but fails the
    // end check.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::vector<WorldSave::TileRecord> WorldSave::ParseTiles(std::string_view text) {
    std::vector<TileRecord> records;
    ForEachPiece(text, '\n', [&](std::string_view piece) {
        std::string_view fields[3];
        int count = 0;
        ForEachPiece(piece, ':', [&](std::string_view field) {
            // Further fields are counted but not stored: "1:2:3:4" reaches 4 and is refused
            // instead of being read as 1:2:3.
            if (count < 3) fields[count] = field;
            ++count;
        });
        if (count != 3) return;
        const auto x = ParseInt(fields[0]);
        const auto y = ParseInt(fields[1]);
        const auto left = ParseInt(fields[2]);
        if (x && y && left) records.push_back({*x, *y, *left});
    });
    return records;
}

std::vector<WorldSave::ElementRecord> WorldSave::ParseElements(std::string_view text) {
    std::vector<ElementRecord> records;
    ForEachPiece(text, '\n', [&](std::string_view piece) {
        const std::size_t colon = piece.find(':');
        if (colon == std::string_view::npos) return;
        std::string_view data = piece.substr(colon + 1);
        // Without another colon find gives npos and the whole rest is kept; "25:a:b" gives the
        // data "a".
        data = data.substr(0, data.find(':'));
        records.push_back({piece.substr(0, colon), data});
    });
    return records;
}
