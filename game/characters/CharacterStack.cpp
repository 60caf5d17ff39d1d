/*
 * Keeps a character's carried items as an ordered list of handles and derives their placement from
 * it. Each change of contents goes through the list first, then ReStack for heights and columns,
 * then UpdateAnimator for the carrying pose. Update afterwards overrides the horizontal position
 * and tilt every frame to make the column sway, but leaves the heights ReStack gave. Init must run
 * first, since the sway and the pose both need the owner it finds.
 */
#include "characters/CharacterStack.h"

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Scene.h"
#include "Varo/FX/HapticManager.h"
#include "Varo/Tools/Pool/Pool.h"
#include "characters/Character.h"
#include "characters/CharacterAnimator.h"
#include "characters/StackableItem.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

using Varo::Tools::Pool::Pool;

// The list is cleared before EmptyStack, so nothing is handed to the pool here: whatever hangs
// under the pivot is destroyed instead. The owner is stored first because EmptyStack updates its
// pose, and its position is recorded so that the first Update does not see a huge displacement.
void CharacterStack::Init() {
    Character* character = gameObject().GetComponent<Character>();
    m_character = character;
    m_prevPosition = character ? character->transform().position() : transform().position();
    m_prevDirection = glm::vec3(0.f);
    m_directionCount = 0;
    m_directionNext = 0;
    m_currentStack.clear();
    EmptyStack();
}

void CharacterStack::Release(StackableItem* item) {
    if (!item) return;
    if (Pool* pool = Pool::Instance())
        pool->PoolObject(item);
    else
        scene().Destroy(&item->gameObject());
}

void CharacterStack::EmptyStack() {
    for (const auto& item : m_currentStack)
        Release(item.Get());
    m_currentStack.clear();
    if (Engine::GameObject* pivot = m_stackPivot.Get())
        for (const auto& child : pivot->children())
            scene().Destroy(child.get());
    UpdateAnimator();
}

void CharacterStack::AddToStack(const std::string& itemId) {
    Pool* pool = Pool::Instance();
    // Checked before the stack is touched, so an unknown id cannot cost the carrier its bottom
    // item.
    if (!pool || !pool->IsRegistered(itemId)) {
        Engine::Log::Warning("CharacterStack: no pooled item " + itemId);
        return;
    }
    // With a maximum of 10 and 10 items carried, the bottom one leaves, 9 remain and the new one
    // brings the count back to 10.
    if (StackHeight() >= m_maxStackSize && !m_currentStack.empty()) {
        Release(m_currentStack.front().Get());
        m_currentStack.erase(m_currentStack.begin());
    }
    StackableItem* item = pool->GetObject<StackableItem>(itemId);
    if (!item) {
        Engine::Log::Warning("CharacterStack: pooled " + itemId + " is not a stackable item");
        return;
    }
    Engine::Transform& t = item->transform();
    t.SetParent(m_stackPivot ? &m_stackPivot->transform() : &transform(), false);
    // ReStack sets only position and scale, so the rotation left from an earlier lean has to be
    // cleared here.
    t.SetLocal(glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f), glm::vec3(1.f));
    // The item must be in the list before ReStack, because the count decides the layout: the fifth
    // item turns a single column into two and moves the four already there.
    m_currentStack.push_back(item);
    ReStack();
    UpdateAnimator();
    // The phone buzzes for the player's items, not for a worker's.
    const Character* owner = m_character.Get();
    if (!owner || !owner->IsHiredWorker())
        if (auto* haptics = Varo::FX::HapticManager::Instance()) haptics->HapticLightImpact();
}

int CharacterStack::CountOf(std::string_view itemId) const {
    int n = 0;
    for (const auto& handle : m_currentStack)
        if (const StackableItem* item = handle.Get(); item && item->GetPoolId() == itemId) ++n;
    return n;
}

// Searches from the top down: with A, B, A carried, using A removes index 2 and leaves A, B.
// ReStack then closes the gap, and going from five items to four also returns the stack to one
// full-size column.
bool CharacterStack::UseItem(std::string_view itemId) {
    for (std::size_t i = m_currentStack.size(); i-- > 0;) {
        StackableItem* item = m_currentStack[i].Get();
        if (!item || item->GetPoolId() != itemId) continue;
        Release(item);
        m_currentStack.erase(m_currentStack.begin() + static_cast<std::ptrdiff_t>(i));
        ReStack();
        UpdateAnimator();
        return true;
    }
    return false;
}

// A destroyed item stays in the result as null, so indices match the stack; ItemIds skips such
// entries and can therefore be shorter than StackHeight.
std::vector<StackableItem*> CharacterStack::Items() const {
    std::vector<StackableItem*> items;
    items.reserve(m_currentStack.size());
    for (const auto& item : m_currentStack)
        items.push_back(item.Get());
    return items;
}

std::vector<std::string> CharacterStack::ItemIds() const {
    std::vector<std::string> ids;
    ids.reserve(m_currentStack.size());
    ItemIds(ids);
    return ids;
}

bool CharacterStack::Contains(std::string_view itemId) const {
    for (const auto& item : m_currentStack)
        if (const StackableItem* i = item.Get(); i && i->GetPoolId() == itemId) return true;
    return false;
}

void CharacterStack::ItemIds(std::vector<std::string>& out) const {
    std::size_t count = 0;
    for (const auto& item : m_currentStack)
        if (const StackableItem* i = item.Get()) {
            if (count == out.size()) out.emplace_back();
            out[count++] = i->GetPoolId();  // an existing string keeps its buffer
        }
    // Drops strings left from a longer earlier reading: five old entries and three items now leave
    // three.
    out.resize(count);
}

int CharacterStack::Layer(std::size_t index) const {
    return static_cast<int>(Packed() ? index / 2 : index);
}

float CharacterStack::SideOffset(std::size_t index) const {
    if (!Packed()) return 0.f;
    return index % 2 == 0 ? -c_columnOffset : c_columnOffset;
}

// Five items of height 0.2 are packed at scale 0.85, so each layer rises by 0.17: items 0 and 1
// stand at 0, items 2 and 3 at 0.17, item 4 at 0.34. The columns add up separately, so unequal
// items can leave the two sides at different heights. A destroyed item adds no height.
void CharacterStack::ReStack() {
    const bool packed = Packed();
    const float scale = packed ? c_packedScale : 1.f;
    // Each column rises by its own items' heights (packed, two items share a layer).
    float h[2] = {0.f, 0.f};
    for (std::size_t i = 0; i < m_currentStack.size(); ++i) {
        StackableItem* item = m_currentStack[i].Get();
        if (!item) continue;
        float& column = h[packed ? i % 2 : 0];
        Engine::Transform& t = item->transform();
        t.SetLocalPosition({SideOffset(i), column, 0.f});
        t.SetLocalScale(glm::vec3(scale));
        column += item->StackingHeight() * scale;
    }
}

void CharacterStack::UpdateAnimator() {
    Character* character = m_character.Get();
    CharacterAnimator* animator = character ? character->Animator() : nullptr;
    if (!animator) return;
    if (m_currentStack.empty())
        animator->ClearTopAnimation();
    else
        animator->StartAction(ActionList::CarryStuff, "");
}

// The displacement is recorded and smoothed even with an empty stack, so the first item picked up
// while walking leans with the current motion at once.
void CharacterStack::Update() {
    const Character* character = m_character.Get();
    if (!character) return;
    const glm::vec3 position = character->transform().position();
    constexpr std::size_t n = c_directionFrames;
    m_directions[m_directionNext] = position - m_prevPosition;
    m_directionNext = (m_directionNext + 1) % n;
    m_directionCount = std::min(m_directionCount + 1, n);
    // The displacement c_swayDelayFrames - 1 frames back (the oldest while fewer are kept).
    const std::size_t count = m_directionCount;
    const std::size_t back = count >= c_swayDelayFrames ? c_swayDelayFrames : count;
    // The next slot has already moved on, so stepping back 5 reaches the value written 4 frames
    // ago: after writing slot 6 it is 7, and slot 2 is read. Adding n keeps the unsigned
    // subtraction from wrapping; with 2 as the next slot the result is 27.
    const glm::vec3 d = m_directions[(m_directionNext + n - back) % n];
    m_prevPosition = position;
    // Moves a tenth of the way to the delayed displacement each frame, ignoring height, so starts
    // and stops bend the column gradually.
    m_prevDirection += (glm::vec3(d.x, 0.f, d.z) - m_prevDirection) * 0.1f;

    if (m_currentStack.empty()) return;  // nothing to lean
    const Engine::GameObject* pivot = m_stackPivot.Get();
    const Engine::Transform& anchor = pivot ? pivot->transform() : transform();
    const glm::vec3 base = anchor.position();
    glm::vec3 across = anchor.TransformDirection({1.f, 0.f, 0.f});
    across.y = 0.f;
    // An anchor whose x axis points straight up has no horizontal part, and normalizing a zero
    // vector would give invalid positions.
    across = glm::length(across) > 1e-6f ? glm::normalize(across) : glm::vec3(1.f, 0.f, 0.f);
    const float lean = glm::length(m_prevDirection) * 8.f;  // degrees per layer
    for (std::size_t i = 0; i < m_currentStack.size(); ++i) {
        StackableItem* item = m_currentStack[i].Get();
        if (!item) continue;
        Engine::Transform& t = item->transform();
        const float k = static_cast<float>(Layer(i));
        const glm::vec3 side = across * SideOffset(i);
        // The shift and tilt grow with the layer, so the bottom layer stays put. For a smoothed
        // displacement of 0.1, layer 5 moves 0.75 units and tilts 4 degrees. The side offset is
        // added again because setting the world position replaces the local x from ReStack.
        t.SetPosition(glm::vec3(base.x + side.x, t.position().y, base.z + side.z) +
                      m_prevDirection * 1.5f * k);
        t.SetLocalRotation(glm::angleAxis(glm::radians(lean * k), glm::vec3(1.f, 0.f, 0.f)));
    }
}
