#pragma once

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"

class TextLabel;

// Shows one tip, drawn at random, each time its object is shown.
class Consejos final : public Behaviour {
public:
    std::vector<std::string> consejos;
    TextLabel* consejoText = nullptr;

    void OnCreate() override;
    void OnEnable() override;
};
