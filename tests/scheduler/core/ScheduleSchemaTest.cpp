/*
 * Saves event records to a schedule file and loads them back, to pin down which keys are written,
 * in what order, and that texts return unchanged. A record's thirteen keys fall into three parts,
 * and one SaveEventRecord or LoadEventRecord call handles one part, so a whole record takes three
 * calls. A load is given a record of defaults and returns it with the keys it found filled in. The
 * profile cache is cleared between saving and loading, so that the values come from the file.
 */
#include "ScheduleSchema.h"
#include "CaseName.h"
#include "CoreTestSupport.h"
#include "Profile.h"
#include "ScheduleFile.h"

#include <gtest/gtest.h>

namespace {

// Every field set, so a key the schema forgot to read or write shows as a default.
EventRecord defaultsRecord()
{
    const QString d = QStringLiteral("<default>");
    return EventRecord{d, d, d, d, d, d, d, d, d, d, d, d, d};
}

EventRecord plainRecord()
{
    // The values follow the field order, not the file order: the frequency and start fields are
    // last here but first in the file.
    return EventRecord{QStringLiteral("/opt/zentrova/zv.exe"),
                       QStringLiteral("START(a.MIS,b.MIS) /CLOSE"),
                       QStringLiteral("6/30/1997 9:00:02 PM"),
                       QStringLiteral("a.MIS,b.MIS"),
                       QStringLiteral("1"),
                       QStringLiteral("0"),
                       QStringLiteral("1"),
                       QStringLiteral("1"),
                       QStringLiteral("3"),
                       QStringLiteral("60"),
                       QStringLiteral("WEEKLY"),
                       QStringLiteral("10:30 AM"),
                       QStringLiteral("6/22/1997")};
}

// The order matters to WritesTheKnownLayout: in a new section the keys stand in the order they
// were saved, Time first.
const EventKeys AllParts[] = {EventKeys::Time, EventKeys::Run, EventKeys::Options};

struct RoundTripCase
{
    const char* name;
    EventRecord record;
};

// Changes a copy of the plain record, so a case differs from it only in the fields it sets. The
// change is a plain function pointer, so the lambdas passed in cannot capture.
RoundTripCase with(const char* name, void (*change)(EventRecord&))
{
    EventRecord record = plainRecord();
    change(record);
    return {name, record};
}

class ScheduleSchema : public ScheduleFixture
{
protected:
    EventRecord saveAndLoad(const EventRecord& record, int eventID = 7)
    {
        for (const EventKeys part : AllParts) {
            // EXPECT, since ASSERT returns without a value and cannot be used in a function that
            // returns a record.
            EXPECT_TRUE(SaveEventRecord(file, eventID, part, record));
        }
        // Without this the load could be answered from memory and hide a value that never reached
        // the file.
        clearProfileCache();
        EventRecord loaded = defaultsRecord();
        for (const EventKeys part : AllParts) {
            // Each load takes the result so far as its defaults, so the fields of parts already
            // read carry over. A key that is never read keeps its default marker and fails the
            // comparison.
            loaded = LoadEventRecord(file, eventID, part, loaded);
        }
        return loaded;
    }

    const QString& file = Globals::ScheduleFile;
};

class EventRecordRoundTrip : public ScheduleSchema, public ::testing::WithParamInterface<RoundTripCase>
{
};

TEST_P(EventRecordRoundTrip, LoadsWhatWasSaved)
{
    EXPECT_EQ(saveAndLoad(GetParam().record), GetParam().record);
}

INSTANTIATE_TEST_SUITE_P(Records, EventRecordRoundTrip,
                         ::testing::Values(RoundTripCase{"plain", plainRecord()},
                                           // A key present but empty reads empty, not as the default.
                                           RoundTripCase{"all empty", EventRecord{}},
                                           with("profile punctuation",
                                                [](EventRecord& r) {
                                                    // Only the first = separates key from value, and ;
                                                    // starts no comment inside a value: the line
                                                    // Program=/tmp/a=b;c must read back as /tmp/a=b;c.
                                                    r.Program = QStringLiteral("/tmp/a=b;c");
                                                    r.CommandLine =
                                                        QStringLiteral("[Event1] x=1 ; not a comment # nor this");
                                                    r.MissionList = QStringLiteral("[a].MIS,=b.MIS");
                                                }),
                                           with("inner blanks and quotes",
                                                [](EventRecord& r) {
                                                    // Windows profile reading strips a pair of quotes
                                                    // round a whole value; here they have to survive.
                                                    r.Program = QStringLiteral("\"/opt/Zentrova Tools/zv.exe\"");
                                                    r.CommandLine = QStringLiteral("START(a.MIS)  /CLOSE   'x'");
                                                    r.RetryTimes = QStringLiteral("1 2");
                                                }),
                                           with("not ASCII",
                                                [](EventRecord& r) {
                                                    r.Program = QStringLiteral("/home/jürgen/Zeitplan/zv");
                                                    // The second name has no place in Latin-1, so a file
                                                    // in an 8-bit Western encoding would lose it.
                                                    r.MissionList = QStringLiteral("Überflug.MIS,夜.MIS");
                                                }),
                                           with("texts no reader would accept",
                                                [](EventRecord& r) {
                                                    // This layer stores texts and judges none: parsing
                                                    // here would lose a date such as 2/30/1998, which
                                                    // does not exist.
                                                    r.Close = QStringLiteral("2");
                                                    r.Override = QStringLiteral("yes");
                                                    r.RetryWait = QStringLiteral("-5");
                                                    r.Frequency = QStringLiteral("weekly");
                                                    r.StartTime = QStringLiteral("25:00");
                                                    r.StartDate = QStringLiteral("2/30/1998");
                                                    r.LastRun = QStringLiteral("0");
                                                }),
                                           with("command line of the longest length read back",
                                                [](EventRecord& r) { r.CommandLine = QString(2045, u'x'); })),
                         CaseName());

TEST_F(ScheduleSchema, MissingKeysTakeTheDefaults)
{
    // Nothing was saved for event 3 here. Fields outside the requested part must come back
    // unchanged as well, since the whole record is compared.
    const EventRecord defaults = defaultsRecord();
    for (const EventKeys part : AllParts) {
        EXPECT_EQ(LoadEventRecord(file, 3, part, defaults), defaults);
    }
}

// Each part saves and loads its own keys only: the time dialog never writes Program, the editor never
// writes the frequency.
TEST_F(ScheduleSchema, EachPartTouchesOnlyItsOwnKeys)
{
    const struct
    {
        EventKeys part;
        const char* ownKey;
        const char* otherKey;
    } parts[] = {{EventKeys::Run, "LastRun", "MissionList"},
                 {EventKeys::Options, "RetryWait", "Frequency"},
                 {EventKeys::Time, "StartDate", "Program"}};
    int eventID = 1;
    for (const auto& p : parts) {
        // The parts go to events 2, 3 and 4, each a section of its own, so keys from an earlier
        // round cannot be mistaken for this one's.
        ++eventID;
        ASSERT_TRUE(SaveEventRecord(file, eventID, p.part, plainRecord()));
        clearProfileCache();
        const QString section = EventSection(eventID);
        // Looks the key up by its literal name, without LoadEventRecord, so a name misspelled
        // alike in saving and loading still shows.
        EXPECT_NE(schedulefile::key(file, section, QLatin1String(p.ownKey)), "<missing>") << p.ownKey;
        EXPECT_EQ(schedulefile::key(file, section, QLatin1String(p.otherKey)), "<missing>") << p.otherKey;
        for (const EventKeys other : AllParts) {
            if (other != p.part) {
                // Defaults in every field show two things: the save wrote no key of the other
                // part, and the load picked up none of the saved part.
                EXPECT_EQ(LoadEventRecord(file, eventID, other, defaultsRecord()), defaultsRecord());
            }
        }
    }
}

// The layout other programs and older copies read: section and key names, in the order always written.
TEST_F(ScheduleSchema, WritesTheKnownLayout)
{
    for (const EventKeys part : AllParts) {
        ASSERT_TRUE(SaveEventRecord(file, 12, part, plainRecord()));
    }
    // Line ends are evened out first, so either kind passes.
    EXPECT_EQ(schedulefile::read(file).replace("\r\n", "\n"), "[Event12]\n"
                                                              "Frequency=WEEKLY\n"
                                                              "StartTime=10:30 AM\n"
                                                              "StartDate=6/22/1997\n"
                                                              "Program=/opt/zentrova/zv.exe\n"
                                                              "CommandLine=START(a.MIS,b.MIS) /CLOSE\n"
                                                              "LastRun=6/30/1997 9:00:02 PM\n"
                                                              "MissionList=a.MIS,b.MIS\n"
                                                              "Close=1\n"
                                                              "Minimized=0\n"
                                                              "Hangup=1\n"
                                                              "Override=1\n"
                                                              "RetryTimes=3\n"
                                                              "RetryWait=60\n");
}

TEST_F(ScheduleSchema, ReportsARefusedSave)
{
    // A path under a regular file cannot be written, whoever runs the test.
    schedulefile::write(dir.filePath(QStringLiteral("plain")), "x");
    const QString unwritable = dir.filePath(QStringLiteral("plain/zvcron.ini"));
    // Each part is a save of its own, so each has to report the failure itself.
    for (const EventKeys part : AllParts) {
        EXPECT_FALSE(SaveEventRecord(unwritable, 1, part, plainRecord()));
    }
}

} // namespace
