#pragma once

// The state of the Caps Lock and Num Lock keys as the keyboard's indicators show it. Qt does not tell it,
// so each platform reads it its own way; where it cannot be read, the answer is empty.

#include <optional>

struct LockKeys
{
    bool caps = false;
    bool num = false;
};

std::optional<LockKeys> readLockKeys();
