#pragma once

#include "platform/core/Behaviour.h"

class SceneObject;
class TextLabel;

// Shows the player what SaveNotices holds, on a panel kept hidden while there is nothing to say.
class SaveNoticePanel final : public Behaviour {
public:
    SceneObject* panel = nullptr;
    TextLabel* message = nullptr;

    void OnCreate() override;
    void OnFrame() override;
    // Bound to the panel's own control: the player has read it.
    void Dismiss();
};
