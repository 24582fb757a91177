#include "LockKeys.h"

// A platform whose lock key state this program cannot read.
std::optional<LockKeys> readLockKeys()
{
    return std::nullopt;
}
