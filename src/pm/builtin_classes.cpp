// The layer's own window classes, registered when the display opens.
#include "pm/core.h"
#include "pm/dialog.h"

namespace pm {

void RegisterListBoxClassLocked();

// Each control registers its class in its own file.
void RegisterBuiltinClasses() {
    RegisterListBoxClassLocked();
    RegisterDialogFrameClassLocked();
    RegisterMessageBoxClassesLocked();
}

}  // namespace pm
