#include "modFAILSAFE.h"

// Placeholder until the trap proper lands: traced procedures run bare.
namespace {
bool trapIsOff = false;
}

void installFailsafe() {}

void setTrapOff(bool off)
{
    trapIsOff = off;
}

bool trapOff()
{
    return trapIsOff;
}
