#pragma once

// Whether a scene index names a scene the game can load. Level buttons of levels that are not
// built yet stay locked.
class SceneAvailability {
public:
    [[nodiscard]] static bool Has(int sceneIndex);
};
