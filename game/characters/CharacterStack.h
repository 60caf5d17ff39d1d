#pragma once
// The column of items carried on a character's back. Items are pooled copies hung under the
// stack pivot, index 0 at the bottom; a full stack drops its bottom item to take a new one on
// top. While the character walks, the column leans along the recent walking displacement.
//
// Up to c_singleColumnItems the items stand one above the other at their own size. A taller
// stack is packed so that it does not hide its carrier behind a pillar: two columns side by
// side across the back (item i in layer i / 2, on the left for even i), the items scaled by
// c_packedScale and each layer that much of its item's height above the last. Only the look
// changes: the order, the count and what is used or dropped are the same.

#include "Engine/Component.h"
#include "Engine/GameObject.h"
#include "Engine/Object.h"

#include <glm/glm.hpp>

#include <array>
#include <string>
#include <string_view>
#include <vector>

class Character;
class StackableItem;

class CharacterStack : public Engine::Component {
public:
    static constexpr std::size_t c_directionFrames = 30;  // displacements kept for the sway
    static constexpr std::size_t c_swayDelayFrames = 5;   // the lean follows 4 frames behind
    static constexpr int c_singleColumnItems = 4;   // more than this packs into two columns
    static constexpr float c_packedScale = 0.85f;   // of a packed item's size and height
    static constexpr float c_columnOffset = 0.36f;  // a packed column's centre off the middle

    // Finds the owner, records its position, resets the sway and empties the stack.
    void Init();
    // Hands every item back to the pool (bottom first), destroys anything else still under the
    // pivot, and updates the carrying pose.
    void EmptyStack();
    // Puts a pooled copy of itemId on top; a full stack first hands its bottom item back. An id
    // the pool does not know changes nothing.
    void AddToStack(const std::string& itemId);
    // Takes the uppermost item of that id out of the stack; false when there is none.
    bool UseItem(std::string_view itemId);

    int StackHeight() const { return static_cast<int>(m_currentStack.size()); }
    int MaxStackSize() const { return m_maxStackSize; }
    // Workers carry as many items as their level allows.
    void SetMaxStackSize(int size) { m_maxStackSize = size > 0 ? size : 1; }
    // Items of that id carried now.
    int CountOf(std::string_view itemId) const;
    // The items, bottom first (none for a copy that was destroyed elsewhere).
    std::vector<StackableItem*> Items() const;
    // Pool ids of the items, bottom first.
    std::vector<std::string> ItemIds() const;
    // Whether an item of that pool id is carried (allocates nothing).
    bool Contains(std::string_view itemId) const;
    // The same into out, whose storage is kept (a caller reading it every frame allocates once).
    void ItemIds(std::vector<std::string>& out) const;
    Engine::GameObject* StackPivot() const { return m_stackPivot.Get(); }

    void Update() override;

    template <class V>
    void Visit(V& v) {
        v("m_maxStackSize", m_maxStackSize);
        v("m_stackPivot", m_stackPivot);
    }

private:
    void ReStack();
    bool Packed() const { return StackHeight() > c_singleColumnItems; }
    // The item's layer (the lean's step) and its sideways offset across the back.
    int Layer(std::size_t index) const;
    float SideOffset(std::size_t index) const;
    void UpdateAnimator();
    void Release(StackableItem* item);

    int m_maxStackSize = 10;
    Engine::Handle<Engine::GameObject> m_stackPivot;
    Engine::Handle<Character> m_character;
    std::vector<Engine::Handle<StackableItem>> m_currentStack;
    glm::vec3 m_prevPosition{0.f};
    glm::vec3 m_prevDirection{0.f};
    // The last c_directionFrames displacements, a ring kept inside the component (a frame
    // writes one and reads one, with no shifting): m_directionNext is the slot written next.
    std::array<glm::vec3, c_directionFrames> m_directions{};
    std::size_t m_directionCount = 0;
    std::size_t m_directionNext = 0;
};
