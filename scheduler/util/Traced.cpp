#include "Traced.h"

namespace {
TraceTrap* installedTrap = nullptr;
}

void setTraceTrap(TraceTrap* trap)
{
    installedTrap = trap;
}

TraceTrap* traceTrap()
{
    return installedTrap;
}

void reportCurrentFailure(TraceTrap& trap)
{
    const RuntimeError failure = RuntimeError::fromCurrentException();
    trap.error(failure.number(), 0, failure.description());
}
