/*
 * Checks how the schedule INI file becomes a visible list and the global EventTable, how event
 * numbers are allocated and deleted, and where the schedule file lives. Most tests write a file
 * with writeSchedule, run FillListWithEvents, then compare the list rows, the table entries and
 * the error numbers gathered in trap.errors. Passing true reloads and sizes the table to the
 * events found, while false refreshes entries that an earlier reload must already have created.
 * List rows count from 0 and table entries from 1, so after a reload row 0 belongs to entry 1. The
 * event number, stored as item data in the row and as EventID in the entry, ties the two together.
 */
#include "CaseName.h"
#include "CoreTestSupport.h"

#include "RuntimeError.h"
#include "Tick.h"

#include <QDir>

namespace {

using Loader = ScheduleFixture;

// Collects the event number behind each row, in row order. Comparing the whole list at once
// catches a wrong order, a duplicate or an extra row as well as a missing one.
QList<int> itemData(const MemoryEventList& list)
{
    QList<int> data;
    for (const auto& item : list.items) {
        data.append(item.data);
    }
    return data;
}

// Walks the table from 1 up to and including upperBound(), because its entries are one-based. For
// GapsFile the result is {2, 5}: entry 1 holds event 2 and entry 2 holds event 5.
QList<int> tableIDs()
{
    QList<int> ids;
    for (int i = 1; i <= EventTable.upperBound(); ++i) {
        ids.append(EventTable(i).EventID);
    }
    return ids;
}

// A schedule whose numbers have gaps: 1 and 4 do not appear at all, and 3 has a section but no
// line under EventList. Event 2 leaves out Frequency and CommandLine to exercise the defaults,
// while event 5 sets every key. Many tests below rely on the resulting pair of events 2 and 5.
const QByteArray GapsFile = "[Globals]\n"
                            "MaxEventID=5\n"
                            "[EventList]\n"
                            "Event2=Daily at 10:30 AM run /bin/two \n"
                            "Event5=Mondays at 9:00 PM run /bin/five -x\n"
                            "[Event2]\n"
                            "Program=/bin/two\n"
                            "StartTime=10:30 AM\n"
                            "StartDate=6/22/1997\n"
                            "LastRun=0\n"
                            "[Event3]\n"
                            "Program=/bin/three\n"
                            "Frequency=DAILY\n"
                            "StartTime=10:30 AM\n"
                            "[Event5]\n"
                            "Program=/bin/five\n"
                            "CommandLine=-x\n"
                            "Frequency=WEEKLY\n"
                            "StartTime=9:00 PM\n"
                            "StartDate=6/23/1997\n"
                            "LastRun=6/30/1997 9:00:02 PM\n";

TEST_F(Loader, ListsOnlyDescribedEventsInNumberOrder)
{
    writeSchedule(GapsFile);
    MemoryEventList list;
    FillListWithEvents(list, true);

    // Event 3 has keys but no description: not an event.
    EXPECT_EQ(itemData(list), (QList<int>{2, 5}));
    // The row text is the description from the EventList section, taken as written and not rebuilt
    // from the event's own keys.
    EXPECT_EQ(list.itemText(1), "Mondays at 9:00 PM run /bin/five -x");
    EXPECT_EQ(list.currentIndex(), 0);
    EXPECT_EQ(tableIDs(), (QList<int>{2, 5}));
    EXPECT_TRUE(trap.errors.isEmpty());

    const EventType& two = EventTable(1);
    EXPECT_EQ(two.Program, "/bin/two");
    EXPECT_EQ(two.CommandLine, "");
    EXPECT_EQ(two.Frequency, "DAILY") << "a missing Frequency loads as DAILY";
    EXPECT_EQ(two.StartTime, DateTime::fromTime(10, 30));
    EXPECT_EQ(two.StartDate, DateTime::fromParts(1997, 6, 22));
    // LastRun=0 is valid input that stands for an event that has not run yet, so it loads as a
    // zero date without an error.
    EXPECT_TRUE(two.LastRun.isZero());

    const EventType& five = EventTable(2);
    EXPECT_EQ(five.CommandLine, "-x");
    EXPECT_EQ(five.Frequency, "WEEKLY");
    EXPECT_EQ(five.StartTime, DateTime::fromTime(21, 0));
    EXPECT_EQ(five.LastRun, DateTime::fromParts(1997, 6, 30, 21, 0, 2));
}

TEST_F(Loader, MissingStartDateIsTodayAndMissingFileIsEmpty)
{
    // The clock is frozen because the default StartDate comes from the current time. The expected
    // value below keeps 5:06:07 as well as the day, so the default is the full moment of loading,
    // not midnight.
    FakeClock clock(DateTime::fromParts(2001, 3, 4, 5, 6, 7));
    MemoryEventList list;
    FillListWithEvents(list, true);
    EXPECT_EQ(list.count(), 0);
    EXPECT_FALSE(EventTable.isAllocated());
    EXPECT_FALSE(QFile::exists(Globals::ScheduleFile)) << "reading creates no file";

    writeSchedule("[Globals]\nMaxEventID=1\n[EventList]\nEvent1=x\n[Event1]\nStartTime=1:00 AM\n");
    FillListWithEvents(list, true);
    ASSERT_EQ(EventTable.upperBound(), 1);
    EXPECT_EQ(EventTable(1).StartDate, DateTime::fromParts(2001, 3, 4, 5, 6, 7));
}

// With MaxEventID=5 but no descriptions, the reload empties the list and leaves the table at {2,
// 5}. Code that uses both must therefore not take an empty list to mean an empty table.
TEST_F(Loader, ReloadThatFindsNothingKeepsTheOldTable)
{
    writeSchedule(GapsFile);
    MemoryEventList list;
    FillListWithEvents(list, true);
    writeSchedule("[Globals]\nMaxEventID=5\n");
    FillListWithEvents(list, true);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(tableIDs(), (QList<int>{2, 5}));
}

TEST_F(Loader, ReloadShrinksTheTableToTheEventsFound)
{
    writeSchedule(GapsFile);
    MemoryEventList list;
    FillListWithEvents(list, true);
    // Passing nullopt as the value removes the key. Without its description event 2 no longer
    // counts, although its section is still in the file, and event 5 moves from entry 2 to entry
    // 1. A table position is therefore not a lasting identity across reloads.
    WriteINI(Globals::ScheduleFile, "EventList", QStringLiteral("Event2"), std::nullopt);
    FillListWithEvents(list, true);
    EXPECT_EQ(tableIDs(), (QList<int>{5}));
    EXPECT_EQ(EventTable(1).Frequency, "WEEKLY");
}

TEST_F(Loader, RefreshWithoutReloadRewritesEntriesInPlace)
{
    writeSchedule(GapsFile);
    MemoryEventList list;
    FillListWithEvents(list, true);
    // The address is kept to prove that a refresh does not reallocate the table. Pointers and
    // references to entries stay usable across FillListWithEvents(list, false).
    EventType* firstEntry = &EventTable(1);
    // Selecting the second row first makes the later check for index 0 meaningful, since the
    // reload had already left the selection at 0.
    list.setCurrentIndex(1);

    WriteINI(Globals::ScheduleFile, "Event2", QStringLiteral("LastRun"), QStringLiteral("7/1/1997 10:30:00 AM"));
    WriteINI(Globals::ScheduleFile, "EventList", QStringLiteral("Event2"), QStringLiteral("changed"));
    FillListWithEvents(list, false);

    EXPECT_EQ(&EventTable(1), firstEntry) << "entries are rewritten where they stand";
    EXPECT_EQ(EventTable(1).LastRun, DateTime::fromParts(1997, 7, 1, 10, 30));
    EXPECT_EQ(list.itemText(0), "changed");
    EXPECT_EQ(list.currentIndex(), 0) << "the refresh selects the first item again";
    EXPECT_EQ(EventTable.upperBound(), 2);
}

// The reload sized the table for two events, and a refresh does not grow it. Events 2 and 5 fit
// entries 1 and 2, then event 6 needs entry 3 and error 9 follows. Its row has already been added
// by then, so the list shows three events against two entries.
TEST_F(Loader, RefreshMeetingMoreEventsThanTheTableFailsWithIndexError)
{
    writeSchedule(GapsFile);
    MemoryEventList list;
    FillListWithEvents(list, true);
    WriteINI(Globals::ScheduleFile, "Globals", QStringLiteral("MaxEventID"), QStringLiteral("6"));
    WriteINI(Globals::ScheduleFile, "EventList", QStringLiteral("Event6"), QStringLiteral("six"));
    WriteINI(Globals::ScheduleFile, "Event6", QStringLiteral("StartTime"), QStringLiteral("1:00 AM"));
    // Starting without a selection shows that this failure ends the refresh before the step that
    // selects the first row. A malformed key in one event is different: there the load carries on
    // and row 0 is selected.
    list.setCurrentIndex(-1);
    FillListWithEvents(list, false);

    EXPECT_EQ(trap.errors, (QList<int>{9}));
    EXPECT_EQ(itemData(list), (QList<int>{2, 5, 6}));
    EXPECT_EQ(list.currentIndex(), -1);
    EXPECT_EQ(EventTable.upperBound(), 2);
}

struct BadInputCase
{
    const char* name;
    QByteArray file;
    // The one error number the trap must hold after the load, however many events in the file are
    // malformed.
    int error;
    // Empty means the load failed on MaxEventID before any row was added, in which case the test
    // also expects no selection (-1).
    QList<int> listed; // items kept
};

class BadInput : public ScheduleFixture, public ::testing::WithParamInterface<BadInputCase>
{
};

// Event 2 is described here but has no section, so that each case can append its own faulty
// [Event2]. The text starts at [EventList], which lets a case put its [Globals] section in front.
const QByteArray TwoGoodEvents = "[EventList]\nEvent1=one\nEvent2=two\nEvent3=three\n"
                                 "[Event1]\nProgram=/bin/one\nStartTime=10:00 AM\nStartDate=1/1/2000\n"
                                 "[Event3]\nProgram=/bin/three\nStartTime=10:00 AM\nStartDate=1/1/2000\n";

// The event whose key fails stays in the list with a blank entry (never due); the events after it load as
// usual, and the first failure is reported once.
TEST_P(BadInput, ReportsTheFirstFailureAndGoesOnWithTheRest)
{
    // This is the start minute and start date of events 1 and 3, so both must be due if they
    // loaded properly. An entry left blank by a failure must not be due at that same minute.
    FakeClock clock(DateTime::fromParts(2000, 1, 1, 10, 0, 0));
    const BadInputCase& c = GetParam();
    writeSchedule(c.file);
    // Taken before the load so that the last check can show that reading, even with failures,
    // writes nothing back to the file.
    const QByteArray before = scheduleBytes();
    MemoryEventList list;
    FillListWithEvents(list, true);

    EXPECT_EQ(trap.errors, (QList<int>{c.error}));
    EXPECT_EQ(itemData(list), c.listed);
    EXPECT_EQ(list.currentIndex(), c.listed.isEmpty() ? -1 : 0);
    for (int i = 1; i <= EventTable.upperBound(); ++i) {
        const bool good = EventTable(i).EventID == 1 || EventTable(i).EventID == 3;
        EXPECT_EQ(IsEventDue(EventTable(i), CurrentMinute(), Now()), good) << "entry " << i;
    }
    EXPECT_EQ(scheduleBytes(), before);
}

// The MaxEventID cases differ in kind: "many" is no number and gives 13, while 40000 is a number
// above the 16-bit limit of 32767 and gives 6. A missing StartTime is an error, unlike a missing
// Frequency or StartDate, which have defaults. In the last case events 2 and 4 are both malformed,
// yet a single 13 is expected.
INSTANTIATE_TEST_SUITE_P(
    Files, BadInput,
    ::testing::Values(BadInputCase{"MaxEventID not a number", "[Globals]\nMaxEventID=many\n" + TwoGoodEvents, 13, {}},
                      BadInputCase{"MaxEventID beyond 16 bits", "[Globals]\nMaxEventID=40000\n" + TwoGoodEvents, 6, {}},
                      BadInputCase{"StartTime empty",
                                   "[Globals]\nMaxEventID=3\n" + TwoGoodEvents +
                                       "[Event2]\nProgram=/bin/two\nFrequency=DAILY\nStartDate=1/1/2000\n",
                                   13,
                                   {1, 2, 3}},
                      BadInputCase{"StartTime malformed",
                                   "[Globals]\nMaxEventID=3\n" + TwoGoodEvents +
                                       "[Event2]\nProgram=/bin/two\nStartTime=10:75 AM\nStartDate=1/1/2000\n",
                                   13,
                                   {1, 2, 3}},
                      BadInputCase{"StartDate malformed",
                                   "[Globals]\nMaxEventID=3\n" + TwoGoodEvents +
                                       "[Event2]\nProgram=/bin/two\nStartTime=10:00 AM\nStartDate=2/30/2000\n",
                                   13,
                                   {1, 2, 3}},
                      BadInputCase{
                          "LastRun malformed",
                          "[Globals]\nMaxEventID=3\n" + TwoGoodEvents +
                              "[Event2]\nProgram=/bin/two\nStartTime=10:00 AM\nStartDate=1/1/2000\nLastRun=never\n",
                          13,
                          {1, 2, 3}},
                      BadInputCase{"two malformed events, one report",
                                   "[Globals]\nMaxEventID=4\n[EventList]\nEvent1=one\nEvent2=two\nEvent3=three\n"
                                   "Event4=four\n[Event1]\nProgram=/bin/one\nStartTime=10:00 AM\nStartDate=1/1/2000\n"
                                   "[Event2]\nProgram=/bin/two\nStartTime=25:99\nStartDate=1/1/2000\n"
                                   "[Event3]\nProgram=/bin/three\nStartTime=10:00 AM\nStartDate=1/1/2000\n"
                                   "[Event4]\nStartTime=10:00 AM\nStartDate=2/30/2000\n",
                                   13,
                                   {1, 2, 3, 4}}),
    CaseName());

// A list that may hold additions back (the main window's does) gets them framed by beginAdding and
// endAdding, and the frame is closed before a failure reaches the trap, so the report window shows the
// partial list.
class FramedList : public MemoryEventList
{
public:
    // Keeps a reference to the trap, not a copy, so that endAdding sees the errors counted so far.
    // The trap must outlive the list.
    explicit FramedList(const RecordingTrap& trap) : trap_(trap) {}
    void clear() override
    {
        calls.append(QStringLiteral("clear"));
        MemoryEventList::clear();
    }
    void addItem(const QString& text, int itemData) override
    {
        calls.append(QStringLiteral("add %1").arg(itemData));
        MemoryEventList::addItem(text, itemData);
    }
    void beginAdding() override { calls.append(QStringLiteral("begin")); }
    // Records how many errors had been reported when the frame closed. "errors 0" followed by a 13
    // in the trap proves that the report came after endAdding.
    void endAdding() override { calls.append(QStringLiteral("end, errors %1").arg(trap_.errors.size())); }

    QStringList calls;

private:
    const RecordingTrap& trap_;
};

TEST_F(Loader, AdditionsAreFramedAndTheFrameClosesBeforeAFailureIsReported)
{
    // Event 2 is malformed in both files, but the good one gives it no description, so its bad
    // StartTime is never reported.
    const QByteArray events = "[Event1]\nProgram=/bin/one\nStartTime=10:00 AM\nStartDate=1/1/2000\n"
                              "[Event2]\nProgram=/bin/two\nStartTime=10:75 AM\nStartDate=1/1/2000\n"
                              "[Event3]\nProgram=/bin/three\nStartTime=10:00 AM\nStartDate=1/1/2000\n";
    const QByteArray good = "[Globals]\nMaxEventID=3\n[EventList]\nEvent1=one\nEvent3=three\n" + events;
    const QByteArray bad = "[Globals]\nMaxEventID=3\n[EventList]\nEvent1=one\nEvent2=two\nEvent3=three\n" + events;
    struct Case
    {
        const char* name;
        QByteArray file;
        QStringList calls;
    };
    // The good case has to come first: both share one trap, and the error left by the malformed
    // case would turn a later "errors 0" into "errors 1".
    const Case cases[] = {
        {"good", good, {"clear", "begin", "add 1", "add 3", "end, errors 0"}},
        {"StartTime malformed", bad, {"clear", "begin", "add 1", "add 2", "add 3", "end, errors 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeSchedule(c.file);
        FramedList list(trap);
        FillListWithEvents(list, true);
        EXPECT_EQ(list.calls, c.calls);
    }
    EXPECT_EQ(trap.errors, (QList<int>{13}));
}

TEST_F(Loader, FailedEntryOfARefreshKeepsNothingHalfUpdated)
{
    writeSchedule(GapsFile);
    MemoryEventList list;
    FillListWithEvents(list, true);
    // A copy, not a reference, since the refresh writes into the entry itself and a reference
    // would compare it with itself.
    const EventType before = EventTable(2);
    // The new Frequency is valid and only LastRun is bad. The entry must still say WEEKLY
    // afterwards, so an event's values may reach the table only once all its keys have been read
    // successfully.
    WriteINI(Globals::ScheduleFile, "Event5", QStringLiteral("Frequency"), QStringLiteral("DAILY"));
    WriteINI(Globals::ScheduleFile, "Event5", QStringLiteral("LastRun"), QStringLiteral("garbage"));
    FillListWithEvents(list, false);
    EXPECT_EQ(trap.errors, (QList<int>{13}));
    EXPECT_EQ(EventTable(2).Frequency, before.Frequency);
    EXPECT_EQ(EventTable(2).LastRun, before.LastRun);
}

// Event 1 fails on every pass, but the two refreshes stay silent and leave one 13 in the trap. A
// refresh that reported again would repeat the same message each time it ran.
TEST_F(Loader, RefreshDoesNotReportAgainWhatTheReloadReported)
{
    writeSchedule("[Globals]\nMaxEventID=2\n[EventList]\nEvent1=one\nEvent2=two\n"
                  "[Event1]\nStartTime=25:99\n[Event2]\nStartTime=10:00 AM\nStartDate=1/1/2000\n");
    MemoryEventList list;
    FillListWithEvents(list, true);
    FillListWithEvents(list, false);
    FillListWithEvents(list, false);
    EXPECT_EQ(trap.errors, (QList<int>{13}));
    FillListWithEvents(list, true);
    EXPECT_EQ(trap.errors, (QList<int>{13, 13})) << "a reload reports it again";
}

TEST_F(Loader, ProgramAndCommandLineAreReadWholePastTheReadLimit)
{
    const QString program = "/opt/" + QString(3000, QLatin1Char('p'));
    const QString commandLine =
        QString(3333, QLatin1Char('a')) + " " + QString(3333, QLatin1Char('b')) + " " + QString(3332, QLatin1Char('c'));
    writeSchedule("[Globals]\nMaxEventID=1\n[EventList]\nEvent1=one\n[Event1]\nStartTime=10:00 AM\n"
                  "StartDate=1/1/2000\n");
    WriteINI(Globals::ScheduleFile, "Event1", QStringLiteral("Program"), program);
    WriteINI(Globals::ScheduleFile, "Event1", QStringLiteral("CommandLine"), commandLine);
    MemoryEventList list;
    FillListWithEvents(list, true);
    ASSERT_EQ(EventTable.upperBound(), 1);
    EXPECT_EQ(EventTable(1).Program, program);
    EXPECT_EQ(EventTable(1).CommandLine, commandLine);
}

// No schedule is written here, so the trace entry must be pushed even when there is nothing to
// load.
TEST_F(Loader, TracesUnderTheScheduleModule)
{
    MemoryEventList list;
    FillListWithEvents(list, true);
    ASSERT_FALSE(trap.pushes.isEmpty());
    EXPECT_EQ(trap.pushes.first().module, "SCHEDU~1");
    EXPECT_EQ(trap.pushes.first().procedure, "SUB FILLLISTWITHEVENTS");
    EXPECT_EQ(trap.pushes.first().arguments, "(ThisList=<ListBox>)");
}

using EventNumbers = ScheduleFixture;

// With no file yet the first number is 1. Each number is stored before the call returns, so the
// next call continues from the file.
TEST_F(EventNumbers, AllocationWritesTheNewNumberAtOnce)
{
    EXPECT_EQ(AllocateEventID(), 1);
    EXPECT_EQ(key("Globals", "MaxEventID"), "1");
    EXPECT_EQ(AllocateEventID(), 2);
    EXPECT_EQ(key("Globals", "MaxEventID"), "2");
}

// Event numbers are 16-bit, so 32767 is the last one. The overflow must be raised before anything
// is written, which leaves the stored maximum as it was.
TEST_F(EventNumbers, AllocationPastTheLastNumberOverflows)
{
    writeSchedule("[Globals]\nMaxEventID=32767\n");
    try {
        AllocateEventID();
        ADD_FAILURE() << "allocated past 32767";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 6);
    }
    EXPECT_EQ(key("Globals", "MaxEventID"), "32767");
}

TEST_F(EventNumbers, DeletionRemovesTheEventAndLeavesAnInertEntry)
{
    writeSchedule(GapsFile);
    MemoryEventList list;
    FillListWithEvents(list, true);

    // The argument is a zero-based row, not an event number or a table position: row 1 is event 5,
    // held in entry 2.
    DeleteEvent(list, 1); // event 5

    EXPECT_EQ(key("Event5", "Program"), "<missing>");
    EXPECT_EQ(key("Event5", "StartTime"), "<missing>");
    EXPECT_EQ(key("EventList", "Event5"), "<missing>");
    EXPECT_EQ(key("EventList", "Event2"), "Daily at 10:30 AM run /bin/two");
    // The maximum stays at 5 although event 5 is gone, so the next allocation gives 6 and a
    // deleted number is not handed out again.
    EXPECT_EQ(key("Globals", "MaxEventID"), "5");
    EXPECT_EQ(itemData(list), (QList<int>{2}));

    // The entry stays in place so that the positions of the others do not shift. ONETIME with a
    // zero StartDate makes it inert.
    ASSERT_EQ(EventTable.upperBound(), 2) << "the table is not compacted";
    EXPECT_EQ(EventTable(2).Frequency, "ONETIME");
    EXPECT_TRUE(EventTable(2).StartDate.isZero());
    EXPECT_EQ(EventTable(1).Frequency, "DAILY");
}

TEST_F(EventNumbers, DeletingTheLastEventKeepsItsInertEntryThroughTheNextReload)
{
    writeSchedule(GapsFile);
    MemoryEventList list;
    FillListWithEvents(list, true);
    DeleteEvent(list, 0);
    // Row 0 again, because removing event 2 moved event 5 up to it. Its table entry is still
    // number 2, so after a deletion rows and entries no longer line up, and the event has to be
    // found by its number.
    DeleteEvent(list, 0);
    EXPECT_EQ(list.count(), 0);
    FillListWithEvents(list, true);
    EXPECT_EQ(key("Globals", "MaxEventID"), "5");
    ASSERT_EQ(EventTable.upperBound(), 2);
    // Inert entries at the start minute of the events they held: nothing runs.
    FakeClock clock(DateTime::fromParts(1997, 6, 30, 21, 0, 0));
    EXPECT_FALSE(IsEventDue(EventTable(1), CurrentMinute(), Now()));
    EXPECT_FALSE(IsEventDue(EventTable(2), CurrentMinute(), Now()));
}

// A row of -1 means no selection; both the list and the file must come through unchanged.
TEST_F(EventNumbers, DeletionWithNothingSelectedDoesNothing)
{
    writeSchedule(GapsFile);
    const QByteArray before = scheduleBytes();
    MemoryEventList list;
    FillListWithEvents(list, true);
    DeleteEvent(list, -1);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(scheduleBytes(), before);
}

using ScheduleFilePath = CoreTest;

// The extension is replaced, not appended: "chrono.bin" gives "chrono.ini", and a name without one
// simply gains ".ini".
TEST_F(ScheduleFilePath, BesideTheExecutableNamedAfterIt)
{
    QTemporaryDir dir;
    EXPECT_EQ(ScheduleFileFor(dir.filePath("zvcron")), dir.filePath("zvcron.ini"));
    EXPECT_EQ(ScheduleFileFor(dir.filePath("chrono.bin")), dir.filePath("chrono.ini"));
}

TEST_F(ScheduleFilePath, UnwritableFolderFallsBackToTheUserConfigFolder)
{
    QTemporaryDir config;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    // Nothing can be created in /proc, whoever runs the test.
    const QString path = ScheduleFileFor(QStringLiteral("/proc/zvcron"));
    // The variable belongs to the whole process, so it is put back before the result is checked,
    // and later tests do not see the temporary folder.
    qputenv("XDG_CONFIG_HOME", saved);
    EXPECT_EQ(path, config.filePath("zvcron.ini"));
}

} // namespace
