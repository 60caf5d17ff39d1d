#pragma once
// A resource stack: while the player, or a worker of its content, stands in its zone the stack
// action hands out items of its content. Customers read its content, icon and price when they pick
// what to ask for.

#include "Engine/Object.h"
#include "world/elements/ActionZoneElement.h"

#include <string>

#include "world/triggers/SubTrigger.h"

class StackItemElement : public ActionZoneElement {
public:
    void Init() override;
    // The player or a worker of the content starts, or stops, its stack action on this stack;
    // others are ignored.
    void EnterActionZone(Character& character) override;
    void ExitActionZone(Character& character) override;

    // Pool id of the stackable item handed out.
    const std::string& Content() const { return m_boxContentId; }
    // Sprite of the item, for customers' request bubbles.
    const std::string& Picto() const { return m_contentIcon; }
    // Coins a customer pays for one item.
    int Price() const { return m_contentPrice; }
    const char* TypeName() const override { return "StackItemElement"; }
    // Whether the character takes items here: the player, or a worker of the content.
    bool Serves(const Character& character) const;

    template <class V>
    void Visit(V& v) {
        ActionZoneElement::Visit(v);
        v("m_boxContentId", m_boxContentId);
        v("m_contentIcon", m_contentIcon);
        v("m_contentPrice", m_contentPrice);
    }

private:
    std::string m_boxContentId;
    std::string m_contentIcon;
    int m_contentPrice = 10;
};
