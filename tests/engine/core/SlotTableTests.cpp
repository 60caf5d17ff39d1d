#include "Engine/SlotTable.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Engine::SlotId;
using Engine::SlotTable;

TEST(SlotTable, StaleIdsFindNothingAfterRelease) {
    SlotTable<int> table;
    const SlotId a = table.Emplace(1);
    const SlotId b = table.Emplace(2);
    ASSERT_NE(table.Find(a), nullptr);
    EXPECT_EQ(*table.Find(b), 2);
    EXPECT_TRUE(table.Erase(a));
    EXPECT_EQ(table.Find(a), nullptr);
    EXPECT_FALSE(table.Erase(a));  // a second release of the same id does nothing
    EXPECT_EQ(table.LiveCount(), 1u);
    // The empty id, an id past the end and a made-up generation name nothing.
    EXPECT_EQ(table.Find(SlotId{}), nullptr);
    EXPECT_EQ(table.Find(SlotId{7, 1}), nullptr);
    EXPECT_EQ(table.Find(SlotId{b.index, b.generation + 1}), nullptr);
    EXPECT_FALSE(SlotId{});
}

TEST(SlotTable, ReusesTheLastReleasedSlotWithTheNextGeneration) {
    SlotTable<int> table;
    const SlotId a = table.Emplace(1);
    const SlotId b = table.Emplace(2);
    table.Erase(a);
    table.Erase(b);
    const SlotId c = table.Emplace(3);
    EXPECT_EQ(c.index, b.index);
    EXPECT_EQ(c.generation, b.generation + 1);
    EXPECT_EQ(table.Find(b), nullptr);  // the old id of the reused slot stays stale
    EXPECT_EQ(*table.Find(c), 3);
    EXPECT_EQ(table.Emplace(4).index, a.index);
    EXPECT_EQ(table.SlotCount(), 2u);
}

TEST(SlotTable, ReleaseResetsTheValue) {
    SlotTable<std::shared_ptr<int>> table;
    auto owned = std::make_shared<int>(5);
    const SlotId id = table.Emplace(owned);
    EXPECT_EQ(owned.use_count(), 2);
    table.Erase(id);
    EXPECT_EQ(owned.use_count(), 1);
}

TEST(SlotTable, ASlotAtTheLastGenerationRetiresAndIsNeverReused) {
    SlotTable<int> table(3);
    SlotId id = table.Emplace(0);
    const std::uint32_t index = id.index;
    for (std::uint32_t g = 1; g < 3; ++g) {
        EXPECT_EQ(id.generation, g);
        table.Erase(id);
        id = table.Emplace(0);
        EXPECT_EQ(id.index, index);
    }
    EXPECT_EQ(id.generation, 3u);
    table.Erase(id);
    EXPECT_EQ(table.RetiredCount(), 1u);
    // The next one gets a fresh slot; no id of the retired slot is ever live again.
    const SlotId next = table.Emplace(0);
    EXPECT_NE(next.index, index);
    EXPECT_EQ(next.generation, 1u);
    for (std::uint32_t g = 0; g <= 4; ++g)
        EXPECT_EQ(table.Find(SlotId{index, g}), nullptr);
}

TEST(SlotTable, ClearReleasesEveryLiveSlot) {
    SlotTable<int> table;
    const SlotId a = table.Emplace(1);
    const SlotId b = table.Emplace(2);
    table.Erase(a);
    table.Clear();
    EXPECT_EQ(table.LiveCount(), 0u);
    EXPECT_EQ(table.Find(b), nullptr);
    int seen = 0;
    table.Emplace(3);
    table.ForEachLive([&](SlotId, int& v) { seen += v; });
    EXPECT_EQ(seen, 3);
}

}  // namespace

namespace {
using AppleId = Engine::Id<struct AppleTag>;
using PearId = Engine::Id<struct PearTag>;
// Ids of different tags do not mix: an apple's id is no pear's.
static_assert(!std::is_convertible_v<AppleId, PearId>);
static_assert(!std::is_constructible_v<PearId, AppleId>);
}  // namespace

// A table of a kind hands out ids of that kind; the empty id is false, a live one true, a
// freed one stays true but finds nothing.
TEST(SlotTableTest, ATablesIdsCarryItsTag) {
    Engine::SlotTable<int, AppleId> apples;
    EXPECT_FALSE(AppleId{});
    const AppleId id = apples.Emplace(3);
    ASSERT_TRUE(id);
    EXPECT_EQ(*apples.Find(id), 3);
    apples.Erase(id);
    EXPECT_TRUE(id);
    EXPECT_EQ(apples.Find(id), nullptr);
}
