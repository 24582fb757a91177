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

#include <type_traits>
#include <utility>

// Thrown by TraceTrap::push when the call is to be dropped (see above); never reaches a procedure's body.
struct TraceCallDropped
{
};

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
};

void setTraceTrap(TraceTrap* trap);
TraceTrap* traceTrap();

// Hands the failure in flight to the trap's error entry.
void reportCurrentFailure(TraceTrap& trap);

template <typename Body>
auto traced(const QString& module, const QString& procedure, const QString& arguments, Body&& body)
    -> decltype(body())
{
    using Result = decltype(body());
    TraceTrap* trap = traceTrap();
    if (trap) {
        try {
            trap->push(module, procedure, arguments);
        } catch (const TraceCallDropped&) {
            return Result();
        }
    }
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

template <typename Body>
auto tracedNoHandler(const QString& module, const QString& procedure, const QString& arguments, Body&& body)
    -> decltype(body())
{
    using Result = decltype(body());
    TraceTrap* trap = traceTrap();
    if (trap) {
        try {
            trap->push(module, procedure, arguments);
        } catch (const TraceCallDropped&) {
            return Result();
        }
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
