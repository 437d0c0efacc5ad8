#include "platform/ui/UiSystem.h"

UiSystem::UiSystem() = default;
UiSystem::~UiSystem() = default;
void UiSystem::CollectPresses(Scene& /*scene*/, const InputState& /*input*/, std::vector<ObjectHandle>& /*out*/) {}
