#include "Traced.h"

#include <atomic>

namespace {
TraceTrap* installedTrap = nullptr;
}

namespace tracing {

quint64 DeferredFrame::nextId()
{
    // Numbers are never reused, so a number kept past its call matches no later call either.
    static std::atomic<quint64> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::optional<QString> DeferredFrame::textOf(quint64 id)
{
    for (const DeferredFrame* frame = top_; frame; frame = frame->below_) {
        if (frame->id_ == id) {
            return frame->text();
        }
    }
    return std::nullopt;
}

} // namespace tracing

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
