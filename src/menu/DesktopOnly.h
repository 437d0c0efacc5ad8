#pragma once

#include "platform/core/Behaviour.h"

// Hides its object where the program cannot end itself (in a browser), such as a quit control.
class DesktopOnly final : public Behaviour {
public:
    void OnCreate() override;
};
