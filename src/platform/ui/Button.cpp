#include "platform/ui/Button.h"

void Button::Press() {
    for (const Binding& binding : onPress) {
        if (binding.invoke) binding.invoke();
    }
}
