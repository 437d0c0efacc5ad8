#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

// Bool and trigger parameters driving simple states of an object's look.
class Animator : public Component {
public:
    void SetBool(std::string_view parameter, bool value);
    [[nodiscard]] bool GetBool(std::string_view parameter) const;
    void SetTrigger(std::string_view parameter);
    // A trigger stays set until a state consumes it.
    [[nodiscard]] bool ConsumeTrigger(std::string_view parameter);
    [[nodiscard]] bool IsTriggerSet(std::string_view parameter) const;

private:
    struct Parameter {
        std::string name;
        bool value = false;
        bool isTrigger = false;
    };
    Parameter& Find(std::string_view parameter, bool isTrigger);
    std::vector<Parameter> parameters;
};
