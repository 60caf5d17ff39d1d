#pragma once
// The world save's text formats, kept apart from the scene so they can be read and written
// (and tested) on their own:
//   "w_tiles":    one "x:y:left\n" record per tile, decimal integers;
//   "w_elements": one "id:data\n" record per element, id being the squared distance of the
//                 element from the world origin as a float in general notation.
// Reading never fails: a record of the wrong shape is skipped, the rest still reads.

#include <glm/vec3.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class WorldSave {
public:
    struct Cell {
        int x = 0;
        int y = 0;
        bool operator==(const Cell&) const = default;
    };
    struct TileRecord {
        int x = 0;
        int y = 0;
        int left = 0;  // amount still to pay; 0 or less is unlocked
        bool operator==(const TileRecord&) const = default;
    };
    struct ElementRecord {
        std::string_view id;
        std::string_view data;
    };

    // The grid cell of a world position: x / cellSize and z / cellSize, each to the nearest
    // integer with halves to even (2.5 -> 2, 3.5 -> 4). Values beyond the int range, and
    // positions that are not finite, land on the nearest representable cell or 0.
    static Cell CellOf(const glm::vec3& position, float cellSize);

    // The identifier of a position: its squared length as stored float text, at most 7
    // significant digits, plain decimal from 1E-04 up to below 1E+07 ("56.25"), exponent form
    // outside ("1.5E+07", "1E-05"), '.' as the separator.
    static std::string SaveIdOf(const glm::vec3& position);

    // "x:y:left" (no line feed).
    static std::string TileRecordText(int x, int y, int left);
    // Records of a "w_tiles" text: pieces split at line feeds, fields at ':'; a piece with
    // other than three fields, or a field that is not a decimal integer, is skipped.
    static std::vector<TileRecord> ParseTiles(std::string_view text);
    // Records of a "w_elements" text: pieces without a second field are skipped; fields after
    // the second are ignored. The views point into `text`.
    static std::vector<ElementRecord> ParseElements(std::string_view text);

    // A decimal integer with an optional leading '-', nothing else; none when out of range.
    static std::optional<int> ParseInt(std::string_view text);
};
