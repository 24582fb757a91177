/*
 * Puts the text of trace entries together from the pieces kept in slots_, and takes such text
 * apart again to name the innermost procedure. entry() is the way in for one depth: it checks the
 * range, then entryText() adds number, tabs and names, and argumentText() supplies the arguments
 * from the slot or from the frame of a call still running. keepText() moves a slot from the second
 * source to the first.
 */
#include "TraceStack.h"

#include "BestEffort.h"
#include "StringUtil.h"

#include <algorithm>
#include <utility>

namespace {

// Module and procedure of a trace entry (" 3 : \t\tMODULE : SUB NAME : (args)").
void splitTraceEntry(const QString& entry, QString& module, QString& procedure)
{
    module.clear();
    procedure.clear();
    if (entry.isEmpty()) {
        return;
    }
    QString text = entry;
    const int depthColon = text.indexOf(QLatin1Char(':'));
    if (depthColon >= 0) {
        text = trimLeadingBlanks(text.mid(depthColon + 1));
    }
    for (int tab = text.indexOf(QLatin1Char('\t')); tab >= 0; tab = text.indexOf(QLatin1Char('\t'))) {
        text = trimLeadingBlanks(text.mid(tab + 1));
    }
    const int colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        return;
    }
    // In "MOD : SUB RUN : (1)" the first colon is at 4, so the module is "MOD". The procedure
    // starts at 6, past the colon and its blank, and runs up to the colon at 14, giving "SUB RUN".
    module = trimBlanks(text.left(colon));
    const int start = colon + 2;
    const int end = text.indexOf(QLatin1Char(':'), start);
    procedure = trimBlanks(end < 0 ? text.mid(start) : text.mid(start, end - start));
}

} // namespace

void TraceStack::allocate()
{
    // One slot more than maxLevels lets a depth serve directly as the index. A second call would
    // empty the stored entries but leave depth_ as it is.
    slots_.assign(std::size_t(maxLevels + 1), Slot());
}

bool TraceStack::topTextHolds(const QString& module, const QString& procedure) const
{
    return entry(depth_).contains(module + QStringLiteral(" : ") + procedure);
}

void TraceStack::keepText(Slot& slot, const tracing::DeferredFrame& frame) noexcept
{
    // With no text to keep, the entry shows none.
    bestEffort([&] { slot.arguments = frame.text(); });
    // Zero makes argumentText() read slot.arguments from now on, so the text has to be taken
    // first.
    slot.frame = 0;
}

QString TraceStack::argumentText(const Slot& slot) const
{
    if (slot.frame == 0) {
        return slot.arguments;
    }
    // A frame whose call has ended without settling gives no text, never a read of its ended frame.
    return tracing::DeferredFrame::textOf(slot.frame).value_or(QString());
}

QString TraceStack::entryText(int depth, const Slot& slot) const
{
    if (!slot.used) {
        return QString();
    }
    const QString number = slot.numbered ? QString::number(depth) : QString();
    const QString arguments = argumentText(slot);
    QString text;
    text.reserve(1 + number.size() + 3 + (depth - 1) + slot.module.size() + 3 + slot.procedure.size() + 3 +
                 arguments.size());
    if (slot.numbered) {
        text += QLatin1Char(' ');
        text += number;
        text += QLatin1String(" : ");
    }
    text += QString(depth - 1, QLatin1Char('\t'));
    text += slot.module;
    text += QLatin1String(" : ");
    text += slot.procedure;
    text += QLatin1String(" : ");
    text += arguments;
    return text;
}

QString TraceStack::entry(int depth) const
{
    return stored(depth) ? entryText(depth, slots_[std::size_t(depth)]) : QString();
}

void TraceStack::setNumbered(int depth, bool numbered)
{
    if (stored(depth)) {
        slots_[std::size_t(depth)].numbered = numbered;
    }
}

QStringList TraceStack::entries() const
{
    QStringList list;
    for (int depth = 1; depth <= depth_ && stored(depth); ++depth) {
        list << entry(depth);
    }
    return list;
}

void TraceStack::innermostProcedure(QString& module, QString& procedure) const
{
    module.clear();
    procedure.clear();
    // With a depth of 1200 the search starts at 1000, the deepest level that can be stored, and
    // walks outwards past unused slots to the first one in use.
    for (int depth = std::min(depth_, maxLevels); depth >= 1; --depth) {
        if (stored(depth) && slots_[std::size_t(depth)].used) {
            splitTraceEntry(entry(depth), module, procedure);
            return;
        }
    }
}
