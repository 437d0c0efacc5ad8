#pragma once

#include <vector>

#include "platform/core/Behaviour.h"

class SceneObject;
class TextLabel;

// Shows the player what SaveNotices holds, on a panel kept hidden while there is nothing to say.
class SaveNoticePanel final : public Behaviour {
public:
    SceneObject* panel = nullptr;
    TextLabel* message = nullptr;
    // When set, the panel shows only while one of these screens is up (a level's pause, death
    // and results screens), so no notice covers play; until then a notice waits, and one not
    // yet dismissed comes back with the next of them.
    std::vector<SceneObject*> shownOver;

    void OnCreate() override;
    void OnFrame() override;
    void OnPausedFrame() override;
    // Bound to the panel's own control: the player has read it.
    void Dismiss();

private:
    void Tell();
    [[nodiscard]] bool CanShow() const;

    bool isTelling = false;  // a notice taken and not yet dismissed
};
