#pragma once
// A strip of currency counters, one per displayed currency, in list order, copied from a
// counter template.

#include "Engine/Object.h"
#include "screens/InventoryResourceBloc.h"

#include <string>
#include <vector>

class InventoryBloc : public Engine::Component {
public:
    void Init() {}
    // Creates, inits and sets one counter per displayed currency.
    void BuildAll();

    template <class V>
    void Visit(V& v) {
        v("m_displayedResources", m_displayedResources);
        v("m_resourceBlocTemplate", m_resourceBlocTemplate);
    }

private:
    std::vector<std::string> m_displayedResources;
    Engine::Handle<InventoryResourceBloc> m_resourceBlocTemplate;
};
