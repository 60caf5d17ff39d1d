#pragma once
// Rich-text markup of labels, cut into runs for the text drawing code. Tags (names without
// regard to ASCII case):
//   <sprite=N>, <sprite index=N>   sprite N of the label's sprite set, drawn inline
//   <color=#RRGGBB[AA]>, <color=red> ... </color>   (names: red green blue white black yellow
//                                                     orange purple; quotes around the value
//                                                     allowed)
//   <b> ... </b>, <i> ... </i>     bold, italic
//   <br>                           a line break
// Anything else between '<' and '>', and a '<' without its '>', is kept as plain text, so that
// a stray bracket never swallows what follows. An unmatched closing tag is dropped.

#include "Engine/Color.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct TextRun {
    std::string text;  // empty for a sprite
    int sprite = -1;   // index in the sprite set; -1 for text
    Color color;
    bool bold = false;
    bool italic = false;
    bool isSprite() const { return sprite >= 0; }
    bool operator==(const TextRun&) const = default;
};

// Cuts marked-up text into runs: neighbouring text of one style is one run, every sprite is a
// run of its own.
std::vector<TextRun> ParseRichText(std::string_view text, const Color& baseColor = Color::White());
// The text the reader sees, tags and sprites left out.
std::string PlainText(std::string_view text);

}  // namespace Engine
