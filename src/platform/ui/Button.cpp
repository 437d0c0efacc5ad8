/*
 * Invokes a button's bindings on a press, skipping empty ones.
 */
#include "platform/ui/Button.h"

void Button::Press() {
    if (!interactable)
        return;
    for (const Binding& binding : onPress) {
        if (binding.invoke)
            binding.invoke();
    }
}
