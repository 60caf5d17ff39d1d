/*
 * Copies the counter template under this object for each listed currency; BuildAll removes no
 * earlier counters, so a second call would add the whole strip again.
 */
#include "screens/InventoryBloc.h"

#include "Engine/GameObject.h"
#include "Engine/Scene.h"

void InventoryBloc::BuildAll() {
    const InventoryResourceBloc* model = m_resourceBlocTemplate.Get();
    if (!model) return;
    for (const std::string& id : m_displayedResources) {
        Engine::GameObject* copy = scene().Instantiate(model->gameObject(), &gameObject());
        if (copy) copy->SetActive(true);
        if (auto* bloc = copy ? copy->GetComponent<InventoryResourceBloc>() : nullptr) {
            bloc->Init();
            bloc->SetResource(id);
        }
    }
}
