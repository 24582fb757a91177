#pragma once

// The traced-procedure convention every scheduler procedure follows:
//
//     QString ReadINI(...)
//     {
//         return traced("COMMON", "FUNCTION READINI", args, [&] { ...body...; return value; });
//     }
//
// On entry the procedure is pushed on the error trap's trace stack; its body runs under a handler that
// hands any failure to the trap's error entry; it leaves through its exit point, which pops it, and
// returns to the caller as if it had finished (with an empty/zero result when the body failed).
// A procedure without a handler of its own uses tracedNoHandler: it pops on the normal path only, so a
// failure passes to its caller and its trace entry stays behind.
//
// While the error report window is up, a call that starts waits in the trap's push, letting the event loop
// run. A call that starts while another one is already waiting there (the next timer tick, say) is not
// kept waiting on top of it: the push throws TraceCallDropped and the call returns at once without running
// its body, as if it had never been made. That keeps the waits from piling up on the stack.
//
// The trap itself lives above this library and installs itself with setTraceTrap. With no trap installed,
// or with the trap switched off, procedures run bare: no push, no pop, failures take the default path.

#include "RuntimeError.h"

#include <QString>

#include <optional>
#include <type_traits>
#include <utility>

// Thrown by TraceTrap::push when the call is to be dropped (see above); never reaches a procedure's body.
struct TraceCallDropped
{
};

namespace tracing {

// The argument text of a call traced with tracedDeferred, made only when asked for while the call runs.
// Each one links itself into its thread's chain of running calls as its call starts and out as the call
// ends; the trap knows it by number only and asks the chain for the text. So an entry that outlives its
// call can never reach into the call's ended frame: the chain no longer holds that number.
class DeferredFrame
{
public:
    template <typename MakeText>
    explicit DeferredFrame(const MakeText& make)
        : make_([](const void* maker) { return (*static_cast<const MakeText*>(maker))(); }), maker_(&make)
    {
        Chain& chain = chain_;
        id_ = ++chain.lastId;
        below_ = chain.top;
        chain.top = this;
    }
    ~DeferredFrame() { chain_.top = below_; }
    DeferredFrame(const DeferredFrame&) = delete;
    DeferredFrame& operator=(const DeferredFrame&) = delete;

    quint64 id() const { return id_; }
    QString text() const { return make_(maker_); }
    // The text of the running call with this number; nothing when that call has ended. Numbers count the
    // calls of one thread, and only that thread's running calls are asked.
    static std::optional<QString> textOf(quint64 id);

    // Free for the trap's own bookkeeping while the call runs (where it keeps the call's entry).
    int mark = 0;

private:
    // The thread's running calls, innermost first, and the number of its last call; numbers are never reused,
    // so a number kept past its call matches no later call either.
    struct Chain
    {
        DeferredFrame* top;
        quint64 lastId;
    };

    QString (*make_)(const void*);
    const void* maker_;
    quint64 id_ = 0;
    DeferredFrame* below_ = nullptr;
    // A hot path's: reached directly (constant-initialised, initial-exec), without a call per access.
    __attribute__((tls_model("initial-exec"))) static inline thread_local Chain chain_{nullptr, 0};
};

} // namespace tracing

class TraceTrap
{
public:
    virtual ~TraceTrap() = default;
    virtual bool trapOff() const = 0;
    // May throw TraceCallDropped instead of pushing (the call is then not made).
    virtual void push(const QString& module, const QString& procedure, const QString& arguments) = 0;
    virtual void pop(const QString& module, const QString& procedure, const QString& result) = 0;
    // Answers how the procedure goes on: 0 = leave through the exit point (the only answer in this build).
    virtual int error(int number, int line, const QString& description) = 0;
    // A push whose argument text is made only if it is needed. The trap may keep the frame's number and ask
    // for its text (DeferredFrame::textOf) while the call runs; settle(frame) comes as the call ends however
    // it ends, and a trap that still needs the text after that takes it there. By default the text is made
    // at once.
    virtual void pushDeferred(const QString& module, const QString& procedure, tracing::DeferredFrame& frame)
    {
        push(module, procedure, frame.text());
    }
    virtual void settle(tracing::DeferredFrame& frame) noexcept { (void)frame; }
};

void setTraceTrap(TraceTrap* trap);
TraceTrap* traceTrap();

// Hands the failure in flight to the trap's error entry.
void reportCurrentFailure(TraceTrap& trap);

namespace tracing {

// Pushes the call; false when the trap dropped it (the call is then not made).
inline bool pushed(TraceTrap& trap, const QString& module, const QString& procedure, const QString& arguments)
{
    try {
        trap.push(module, procedure, arguments);
    } catch (const TraceCallDropped&) {
        return false;
    }
    return true;
}

// What traced() does once the call is pushed (or when no trap is installed).
template <typename Body>
auto runPushed(TraceTrap* trap, const QString& module, const QString& procedure, Body&& body) -> decltype(body())
{
    using Result = decltype(body());
    // Re-read after the push: the push may start the trap, which reads whether it is switched off.
    if (!trap || trap->trapOff()) {
        return std::forward<Body>(body)();
    }
    if constexpr (std::is_void_v<Result>) {
        try {
            std::forward<Body>(body)();
        } catch (...) {
            reportCurrentFailure(*trap);
        }
        trap->pop(module, procedure, QString());
    } else {
        Result result{};
        try {
            result = std::forward<Body>(body)();
        } catch (...) {
            reportCurrentFailure(*trap);
        }
        trap->pop(module, procedure, QString());
        return result;
    }
}

// Settles the frame as the call ends, however it ends.
class Settle
{
public:
    Settle(TraceTrap& trap, DeferredFrame& frame) : trap_(trap), frame_(frame) {}
    ~Settle() { trap_.settle(frame_); }
    Settle(const Settle&) = delete;
    Settle& operator=(const Settle&) = delete;

private:
    TraceTrap& trap_;
    DeferredFrame& frame_;
};

} // namespace tracing

template <typename Body>
auto traced(const QString& module, const QString& procedure, const QString& arguments, Body&& body) -> decltype(body())
{
    using Result = decltype(body());
    TraceTrap* trap = traceTrap();
    if (trap && !tracing::pushed(*trap, module, procedure, arguments)) {
        return Result();
    }
    return tracing::runPushed(trap, module, procedure, std::forward<Body>(body));
}

namespace tracing {

// tracedDeferred with a trap installed. Out of line, so that a call made without a trap costs a test only.
template <typename MakeArguments, typename Body>
[[gnu::noinline]] auto runDeferred(TraceTrap& trap, const QString& module, const QString& procedure,
                                   const MakeArguments& makeArguments, Body&& body) -> decltype(body())
{
    using Result = decltype(body());
    DeferredFrame frame(makeArguments);
    try {
        trap.pushDeferred(module, procedure, frame);
    } catch (const TraceCallDropped&) {
        trap.settle(frame);
        return Result();
    }
    const Settle settle(trap, frame);
    return runPushed(&trap, module, procedure, std::forward<Body>(body));
}

} // namespace tracing

// traced() for a hot procedure: makeArguments() gives the argument text, called only when the trap needs
// it (an error report, the trace monitor), never when no trap is installed. It may be called after the
// body has run, up to the end of the call, so it must read what it shows before the body can change it
// or from values the body leaves alone.
template <typename MakeArguments, typename Body>
auto tracedDeferred(const QString& module, const QString& procedure, const MakeArguments& makeArguments, Body&& body)
    -> decltype(body())
{
    if (TraceTrap* trap = traceTrap()) {
        return tracing::runDeferred(*trap, module, procedure, makeArguments, std::forward<Body>(body));
    }
    return std::forward<Body>(body)();
}

template <typename Body>
auto tracedNoHandler(const QString& module, const QString& procedure, const QString& arguments, Body&& body)
    -> decltype(body())
{
    using Result = decltype(body());
    TraceTrap* trap = traceTrap();
    if (trap && !tracing::pushed(*trap, module, procedure, arguments)) {
        return Result();
    }
    if constexpr (std::is_void_v<Result>) {
        std::forward<Body>(body)();
        if (trap) {
            trap->pop(module, procedure, QString());
        }
    } else {
        Result result = std::forward<Body>(body)();
        if (trap) {
            trap->pop(module, procedure, QString());
        }
        return result;
    }
}
