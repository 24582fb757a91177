#pragma once

// The trace stack: one entry per procedure in progress, " 3 : \t\tMODULE : SUB NAME : (args)".
// Slots 1 to 1000 hold entries; deeper levels are counted but not stored, and the count stops at 32767.
// A push keeps the pieces of its entry; the text is put together only when something reads it (the error
// entry, the report window, a pop that is not its own procedure's): most procedures leave before anyone
// looks. A deferred push keeps only the number of its call's frame (Traced.h), never the frame itself.

#include "Traced.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class TraceStack
{
public:
    static constexpr int maxLevels = 1000;
    static constexpr int maxDepth = 32767;

    // Makes room for the stored levels; until then pushes are counted only.
    void allocate();

    int depth() const { return depth_; }
    bool stored(int depth) const { return depth >= 1 && std::size_t(depth) < slots_.size(); }

    // Announces a procedure at the next depth and answers that depth; 0 when the count is at its end and
    // nothing changed. With a frame, the argument text comes from the frame while its call runs.
    // (Inline, like topIsOwn, dropTop and settle: every traced call passes through them.)
    int push(const QString& module, const QString& procedure, const QString& arguments,
             tracing::DeferredFrame* frame = nullptr)
    {
        if (depth_ >= maxDepth) {
            return 0;
        }
        const int depth = ++depth_;
        if (stored(depth)) {
            Slot& slot = slots_[std::size_t(depth)];
            slot.used = true;
            keep(slot.module, module);
            keep(slot.procedure, procedure);
            keep(slot.arguments, arguments);
            slot.frame = 0;
            if (frame) {
                frame->mark = depth;
                slot.frame = frame->id();
            }
        }
        return depth;
    }

    // Whether a pop of this procedure takes the top entry: its text holds module + " : " + procedure, or it
    // lies below the stored levels (taken on trust). False on an empty stack.
    bool topIsOwn(const QString& module, const QString& procedure) const
    {
        if (depth_ > maxLevels) {
            return true;
        }
        if (!stored(depth_)) {
            return false;
        }
        // The pieces the entry was made of tell at once in the usual case, the text itself otherwise.
        const Slot& slot = slots_[std::size_t(depth_)];
        return (slot.used && sameText(slot.module, module) && sameText(slot.procedure, procedure)) ||
               topTextHolds(module, procedure);
    }
    // Takes the top entry off.
    void dropTop()
    {
        if (depth_ < 1) {
            return;
        }
        if (stored(depth_)) {
            // The names are mostly the same literals the next push brings: they stay until then.
            Slot& slot = slots_[std::size_t(depth_)];
            slot.used = false;
            slot.numbered = true;
            slot.arguments.clear();
            slot.frame = 0;
        }
        --depth_;
    }

    // The call of `frame` ends: an entry of it still on the stack keeps its text from now on.
    void settle(tracing::DeferredFrame& frame) noexcept
    {
        const int depth = std::exchange(frame.mark, 0);
        if (stored(depth) && slots_[std::size_t(depth)].frame == frame.id()) {
            keepText(slots_[std::size_t(depth)], frame);
        }
    }

    // The entry's text; empty for an empty slot or a depth out of range.
    QString entry(int depth) const;
    // While the monitor is told of a push, the entry shows no depth.
    void setNumbered(int depth, bool numbered);

    // The stored entries from depth 1 up (an empty text for an empty slot).
    QStringList entries() const;
    // Module and procedure of the deepest stored entry; both empty when there is none.
    void innermostProcedure(QString& module, QString& procedure) const;

private:
    // The very same characters: one text shared, or one literal. The slot holds its text, so no other text
    // can take that place while it does.
    static bool sameData(const QString& a, const QString& b)
    {
        return a.constData() == b.constData() && a.size() == b.size();
    }
    // Pushes and pops mostly name their procedure with the same literal: the same text at once.
    static bool sameText(const QString& a, const QString& b) { return sameData(a, b) || a == b; }
    // A push's names are mostly what the slot holds already (its last call's literals, no arguments).
    static void keep(QString& held, const QString& text)
    {
        if (!sameData(held, text)) {
            held = text;
        }
    }

    struct Slot
    {
        bool used = false;
        bool numbered = true;
        QString module;
        QString procedure;
        QString arguments;
        quint64 frame = 0; // the deferred call's frame number while it runs; 0 when the text is in arguments
    };

    void keepText(Slot& slot, const tracing::DeferredFrame& frame) noexcept;
    bool topTextHolds(const QString& module, const QString& procedure) const;
    QString argumentText(const Slot& slot) const;
    QString entryText(int depth, const Slot& slot) const;

    std::vector<Slot> slots_; // slots 0 to 1000 once allocated; slot 0 unused
    int depth_ = 0;
};
