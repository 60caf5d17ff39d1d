#pragma once
// Makes the localizer's components loadable from scene files: "TextStaticLocalizer".

namespace Corvane::Localize {

void RegisterLocalizeComponents();

}  // namespace Corvane::Localize
