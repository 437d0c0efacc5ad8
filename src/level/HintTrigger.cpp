/*
 * Shows the hint once: hasShown is set before the routine starts, so contacts during the wait are
 * ignored too.
 */
#include "level/HintTrigger.h"

#include "platform/physics/Collider.h"

void HintTrigger::OnTriggerContact(Collider& other) {
    if (hasShown || hint == nullptr || !other.Object().CompareTag("Player"))
        return;
    hasShown = true;
    StartRoutine(ShowHint());
}

Routine HintTrigger::ShowHint() {
    hint->SetActive(true);
    co_await Seconds(seconds);
    hint->SetActive(false);
}
