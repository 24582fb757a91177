// The error trap's header in a layer: builds against the trap, must not build in core.
#include "modFAILSAFE.h"

void layerCheckTrap()
{
    installFailsafe();
}
