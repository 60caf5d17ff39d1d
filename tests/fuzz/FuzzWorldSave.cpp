// The world save's two texts ("w_tiles", "w_elements") as a corrupt or hostile store holds
// them: parsing never crashes, and every record read back writes out as it was read.

#include "FuzzInput.h"
#include "world/WorldSave.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = Fuzz::Text(data, size);
    for (const auto& tile : WorldSave::ParseTiles(text)) {
        // A record that was read is one the save could have written.
        const std::string again = WorldSave::TileRecordText(tile.x, tile.y, tile.left);
        const auto back = WorldSave::ParseTiles(again);
        if (back.size() != 1 || back[0].x != tile.x || back[0].y != tile.y ||
            back[0].left != tile.left)
            std::abort();
    }
    for (const auto& element : WorldSave::ParseElements(text)) {
        // The two fields of a record read back the same on their own.
        const std::string again = std::string(element.id) + ":" + std::string(element.data);
        const auto back = WorldSave::ParseElements(again);
        if (back.size() != 1 || back[0].id != element.id || back[0].data != element.data)
            std::abort();
    }
    (void)WorldSave::ParseInt(text);
    return 0;
}
