#pragma once

// Stands in for the error trap in the scheduler's tests: keeps every push (module, procedure, arguments),
// counts the pops, keeps each failure handed to it (number and description) and answers "leave the
// procedure". Install it with setTraceTrap, or use ScopedRecordingTrap, which installs itself for its
// lifetime. Either way the trap takes itself out again when it goes, so no dangling trap is left behind.

#include "Traced.h"

#include <QList>
#include <QString>
#include <QStringList>

struct TraceCall
{
    QString module;
    QString procedure;
    QString arguments;
};

class RecordingTrap : public TraceTrap
{
public:
    RecordingTrap() = default;
    RecordingTrap(const RecordingTrap&) = delete;
    RecordingTrap& operator=(const RecordingTrap&) = delete;
    ~RecordingTrap() override
    {
        if (traceTrap() == this) {
            setTraceTrap(nullptr);
        }
    }

    bool trapOff() const override { return off; }
    void push(const QString& module, const QString& procedure, const QString& arguments) override
    {
        pushes.append({module, procedure, arguments});
    }
    void pop(const QString&, const QString&, const QString&) override { ++pops; }
    int error(int number, int, const QString& description) override
    {
        errors.append(number);
        descriptions.append(description);
        return 0;
    }

    // Every traced call so far, as "module|procedure|arguments".
    QStringList calls() const
    {
        QStringList found;
        for (const TraceCall& call : pushes) {
            found.append(call.module + u'|' + call.procedure + u'|' + call.arguments);
        }
        return found;
    }
    // The traced calls of one module, as "procedure|arguments".
    QStringList callsOf(const QString& module) const
    {
        QStringList found;
        for (const TraceCall& call : pushes) {
            if (call.module == module) {
                found.append(call.procedure + u'|' + call.arguments);
            }
        }
        return found;
    }
    // The calls of one procedure, whatever module made them, as "module|procedure|arguments".
    QStringList callsTo(const QString& procedure) const
    {
        QStringList found;
        for (const TraceCall& call : pushes) {
            if (call.procedure == procedure) {
                found.append(call.module + u'|' + call.procedure + u'|' + call.arguments);
            }
        }
        return found;
    }
    // The argument texts of every WriteINI, in order.
    QStringList writes() const
    {
        QStringList found;
        for (const TraceCall& call : pushes) {
            if (call.module == QLatin1String("COMMON") && call.procedure == QLatin1String("SUB WRITEINI")) {
                found.append(call.arguments);
            }
        }
        return found;
    }

    bool off = false; // what trapOff answers
    QList<TraceCall> pushes;
    int pops = 0;
    QList<int> errors;        // the error numbers, in order
    QStringList descriptions; // their descriptions, in the same order
};

// A recording trap installed for as long as it lives.
class ScopedRecordingTrap : public RecordingTrap
{
public:
    ScopedRecordingTrap() { setTraceTrap(this); }
};
