/*
 * Drives the time dialog through its own widgets and checks what it shows, which prompts it raises
 * and what ends up in the schedule file. Tests of the whole dialog install a script or a whenModal
 * callback first and then call Init() with an event number, because Init() comes back only once
 * the dialog has closed. The callback acts as the user, and the test afterwards reads the event's
 * section back with stored() or compares the file's bytes. Two tests skip Init() and call
 * ValidateForm() directly on a shown dialog, so they must fill in the fields themselves.
 */
#include "EditorTestSupport.h"

#include "FakeClock.h"
#include "frmScheduleTime.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using ScriptedTimeDialog = ScriptedDialog<frmScheduleTime>;

class ScheduleTime : public ScheduleFixture
{
protected:
    // An afternoon hour below ten with non-zero seconds tells the formats apart: the same moment
    // is 03:07 PM in the time field and 3:07:42 PM in the window title.
    FakeClock clock{DateTime::fromParts(2026, 12, 16, 15, 7, 42)};
};

TEST_F(ScheduleTime, NewEventOpensDailyAtTheCurrentTimeAndOkStoresIt)
{
    ScriptedTimeDialog dialog;
    dialog.script = [](ScriptedTimeDialog& d) {
        EXPECT_TRUE(d.DailyRadio->isChecked());
        EXPECT_EQ(d.TimeText->text(), QStringLiteral("03:07 PM"));
        EXPECT_EQ(d.MonthText->text(), QStringLiteral("12"));
        EXPECT_EQ(d.DayText->text(), QStringLiteral("16"));
        EXPECT_EQ(d.YearText->text(), QStringLiteral("2026"));
        d.OKButton->click();
    };
    // Nothing was stored for event 5, so the script sees defaults: Daily, and a date and time
    // taken from the fake clock.
    dialog.Init(5);
    EXPECT_EQ(dialog.titleWhenShown, QStringLiteral("Schedule Time - 12/16/2026 3:07:42 PM"));
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(stored("Event5", "Frequency"), QStringLiteral("DAILY"));
    EXPECT_EQ(stored("Event5", "StartTime"), QStringLiteral("03:07 PM"));
    EXPECT_EQ(stored("Event5", "StartDate"), QStringLiteral("12/16/2026"));
    // The trap also records the order of the file writes. The size is asserted first because the
    // checks below index into the list.
    const QStringList writes = trap.writes();
    ASSERT_EQ(writes.size(), 3);
    EXPECT_TRUE(writes[0].contains(QLatin1String("Entry=Frequency,")));
    EXPECT_TRUE(writes[1].contains(QLatin1String("Entry=StartTime,")));
    EXPECT_TRUE(writes[2].contains(QLatin1String("Entry=StartDate,")));
    // The whole call list is compared, so an extra or repeated call fails too. Validation has to
    // come before saving.
    EXPECT_EQ(trap.callsOf(QStringLiteral("frmScheduleTime")),
              QStringList({"SUB INIT|(ThisEventIndex=5)", "SUB READFORMDATA|()", "SUB OKBUTTON_CLICK|()",
                           "FUNCTION VALIDATEFORM|()", "SUB SAVEFORMDATA|()"}));
}

TEST_F(ScheduleTime, StoredValuesAreShownAndFrequencyIsComparedExactly)
{
    struct Case
    {
        const char* stored;
        // A pointer to member lets the table name a radio button before any dialog exists; it is
        // applied to the open dialog with d.*c.radio.
        QRadioButton* frmScheduleTime::*radio;
        const char* savedAs;
    };
    // Only the exact upper-case words select their button. Both "weekly" and an empty value fall
    // back to Daily, and OK then saves DAILY over them.
    const Case cases[] = {
        {"WEEKLY", &frmScheduleTime::WeeklyRadio, "WEEKLY"},    {"MONTHLY", &frmScheduleTime::MonthlyRadio, "MONTHLY"},
        {"ONETIME", &frmScheduleTime::OneTimeRadio, "ONETIME"}, {"DAILY", &frmScheduleTime::DailyRadio, "DAILY"},
        {"weekly", &frmScheduleTime::DailyRadio, "DAILY"},      {"", &frmScheduleTime::DailyRadio, "DAILY"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each row gets an event number of its own, 1 to 6, so a value saved by one row cannot be
        // read by the next.
        ++n;
        store(EventSection(n), QStringLiteral("Frequency"), QString::fromLatin1(c.stored));
        store(EventSection(n), QStringLiteral("StartTime"), QStringLiteral("10:30 AM"));
        // The two-digit year is widened on reading: 97 is shown as 1997, and OK writes the long
        // form back.
        store(EventSection(n), QStringLiteral("StartDate"), QStringLiteral("6/22/97"));
        ScriptedTimeDialog dialog;
        dialog.script = [&](ScriptedTimeDialog& d) {
            EXPECT_TRUE((d.*c.radio)->isChecked());
            EXPECT_EQ(d.TimeText->text(), QStringLiteral("10:30 AM"));
            EXPECT_EQ(d.MonthText->text() + u'/' + d.DayText->text() + u'/' + d.YearText->text(),
                      QStringLiteral("6/22/1997"));
            d.OKButton->click();
        };
        dialog.Init(n);
        EXPECT_EQ(stored(EventSection(n), "Frequency"), QString::fromLatin1(c.savedAs));
        EXPECT_EQ(stored(EventSection(n), "StartDate"), QStringLiteral("6/22/1997"));
    }
}

// One row of input for ValidateForm() with its expected outcome. A row with an empty message must
// pass without a prompt; any other row must raise exactly one.
struct ValidateCase
{
    const char* name;
    QString time;
    QString month;
    QString day;
    QString year;
    QString message; // empty: valid
    // The field that must have the focus after the prompt. It is null on valid rows and is
    // dereferenced only when a message is expected.
    QLineEdit* frmScheduleTime::*focus;
    // Validation writes the trimmed and widened year back into the field, even when the date check
    // then fails, so this is compared on every row.
    QString yearAfter;
};

TEST_F(ScheduleTime, ValidateFormStopsAtTheFirstProblem)
{
    // The dialog puts the date it tried in front of this text, built after the year was widened:
    // month 6, day 22 and year ab give "6/22/20ab is not a valid date."
    const QString badDate = QStringLiteral(" is not a valid date. Please correct and try again.");
    const QString yearMessage =
        QStringLiteral("The year must be either 2 or 4 characters. Please correct and try again.");
    // The rows pin down the order of the checks: time, then year length, then the date as a whole.
    // So 25:00 with year 197 reports only the time, and 197 stays as typed. Spaces are removed
    // before the year is measured, which makes " 98 " two characters and three spaces none. The
    // century turns between 50, which becomes 2050, and 51, which becomes 1951. A bad date sends
    // the focus to the month even when the day is at fault, as with 2/30/1998.
    const ValidateCase cases[] = {
        {"the dialog's own forms", "03:07 PM", "12", "16", "2026", "", nullptr, "2026"},
        {"time typed in lower case", "3:15 pm", "1", "2", "2027", "", nullptr, "2027"},
        {"24-hour time", "14:05", "1", "2", "2027", "", nullptr, "2027"},
        {"empty time", "", "1", "2", "2027", "You must enter a valid time. Please correct and try again.",
         &frmScheduleTime::TimeText, "2027"},
        {"hour 25", "25:00", "1", "2", "2027", "25:00 is not a valid time. Please correct and try again.",
         &frmScheduleTime::TimeText, "2027"},
        {"not a time at all", "soon", "1", "2", "2027", "soon is not a valid time. Please correct and try again.",
         &frmScheduleTime::TimeText, "2027"},
        {"zero is no time", "0", "1", "2", "2027", "0 is not a valid time. Please correct and try again.",
         &frmScheduleTime::TimeText, "2027"},
        {"time with a date part", "12/15/97 3:00 PM", "1", "2", "2027",
         "12/15/97 3:00 PM is not a valid time.  It must not contain any date parts, just the time. Please correct "
         "and try again.",
         &frmScheduleTime::TimeText, "2027"},
        {"a bare date as the time", "12/15/97", "1", "2", "2027",
         "12/15/97 is not a valid time.  It must not contain any date parts, just the time. Please correct and try "
         "again.",
         &frmScheduleTime::TimeText, "2027"},
        {"97 becomes 1997", "10:30 AM", "6", "22", "97", "", nullptr, "1997"},
        {"51 becomes 1951", "10:30 AM", "6", "22", "51", "", nullptr, "1951"},
        {"50 becomes 2050", "10:30 AM", "6", "22", "50", "", nullptr, "2050"},
        {"00 becomes 2000", "10:30 AM", "6", "22", "00", "", nullptr, "2000"},
        {"spaces around the year are removed", "10:30 AM", "6", "22", " 98 ", "", nullptr, "1998"},
        {"three characters", "10:30 AM", "6", "22", "197", yearMessage, &frmScheduleTime::YearText, "197"},
        {"empty year", "10:30 AM", "6", "22", "", yearMessage, &frmScheduleTime::YearText, ""},
        {"only spaces as the year", "10:30 AM", "6", "22", "   ", yearMessage, &frmScheduleTime::YearText, ""},
        {"five characters", "10:30 AM", "6", "22", "19970", yearMessage, &frmScheduleTime::YearText, "19970"},
        {"two letters widen and then fail as a date", "10:30 AM", "6", "22", "ab", "6/22/20ab" + badDate,
         &frmScheduleTime::MonthText, "20ab"},
        {"30 February", "10:30 AM", "2", "30", "1998", "2/30/1998" + badDate, &frmScheduleTime::MonthText, "1998"},
        {"29 February of a leap year", "10:30 AM", "2", "29", "2000", "", nullptr, "2000"},
        {"29 February 1900", "10:30 AM", "2", "29", "1900", "2/29/1900" + badDate, &frmScheduleTime::MonthText, "1900"},
        {"month 13 after widening the year", "10:30 AM", "13", "13", "98", "13/13/1998" + badDate,
         &frmScheduleTime::MonthText, "1998"},
        {"empty month", "10:30 AM", "", "1", "1998", "/1/1998" + badDate, &frmScheduleTime::MonthText, "1998"},
        {"a bad time wins over a bad year", "25:00", "6", "22", "197",
         "25:00 is not a valid time. Please correct and try again.", &frmScheduleTime::TimeText, "197"},
    };
    for (const ValidateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The prompt list grows across rows, and a failing row expects a size of exactly one.
        prompts.shown.clear();
        frmScheduleTime dialog;
        dialog.show();
        // Init() has not run, so no frequency is selected yet. Without this, the valid rows would
        // be refused for the missing frequency.
        dialog.DailyRadio->setChecked(true);
        dialog.TimeText->setText(c.time);
        dialog.MonthText->setText(c.month);
        dialog.DayText->setText(c.day);
        dialog.YearText->setText(c.year);
        // The focus is parked on OK so that finding it in a text field later proves that
        // ValidateForm() moved it.
        dialog.OKButton->setFocus();
        const bool valid = dialog.ValidateForm();
        EXPECT_EQ(valid, c.message.isEmpty());
        if (c.message.isEmpty()) {
            EXPECT_TRUE(prompts.shown.isEmpty());
        } else {
            // A failed assertion here leaves the whole test, not just this row, which keeps the
            // indexing below in range.
            ASSERT_EQ(prompts.shown.size(), 1);
            EXPECT_EQ(prompts.shown[0].text, c.message);
            EXPECT_EQ(prompts.shown[0].title, QStringLiteral("Invalid Date"));
            EXPECT_EQ(prompts.shown[0].icon, MsgIcon::Information);
            EXPECT_EQ(prompts.shown[0].buttons, MsgButtons::Ok);
            EXPECT_EQ(dialog.focusWidget(), dialog.*c.focus);
        }
        EXPECT_EQ(dialog.YearText->text(), c.yearAfter);
        // Unlike the year, the time is left exactly as typed, whether or not it was accepted.
        EXPECT_EQ(dialog.TimeText->text(), c.time);
    }
}

TEST_F(ScheduleTime, NoFrequencySelected)
{
    // Without Init() no radio button is checked, while the time and year below would pass. The
    // prompt must therefore be about the frequency, and the focus goes to the time field, not to a
    // radio button.
    frmScheduleTime dialog;
    dialog.show();
    dialog.TimeText->setText(QStringLiteral("10:30 AM"));
    dialog.YearText->setText(QStringLiteral("2027"));
    dialog.OKButton->setFocus();
    EXPECT_FALSE(dialog.ValidateForm());
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("You must select a Frequency. Please correct and try again."));
    EXPECT_EQ(dialog.focusWidget(), dialog.TimeText);
}

TEST_F(ScheduleTime, TimeIsStoredAsTypedAndAFailedOkKeepsTheDialogOpen)
{
    ScriptedTimeDialog dialog;
    dialog.script = [](ScriptedTimeDialog& d) {
        d.OneTimeRadio->click();
        d.TimeText->setText(QStringLiteral("3:15 pm"));
        d.MonthText->setText(QStringLiteral("2"));
        d.DayText->setText(QStringLiteral("30"));
        d.YearText->setText(QStringLiteral("98"));
        d.OKButton->click();
        // Rejected is also QDialog's result before anything has been accepted, so the visibility
        // check is what shows that the dialog is still open.
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_TRUE(d.isVisible());
        // The widened year stays although the date then failed.
        EXPECT_EQ(d.YearText->text(), QStringLiteral("1998"));
        d.DayText->setText(QStringLiteral("28"));
        d.OKButton->click();
    };
    dialog.Init(2);
    // Only the first OK, with 2/30, raised a prompt; the second, with 2/28, closed the dialog and
    // saved.
    EXPECT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(stored("Event2", "Frequency"), QStringLiteral("ONETIME"));
    EXPECT_EQ(stored("Event2", "StartTime"), QStringLiteral("3:15 pm"));
    EXPECT_EQ(stored("Event2", "StartDate"), QStringLiteral("2/28/1998"));
}

TEST_F(ScheduleTime, EveryWayOutButOkWritesNothing)
{
    // The stored value differs from the Weekly button clicked below, so saving by mistake would
    // change the file.
    store(QStringLiteral("Event1"), QStringLiteral("Frequency"), QStringLiteral("MONTHLY"));
    const QByteArray before = scheduleBytes();
    for (const Dismissal how : AllDismissals) {
        SCOPED_TRACE(dismissalName(how));
        // Calls from the previous round must go, or an earlier Cancel click would still be in the
        // list when the close box is checked.
        trap.pushes.clear();
        frmScheduleTime dialog;
        whenModal<frmScheduleTime>([how](frmScheduleTime& d) {
            d.WeeklyRadio->click();
            dismiss(d, d.CancelButton, how);
        });
        dialog.Init(1);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        // Comparing all bytes of the file also catches a key added to another section.
        EXPECT_EQ(scheduleBytes(), before);
        // Esc is the Cancel button's key, and a focused Cancel takes Enter.
        EXPECT_EQ(trap.callsOf(QStringLiteral("frmScheduleTime")).contains(QStringLiteral("SUB CANCELBUTTON_CLICK|()")),
                  how != Dismissal::CloseBox);
    }
}

TEST_F(ScheduleTime, EnterInAFieldPressesOk)
{
    store(QStringLiteral("Event1"), QStringLiteral("StartDate"), QStringLiteral("6/22/1997"));
    frmScheduleTime dialog;
    whenModal<frmScheduleTime>([](frmScheduleTime& d) {
        // In Qt a widget gets keyboard focus only in the active window, so this comes before
        // setFocus().
        activate(d);
        d.TimeText->setFocus();
        // With everything selected, the typed time replaces the field's content instead of being
        // inserted into it.
        d.TimeText->selectAll();
        QTest::keyClicks(d.TimeText, QStringLiteral("7:45 AM"));
        pressKey(d, Qt::Key_Return);
        // If Enter did not close the dialog, Init() would never return; rejecting it turns a hang
        // into a failure.
        if (d.isVisible()) {
            ADD_FAILURE() << "Enter left the dialog open";
            d.reject();
        }
    });
    dialog.Init(1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(stored("Event1", "StartTime"), QStringLiteral("7:45 AM"));
    EXPECT_EQ(stored("Event1", "StartDate"), QStringLiteral("6/22/1997"));
}

TEST_F(ScheduleTime, AStoredDateThatDoesNotConvertGoesToTheErrorTrap)
{
    store(QStringLiteral("Event1"), QStringLiteral("StartDate"), QStringLiteral("someday"));
    const QByteArray before = scheduleBytes();
    ScriptedTimeDialog dialog;
    // Leaving through Cancel keeps the unreadable date in the file, so the bytes can be compared
    // afterwards.
    dialog.script = [](ScriptedTimeDialog& d) { d.CancelButton->click(); };
    dialog.Init(1);
    // ReadFormData gives up at the date; the dialog still opens with what it has.
    EXPECT_TRUE(dialog.shown);
    EXPECT_EQ(scheduleBytes(), before);
    expectedErrors = {13};
}

} // namespace
