// The profile layer against a schedule file of 32,767 events (14 keys each, as the event editor and the
// launch write them; about 12 MB), side by side with Qt's own INI reading and a plain file write.
//
// Loader/ReadINI:        the loader's reads from a cold start (the file not parsed yet): MaxEventID, then
//                        for every event its description and its six keys, in increasing event number.
// Loader/QSettingsParse: one parse of the same file by QSettings(IniFormat) (one value read forces it).
// Loader/QSettingsValues: for scale, the loader's reads made through QSettings instead.
// Write/WriteINI:        one WriteINI of one key (the last run of an event in the middle), the file already
//                        parsed, as it is after the loader has run.
// Write/WriteINIcold:    the same with nothing parsed yet (read, parse and write).
// Write/WriteRename:     the same bytes written once into a temporary file, flushed, renamed over the file.
// Write/WriteRenameNoSync: as above without the flush to disk.
//
// Run one benchmark per process (--benchmark_filter=Loader_ReadINI --benchmark_min_time=0.001, then the same
// for Loader_QSettingsParse) to see the first load of a program that has just started; in one run with
// several iterations each side reuses memory its earlier iterations already touched.
//
// The file lives in the folder named by PROFILE_BENCH_DIR (default: the current folder), so that the
// flush meets a real disk rather than a memory file system.

#include "Profile.h"
#include "ScheduleSchema.h"

#include "BenchSchedule.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using bench::kEvents;
using bench::touch;

const QByteArray& schedule()
{
    static const QByteArray bytes = bench::scheduleBytes();
    return bytes;
}

QString scheduleFile()
{
    return bench::scheduleFile("PROFILE_BENCH_DIR");
}

void Loader_ReadINI(benchmark::State& state)
{
    const QString file = scheduleFile();
    const QString globals = QStringLiteral("Globals");
    const QString eventList = QStringLiteral("EventList");
    const QString keys[] = {QStringLiteral("Program"),   QStringLiteral("CommandLine"), QStringLiteral("Frequency"),
                            QStringLiteral("StartTime"), QStringLiteral("StartDate"),   QStringLiteral("LastRun")};
    const QString defaults[] = {
        QString(),          QString(), QStringLiteral("DAILY"), QString(), QStringLiteral("12/16/2026 2:50:00 AM"),
        QStringLiteral("0")};
    long long reads = 0;
    for (auto _ : state) {
        state.PauseTiming();
        touch(file);
        state.ResumeTiming();
        const int last = ReadINI(file, globals, QStringLiteral("MaxEventID"), QStringLiteral("0")).toInt();
        qsizetype total = 0;
        for (int n = 1; n <= last; ++n) {
            const QString name = EventSection(n);
            const QString description = ReadINI(file, eventList, name, QString());
            if (description.isEmpty()) {
                continue;
            }
            total += description.size();
            for (int k = 0; k < 6; ++k) {
                total += ReadINI(file, name, keys[k], defaults[k]).size();
            }
            reads += 7;
        }
        if (last != kEvents || total == 0) {
            state.SkipWithError("the loader did not find every event");
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["reads"] = benchmark::Counter(static_cast<double>(reads) / state.iterations());
    state.counters["MB"] = static_cast<double>(schedule().size()) / (1024 * 1024);
}
BENCHMARK(Loader_ReadINI)->Unit(benchmark::kMillisecond)->UseRealTime();

void Loader_QSettingsParse(benchmark::State& state)
{
    bench::parseWithQSettings(state, scheduleFile());
}
BENCHMARK(Loader_QSettingsParse)->Unit(benchmark::kMillisecond)->UseRealTime();

// For scale: the loader's reads through QSettings itself (its parse leaves each section's keys to the
// first value asked of it).
void Loader_QSettingsValues(benchmark::State& state)
{
    const QString file = scheduleFile();
    const QString keys[] = {QStringLiteral("Program"),   QStringLiteral("CommandLine"), QStringLiteral("Frequency"),
                            QStringLiteral("StartTime"), QStringLiteral("StartDate"),   QStringLiteral("LastRun")};
    for (auto _ : state) {
        state.PauseTiming();
        touch(file);
        state.ResumeTiming();
        QSettings settings(file, QSettings::IniFormat);
        const int last = settings.value(QStringLiteral("Globals/MaxEventID")).toInt();
        qsizetype total = 0;
        for (int n = 1; n <= last; ++n) {
            const QString name = EventSection(n);
            total += settings.value(QStringLiteral("EventList/") + name).toString().size();
            for (const QString& key : keys) {
                total += settings.value(name + QLatin1Char('/') + key).toString().size();
            }
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(Loader_QSettingsValues)->Unit(benchmark::kMillisecond)->UseRealTime();

void Write_WriteINI(benchmark::State& state)
{
    const QString file = scheduleFile();
    const QString section = QStringLiteral("Event16384");
    const QString key = QStringLiteral("LastRun");
    ReadINI(file, section, key, QString());
    int round = 0;
    for (auto _ : state) {
        WriteINI(file, section, key,
                 QStringLiteral("12/16/2026 2:%1:00 AM").arg(++round % 60, 2, 10, QLatin1Char('0')));
    }
}
BENCHMARK(Write_WriteINI)->Unit(benchmark::kMillisecond)->UseRealTime();

void Write_WriteINIcold(benchmark::State& state)
{
    const QString file = scheduleFile();
    const QString section = QStringLiteral("Event16384");
    const QString key = QStringLiteral("LastRun");
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clearProfileCache();
        state.ResumeTiming();
        WriteINI(file, section, key,
                 QStringLiteral("12/16/2026 3:%1:00 AM").arg(++round % 60, 2, 10, QLatin1Char('0')));
    }
}
BENCHMARK(Write_WriteINIcold)->Unit(benchmark::kMillisecond)->UseRealTime();

// The plain way of putting the same bytes on disk: write a temporary file, then rename it into place.
void writeAndRename(const QString& path, const QByteArray& bytes, bool sync)
{
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = target + ".new";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) != bytes.size() ||
        (sync && ::fsync(fd) != 0) || ::close(fd) != 0 || ::rename(temporary.constData(), target.constData()) != 0) {
        qFatal("write and rename failed");
    }
}

void Write_WriteRename(benchmark::State& state)
{
    const QString file = scheduleFile();
    QByteArray bytes = schedule();
    for (auto _ : state) {
        writeAndRename(file, bytes, true);
    }
}
BENCHMARK(Write_WriteRename)->Unit(benchmark::kMillisecond)->UseRealTime();

void Write_WriteRenameNoSync(benchmark::State& state)
{
    const QString file = scheduleFile();
    for (auto _ : state) {
        writeAndRename(file, schedule(), false);
    }
}
BENCHMARK(Write_WriteRenameNoSync)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
