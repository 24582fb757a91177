#pragma once

// The error trap must never fail while it reports a failure: each step it can do without is tried once and
// given up quietly when it throws, so that the steps after it still run.

#include <utility>

// Runs `work`; answers false when it threw. Nothing it throws gets out.
template <typename Work> bool bestEffort(Work&& work) noexcept
{
    try {
        std::forward<Work>(work)();
        return true;
    } catch (...) {
        return false;
    }
}

// As above; when `work` throws, `onFailure` runs while that failure is still the current exception (so it
// can read it), and what it throws in turn is dropped too.
template <typename Work, typename OnFailure> bool bestEffort(Work&& work, OnFailure&& onFailure) noexcept
{
    try {
        std::forward<Work>(work)();
        return true;
    } catch (...) {
        try {
            std::forward<OnFailure>(onFailure)();
        } catch (...) {
        }
        return false;
    }
}
