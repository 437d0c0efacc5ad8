#pragma once

// Broken on purpose: the bottom folder reaches up.
#include "platform/ui/Widget.h"

class Object {};
