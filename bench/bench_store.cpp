// The event store against the 32,767-event schedule file of the profile benchmark (14 keys per event).
//
// The headline pair, to be compared as a ratio from one run:
// Fill/StartUnderTheTrap:        FillListWithEvents(list, true) as the program runs it at start: the error
//                                trap installed (every ReadINI pushed on and popped off the trace stack), the
//                                main window's list box (EventListBox over a QListView), the list empty and
//                                the file not parsed yet.
// Fill/QSettingsParse:           one parse of the same file by QSettings(IniFormat).
//
// Fill/ReloadUnderTheTrap:       the same into the list as the previous load left it (32,767 items to clear
//                                first), the file unchanged (a reload after a cancelled Modify).
// Fill/StartWithoutTrap:         as StartUnderTheTrap with no trap installed (a run with the trap off).
// Part_*:                        the pieces of a load on their own: the 7 ReadINI calls per event (without
//                                and with the trap installed), the same reads without the trace wrapper, the
//                                32,767 list items, the three date conversions per event.
// Tick/ZoneJumpLookup:           the look at the time zone each tick makes for a clock that jumped forward.
// Tick/FullTableNothingDue:      ScanEventTable over the 32,767 entries at a time when no entry is due;
//                                items/s gives the time per entry.
//
// With STORE_BENCH_TRACE_TICKS=<n> the program instead loads the table, writes "TICKS-BEGIN" to standard
// error, runs n scans with nothing due, writes "TICKS-END" and ends: run it under strace to see that a tick
// touches no file.

#include "EventListBox.h"
#include "FakeClock.h"
#include "Profile.h"
#include "Schedule.h"
#include "ScheduleSchema.h"
#include "Tick.h"
#include "Traced.h"
#include "modFAILSAFE.h"

#include "BenchSchedule.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QSettings>
#include <QTemporaryDir>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using bench::kEvents;
using bench::touch;

QString scheduleFile()
{
    return bench::scheduleFile("STORE_BENCH_DIR");
}

// What a case leaves in the heap slows the next one down by as much as a half (a heap full of freed
// small blocks): each case gives back what it held, so that every case starts from the same state.
void leaveNothingBehind()
{
    EventTable.reset();
    clearProfileCache();
    ::malloc_trim(0);
}

void Fill_QSettingsParse(benchmark::State& state)
{
    bench::parseWithQSettings(state, scheduleFile());
    leaveNothingBehind();
}
BENCHMARK(Fill_QSettingsParse)->Unit(benchmark::kMillisecond)->UseRealTime();

enum class Trap { Installed, None };
enum class Start { EmptyListNewFile, FullListSameFile };

void fill(benchmark::State& state, Trap trap, Start start)
{
    if (trap == Trap::Installed) {
        installFailsafe();
    }
    Globals::ScheduleFile = scheduleFile();
    QListView widget;
    EventListBox list(&widget);
    for (auto _ : state) {
        state.PauseTiming();
        EventTable.reset();
        list.clear();
        if (start == Start::EmptyListNewFile) {
            touch(Globals::ScheduleFile);
        } else {
            FillListWithEvents(list, true);
        }
        state.ResumeTiming();
        FillListWithEvents(list, true);
        state.PauseTiming();
        if (list.count() != kEvents || EventTable.upperBound() != kEvents || list.currentIndex() != 0 ||
            widget.model()->index(kEvents - 1, 0).data(Qt::UserRole).toInt() != kEvents) {
            state.SkipWithError("the loader did not list every event");
        }
        state.ResumeTiming();
    }
    setTraceTrap(nullptr);
    leaveNothingBehind();
}

void Fill_StartUnderTheTrap(benchmark::State& state)
{
    fill(state, Trap::Installed, Start::EmptyListNewFile);
}
BENCHMARK(Fill_StartUnderTheTrap)->Unit(benchmark::kMillisecond)->UseRealTime();

void Fill_ReloadUnderTheTrap(benchmark::State& state)
{
    fill(state, Trap::Installed, Start::FullListSameFile);
}
BENCHMARK(Fill_ReloadUnderTheTrap)->Unit(benchmark::kMillisecond)->UseRealTime();

void Fill_StartWithoutTrap(benchmark::State& state)
{
    fill(state, Trap::None, Start::EmptyListNewFile);
}
BENCHMARK(Fill_StartWithoutTrap)->Unit(benchmark::kMillisecond)->UseRealTime();

// The loader's reads of every event's description and six keys, each through `read(section, key)`.
template <typename Read> void everyEventRead(benchmark::State& state, const Read& read)
{
    // The loader's own names, strings made once, as it passes them.
    const QString keys[] = {ScheduleKeys::Program,   ScheduleKeys::CommandLine, ScheduleKeys::Frequency,
                            ScheduleKeys::StartTime, ScheduleKeys::StartDate,   ScheduleKeys::LastRun};
    for (auto _ : state) {
        for (int n = 1; n <= kEvents; ++n) {
            const QString s = EventSection(n);
            benchmark::DoNotOptimize(read(ScheduleKeys::EventList, s));
            for (const QString& k : keys) {
                benchmark::DoNotOptimize(read(s, k));
            }
        }
    }
}

void reads(benchmark::State& state, Trap trap)
{
    if (trap == Trap::Installed) {
        installFailsafe();
    }
    Globals::ScheduleFile = scheduleFile();
    ReadINI(Globals::ScheduleFile, "Globals", "MaxEventID", "0");
    everyEventRead(state, [](const QString& section, const QString& key) {
        return ReadINI(Globals::ScheduleFile, section, key, QString());
    });
    setTraceTrap(nullptr);
}

void Part_ReadsOnly(benchmark::State& state)
{
    reads(state, Trap::None);
}
BENCHMARK(Part_ReadsOnly)->Unit(benchmark::kMillisecond);

void Part_ReadsUnderTheTrap(benchmark::State& state)
{
    reads(state, Trap::Installed);
}
BENCHMARK(Part_ReadsUnderTheTrap)->Unit(benchmark::kMillisecond);

void Part_GetPrivateOnly(benchmark::State& state)
{
    Globals::ScheduleFile = scheduleFile();
    everyEventRead(state, [](const QString& section, const QString& key) {
        return GetPrivateProfileString(section, key, QString(), Globals::ScheduleFile);
    });
}
BENCHMARK(Part_GetPrivateOnly)->Unit(benchmark::kMillisecond);

void Part_ListOnly(benchmark::State& state)
{
    QListView widget;
    EventListBox list(&widget);
    for (auto _ : state) {
        state.PauseTiming();
        list.clear();
        state.ResumeTiming();
        list.beginAdding();
        for (int n = 1; n <= kEvents; ++n) {
            list.addItem(QStringLiteral("Run C:\\ZENTROVA\\ZV.EXE START(NEWS.MIS) daily"), n);
        }
        list.endAdding();
        list.setCurrentIndex(0);
    }
}
BENCHMARK(Part_ListOnly)->Unit(benchmark::kMillisecond);

void Part_DatesOnly(benchmark::State& state)
{
    for (auto _ : state) {
        for (int n = 1; n <= kEvents; ++n) {
            benchmark::DoNotOptimize(CDate("10:30 AM"));
            benchmark::DoNotOptimize(CDate("6/22/1997"));
            benchmark::DoNotOptimize(CDate("6/23/1997 10:30:00 AM"));
        }
    }
}
BENCHMARK(Part_DatesOnly)->Unit(benchmark::kMillisecond);

// Every event is daily at 10:30 AM; at 3:15 PM none is due.
void loadFullTable()
{
    Globals::ScheduleFile = scheduleFile();
    MemoryEventList list;
    EventTable.reset();
    FillListWithEvents(list, true);
    if (EventTable.upperBound() != kEvents) {
        qFatal("the table was not loaded");
    }
}

void Tick_FullTableNothingDue(benchmark::State& state)
{
    loadFullTable();
    FakeClock clock(DateTime::fromParts(2026, 12, 16, 15, 15, 0));
    MemoryEventList list;
    for (auto _ : state) {
        ScanEventTable(list);
    }
    state.SetItemsProcessed(state.iterations() * EventTable.upperBound());
}
BENCHMARK(Tick_FullTableNothingDue)->Unit(benchmark::kMicrosecond);

// The per-tick look at the time zone for a clock that just jumped forward, on its own: what every tick pays
// on top of the scan.
void Tick_ZoneJumpLookup(benchmark::State& state)
{
    FakeClock clock(DateTime::fromParts(2026, 12, 16, 15, 15, 0), QTimeZone("Europe/Berlin"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(SkippedBefore(Now(), ClockZone()));
    }
}
BENCHMARK(Tick_ZoneJumpLookup)->Unit(benchmark::kMicrosecond);

// With STORE_BENCH_REAL_CLOCK set the ticks read the system clock (then run it away from 10:30 AM/PM).
int traceTicks(int count)
{
    loadFullTable();
    const bool realClock = qEnvironmentVariableIsSet("STORE_BENCH_REAL_CLOCK");
    FakeClock clock(DateTime::fromParts(2026, 12, 16, 15, 15, 0));
    if (realClock) {
        setClock(nullptr);
    }
    MemoryEventList list;
    if (::write(2, "TICKS-BEGIN\n", 12) < 0) {
        return 1;
    }
    for (int i = 0; i < count; ++i) {
        clock.advance(1);
        ScanEventTable(list);
    }
    if (::write(2, "TICKS-END\n", 10) < 0) {
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("STORE_BENCH_TRACE_TICKS")) {
        return traceTicks(qEnvironmentVariableIntValue("STORE_BENCH_TRACE_TICKS"));
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
