#include "menu/Consejos.h"

#include <cstddef>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/TextLabel.h"

void Consejos::OnCreate() {
    if (consejoText == nullptr)
        Log::Error("menu", Object().Path(), "#Consejos: no tip label (consejoText)");
}

void Consejos::OnEnable() {
    if (consejoText == nullptr)
        return;
    const int drawn = Random::Below(static_cast<int>(consejos.size()));
    // An empty list draws 0 and finds no entry: the label shows no tip rather than a stale one.
    const std::size_t index = static_cast<std::size_t>(drawn);
    consejoText->SetText(index < consejos.size() ? consejos[index] : std::string());
}
