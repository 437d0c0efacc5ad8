/*
 * Asks the rule last set anew on each call.
 */
#include "platform/core/ScreenAwake.h"

namespace {
ScreenAwake::Rule rule = nullptr;
}  // namespace

void ScreenAwake::SetRule(Rule next) {
    rule = next;
}

bool ScreenAwake::Wanted() {
    return rule != nullptr && rule();
}
