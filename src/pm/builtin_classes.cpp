// The layer's own window classes, registered when the display opens.
#include "pm/core.h"

namespace pm {

void RegisterFrameClass();
void RegisterTitleBarClass();
void RegisterMenuClass();

// Each control registers its class in its own file.
void RegisterBuiltinClasses() {
    RegisterFrameClass();
    RegisterTitleBarClass();
    RegisterMenuClass();
}

}  // namespace pm
