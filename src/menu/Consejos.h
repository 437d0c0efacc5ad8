#pragma once

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"

class TextLabel;

// The loading screen's tips ("advice"): shows one tip, drawn at random, each time its object is
// shown.
class Consejos final : public Behaviour {
public:
    std::vector<std::string> consejos;  // the tips to draw from
    TextLabel* consejoText = nullptr;   // the label that shows the one drawn

    void OnCreate() override;
    void OnEnable() override;
};
