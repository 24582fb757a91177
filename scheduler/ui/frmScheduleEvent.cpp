/*
 * Edits one scheduled event, from loading its stored record to writing it back. Init fills the
 * controls and runs the dialog. The command line field is the state they share: check boxes, retry
 * fields and the arrow buttons each pass its text through a CommandLine function and put the
 * result back. FinishedButton_Click checks the entries in turn and calls SaveEventData once they
 * pass. The start time is not held here; the time dialog stores it in the schedule file, and it is
 * read from there.
 */
#include "frmScheduleEvent.h"

#include "CommandLine.h"
#include "Convert.h"
#include "DateTime.h"
#include "EditorLayout.h"
#include "Engine.h"
#include "MyDir.h"
#include "NameEvent.h"
#include "PickPathForm.h"
#include "Profile.h"
#include "Prompter.h"
#include "RuntimeError.h"
#include "Schedule.h"
#include "ScreenFit.h"
#include "StringUtil.h"
#include "Traced.h"
#include "Twips.h"
#include "frmScheduleTime.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

using EditorLayout::make;

const QString Module = QStringLiteral("frmScheduleEvent");
const QString NoArgs = QStringLiteral("()");

QPushButton* makeButton(QWidget* parent, const QString& caption, int left, int top, int width, int height)
{
    auto* button = make<QPushButton>(parent, caption, left, top, width, height);
    // The editor has no default button: Enter in a field must not press anything.
    button->setAutoDefault(false);
    return button;
}

// A stored box state: "0" clear, "1" ticked, "2" greyed. Anything else is refused like a bad property
// value; a text that is no number fails the conversion itself.
Qt::CheckState storedCheckState(const QString& text)
{
    switch (CInt(text)) {
    case 0:
        return Qt::Unchecked;
    case 1:
        return Qt::Checked;
    case 2:
        return Qt::PartiallyChecked;
    default:
        throw RuntimeError(380, RuntimeError::standardDescription(380));
    }
}

// The reverse of the overload above, so a state that is saved loads back as the same state, the
// greyed one included. The last return covers a value outside the three.
QString storedCheckState(const QCheckBox* box)
{
    switch (box->checkState()) {
    case Qt::Unchecked:
        return QStringLiteral("0");
    case Qt::Checked:
        return QStringLiteral("1");
    case Qt::PartiallyChecked:
        return QStringLiteral("2");
    }
    return QStringLiteral("0");
}

// A greyed box counts as set, so its flag or clause belongs on the command line just as for a
// ticked one.
bool isSet(const QCheckBox* box)
{
    return box->checkState() != Qt::Unchecked;
}

// Goes by the selection, not by the current row, because a list can have a current row with
// nothing selected. Callers take -1 as "nothing selected".
int selectedRow(const QListWidget* list)
{
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.constFirst());
}

} // namespace

// Only lays out the controls. No event is loaded until Init, which also shows the dialog, so a
// caller constructs the form and then calls Init.
frmScheduleEvent::frmScheduleEvent(QWidget* parent) : QDialog(parent, EditorLayout::FixedDialogFlags)
{
    buildControls();
}

// Creates the controls at fixed places given in twips, then ties labels to fields and signals to
// handlers. The connections come last because handlers use several controls at once:
// OverrideCheck_Click, for one, needs the retry fields, their labels and the command line field.
// By default Qt's tab order follows the order of creation, so moving a line here can change it.
void frmScheduleEvent::buildControls()
{
    setWindowTitle(QStringLiteral("Schedule Event"));
    setFont(EditorLayout::dialogFont());
    setFixedSize(twipsToPixels(7980), twipsToPixels(5496));
    move(twipsToPixels(972), twipsToPixels(1596));
    // At its designed place a larger scale can take it past the screen's edge.
    keepOnScreen(this);

    Label1 = make<QLabel>(this, QStringLiteral("&Program to Run:"), 180, 216, 3252, 264);
    ProgramText = make<QLineEdit>(this, 180, 504, 5235, 300);
    BrowseButton = makeButton(this, QStringLiteral("&Browse"), 5520, 504, 792, 324);
    Label2 = make<QLabel>(this, QStringLiteral("&Command Line Options:"), 180, 936, 3000, 228);
    CommandLineText = make<QLineEdit>(this, 180, 1188, 7620, 300);
    BrowseMissionsButton = makeButton(this, QStringLiteral("Bro&wse"), 180, 1620, 732, 324);
    Label3 = make<QLabel>(this, QStringLiteral("&Missions to choose from:"), 1008, 1692, 1992, 192);
    Label4 = make<QLabel>(this, QStringLiteral("Missions to &Run:"), 4428, 1692, 1920, 228);
    AllMissionList = make<QListWidget>(this, 180, 1980, 3216, 816);
    ToRunButton = makeButton(this, QStringLiteral("&>>"), 3564, 2064, 732, 288);
    // Both arrow buttons start disabled. This one is enabled by filling the list on its left or by
    // a selection there, the other by a selection in the run list.
    ToRunButton->setEnabled(false);
    NotToRunButton = makeButton(this, QStringLiteral("&<<"), 3564, 2424, 732, 288);
    NotToRunButton->setEnabled(false);
    RunMissionList = make<QListWidget>(this, 4404, 1968, 3420, 816);
    PathLabel = make<QLabel>(this, QString(), 180, 2880, 5316, 336);
    PathLabel->setAttribute(Qt::WA_TranslucentBackground);

    Frame1 = make<QGroupBox>(this, QStringLiteral("Zentrova Command Line Options"), 900, 3240, 6135, 1410);
    // The boxes and retry fields are children of the frame, so their positions count from its
    // corner and not from the dialog's.
    CloseCheck = make<QCheckBox>(Frame1, QStringLiteral("C&lose on Completion"), 180, 360, 2280, 264);
    MinimizedCheck = make<QCheckBox>(Frame1, QStringLiteral("Run Program Mi&nimized"), 2040, 360, 2055, 270);
    HangupCheck = make<QCheckBox>(Frame1, QStringLiteral("&Hangup When Done"), 4200, 360, 1815, 255);
    OverrideCheck = make<QCheckBox>(Frame1, QStringLiteral("&Override Mission retry settings with these settings:"),
                                    180, 684, 3972, 192);
    // F and W belong to Finished and Bro&wse: with the retry labels enabled the letters would have two owners
    // each, and an access key with two owners only moves the focus, so Finished could not be pressed.
    RetryLabel1 = make<QLabel>(Frame1, QStringLiteral("Retry failed engines"), 180, 1044, 1452, 264);
    RetryTimesText = make<QLineEdit>(Frame1, 1680, 1005, 444, 288);
    RetryLabel2 = make<QLabel>(Frame1, QStringLiteral("times, waiting"), 2280, 1050, 1005, 225);
    RetryWaitText = make<QLineEdit>(Frame1, 3360, 1005, 444, 288);
    RetryLabel3 = make<QLabel>(Frame1, QStringLiteral("seconds each time."), 3888, 1056, 1452, 276);

    TimeButton = makeButton(this, QStringLiteral("Schedule &Time..."), 1728, 4860, 1416, 408);
    FinishedButton = makeButton(this, QStringLiteral("&Finished"), 3312, 4860, 1452, 408);
    // The program field starts empty, so Finished starts disabled; ProgramText_Change enables it
    // once there is text.
    FinishedButton->setEnabled(false);
    CancelButton = makeButton(this, QStringLiteral("Cancel"), 4884, 4860, 1452, 408);

    // A label's access key moves to the field it names.
    Label1->setBuddy(ProgramText);
    Label2->setBuddy(CommandLineText);
    Label3->setBuddy(AllMissionList);
    Label4->setBuddy(RunMissionList);
    RetryLabel1->setBuddy(RetryTimesText);
    RetryLabel2->setBuddy(RetryWaitText);

    // Qt signals these only when the value really changes, whether the user or the program changed it:
    // exactly the rule the load order relies on.
    connect(ProgramText, &QLineEdit::textChanged, this, &frmScheduleEvent::ProgramText_Change);
    // This signal also comes when the program sets the current row and when a selection is lost,
    // which is why the handler looks for a selected row first.
    connect(AllMissionList, &QListWidget::itemSelectionChanged, this, &frmScheduleEvent::AllMissionList_Click);
    connect(AllMissionList, &QListWidget::itemDoubleClicked, this, &frmScheduleEvent::AllMissionList_DblClick);
    connect(RunMissionList, &QListWidget::itemSelectionChanged, this, &frmScheduleEvent::RunMissionList_Click);
    connect(RunMissionList, &QListWidget::itemDoubleClicked, this, &frmScheduleEvent::RunMissionList_DblClick);
    connect(ToRunButton, &QPushButton::clicked, this, &frmScheduleEvent::ToRunButton_Click);
    connect(NotToRunButton, &QPushButton::clicked, this, &frmScheduleEvent::NotToRunButton_Click);
    connect(BrowseButton, &QPushButton::clicked, this, &frmScheduleEvent::BrowseButton_Click);
    connect(BrowseMissionsButton, &QPushButton::clicked, this, &frmScheduleEvent::BrowseMissionsButton_Click);
    connect(TimeButton, &QPushButton::clicked, this, &frmScheduleEvent::TimeButton_Click);
    connect(CloseCheck, &QCheckBox::stateChanged, this, &frmScheduleEvent::CloseCheck_Click);
    connect(MinimizedCheck, &QCheckBox::stateChanged, this, &frmScheduleEvent::MinimizedCheck_Click);
    connect(HangupCheck, &QCheckBox::stateChanged, this, &frmScheduleEvent::HangupCheck_Click);
    connect(OverrideCheck, &QCheckBox::stateChanged, this, &frmScheduleEvent::OverrideCheck_Click);
    connect(RetryTimesText, &QLineEdit::textChanged, this, &frmScheduleEvent::RetryTimesText_Change);
    connect(RetryWaitText, &QLineEdit::textChanged, this, &frmScheduleEvent::RetryWaitText_Change);
    connect(FinishedButton, &QPushButton::clicked, this, &frmScheduleEvent::FinishedButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &frmScheduleEvent::CancelButton_Click);
}

// Loads the event's record into the controls and runs the dialog, returning only when it has
// closed. The order of the steps matters: setting a box or a retry field runs its handler, which
// rewrites the command line, so the stored command line has to be in its field before them. Set
// afterwards, it would overwrite what the handlers had added.
void frmScheduleEvent::Init(int EventID)
{
    traced(Module, QStringLiteral("SUB INIT"), QStringLiteral("(ThisEventIndex=%1)").arg(EventID), [&] {
        // The number passes through a short, so it must not exceed 32767 to arrive unchanged.
        ThisEventIndex = static_cast<short>(EventID);
        MissionPath = SchedulerFolder();
        FillAllMissionList(MissionPath);

        EventRecord defaults;
        defaults.Program = DefaultEngineProgram();
        defaults.Close = defaults.Minimized = defaults.Hangup = defaults.Override = QStringLiteral("0");
        // Two loads are chained: the inner one reads the run keys over the defaults, and its
        // result serves as the defaults of the outer one, which reads the option keys. An event
        // without a stored Close, for example, ends up with "0", which storedCheckState accepts,
        // where an empty text would not convert.
        const EventRecord stored =
            LoadEventRecord(Globals::ScheduleFile, ThisEventIndex, EventKeys::Options,
                            LoadEventRecord(Globals::ScheduleFile, ThisEventIndex, EventKeys::Run, defaults));

        setWindowTitle(stored.LastRun.isEmpty() ? QStringLiteral("Schedule Event")
                                                : QStringLiteral("Schedule Event - Last Run: ") + stored.LastRun);

        // Setting the text runs ProgramText_Change, so a stored or default program enables
        // Finished without a further step.
        ProgramText->setText(stored.Program);
        CommandLineText->setText(stored.CommandLine);

        // The run list is filled as stored; the stored START(...) clause stays until the first ">>" or "<<".
        if (!stored.MissionList.isEmpty()) {
            const QString delimiter = QStringLiteral(",");
            int start = -1;
            for (;;) {
                // The position travels from call to call in start. A returned delimiter marks the
                // end, which works because no entry can itself be a comma: "A.MIS,B.MIS" gives two
                // names and then the comma that ends the loop.
                const QString mission = ParseItem(stored.MissionList, start, delimiter, QString());
                if (mission == delimiter) {
                    break;
                }
                AddToRunMissionList(mission);
            }
        }

        // Each box whose state changes runs its handler, so a stored line that lacks a set flag gains it.
        CloseCheck->setCheckState(storedCheckState(stored.Close));
        MinimizedCheck->setCheckState(storedCheckState(stored.Minimized));
        HangupCheck->setCheckState(storedCheckState(stored.Hangup));
        OverrideCheck->setCheckState(storedCheckState(stored.Override));

        // Setting the times runs the retry rule while the wait may still be empty. Setting the
        // wait runs it again, so the clause is then built from both values.
        RetryTimesText->setText(stored.RetryTimes);
        RetryWaitText->setText(stored.RetryWait);

        // Once more in any case: settles the retry clause and the retry controls' enabled state.
        OverrideCheck_Click();

        exec();
    });
}

// Rebuilds the list of missions to choose from with the *.MIS files of one folder. It leaves the
// run list and the command line alone, so changing folders does not disturb missions already
// chosen.
void frmScheduleEvent::FillAllMissionList(const QString& FromPath)
{
    traced(Module, QStringLiteral("SUB FILLALLMISSIONLIST"), QStringLiteral("(FromPath=") + FromPath + u')', [&] {
        AllMissionList->clear();
        QString folder = FromPath;
        // A root such as / already ends in the separator, while a picked folder such as /data/m
        // does not. Without this step the pattern would become /data/m*.MIS and search the wrong
        // folder.
        if (!folder.endsWith(QDir::separator())) {
            folder += QDir::separator();
        }
        // MyDir with a pattern starts a search and without one continues it, so nothing inside
        // this loop may start another search.
        for (QString name = MyDir(folder + QStringLiteral("*.MIS")); !name.isEmpty(); name = MyDir()) {
            AllMissionList->addItem(name);
        }
        if (AllMissionList->count() > 0) {
            // Making the first row current also selects it, so ">>" has a mission to work on as
            // soon as it is enabled.
            AllMissionList->setCurrentRow(0);
            ToRunButton->setEnabled(true);
        } else {
            ToRunButton->setEnabled(false);
        }
        PathLabel->setText(QStringLiteral("Mission Path: ") + folder);
    });
}

// A name already in the list is not added again. The comparison is exact, so A.MIS and a.mis count
// as two. The command line is not touched here: Init relies on that to keep the stored clause, and
// ToRunButton_Click updates the line itself afterwards.
void frmScheduleEvent::AddToRunMissionList(const QString& MissionName)
{
    traced(Module, QStringLiteral("SUB ADDTORUNMISSIONLIST"), QStringLiteral("(MissionName=") + MissionName + u')',
           [&] {
               for (int i = 0; i < RunMissionList->count(); ++i) {
                   if (RunMissionList->item(i)->text() == MissionName) {
                       return;
                   }
               }
               RunMissionList->addItem(MissionName);
           });
}

// Gathers the controls into one record and writes it in four steps, returning true only if all
// four succeeded. The &= operator evaluates its right side even after a failure, so the later
// writes are still tried, and false does not mean that nothing was written.
bool frmScheduleEvent::SaveEventData()
{
    return traced(Module, QStringLiteral("FUNCTION SAVEEVENTDATA"), NoArgs, [&] {
        const QString& file = Globals::ScheduleFile;
        EventRecord record;
        record.Program = ProgramText->text();
        record.CommandLine = CommandLineText->text();
        record.LastRun = QStringLiteral("0");
        QStringList missions;
        for (int i = 0; i < RunMissionList->count(); ++i) {
            missions.append(RunMissionList->item(i)->text());
        }
        // A.MIS and B.MIS are stored as "A.MIS,B.MIS", the form that Init takes apart again.
        record.MissionList = missions.join(u',');
        record.Close = storedCheckState(CloseCheck);
        record.Minimized = storedCheckState(MinimizedCheck);
        record.Hangup = storedCheckState(HangupCheck);
        record.Override = storedCheckState(OverrideCheck);
        record.RetryTimes = RetryTimesText->text();
        record.RetryWait = RetryWaitText->text();

        // Every write counts: one the file refused means the event is not saved.
        bool saved = true;
        // The description is built before LastRun is reset, from what the file holds now.
        saved &= WriteINI(file, ScheduleKeys::EventList, EventSection(ThisEventIndex),
                          NameEvent(record.Program, record.CommandLine, ThisEventIndex));
        saved &= SaveEventRecord(file, ThisEventIndex, EventKeys::Run, record);
        // Written under the Globals key and not in the event's section, so the schedule file holds
        // one mission path, that of the event saved last.
        saved &= WriteINI(file, ScheduleKeys::Globals, ScheduleKeys::MissionPathDefault, MissionPath);
        saved &= SaveEventRecord(file, ThisEventIndex, EventKeys::Options, record);
        return saved;
    });
}

// Hands the complete run list to the mission rule together with the present text, so the clause is
// derived from the list each time and not patched entry by entry. An empty list is passed on too,
// which is how the removal of the last mission reaches the command line.
void frmScheduleEvent::PutMissionOnCommandLine()
{
    traced(Module, QStringLiteral("SUB PUTMISSIONONCOMMANDLINE"), NoArgs, [&] {
        QStringList runList;
        for (int i = 0; i < RunMissionList->count(); ++i) {
            runList.append(RunMissionList->item(i)->text());
        }
        CommandLineText->setText(CommandLine::missionRule(CommandLineText->text(), runList));
    });
}

void frmScheduleEvent::ProgramText_Change()
{
    // Only emptiness is tested while the user types; whether the file exists is checked when
    // Finished is pressed.
    traced(Module, QStringLiteral("SUB PROGRAMTEXT_CHANGE"), NoArgs,
           [&] { FinishedButton->setEnabled(!ProgramText->text().isEmpty()); });
}

// A lost selection does not disable the button, as ToRunButton_Click does nothing without a
// selected row.
void frmScheduleEvent::AllMissionList_Click()
{
    if (selectedRow(AllMissionList) >= 0) {
        ToRunButton->setEnabled(true);
    }
}

void frmScheduleEvent::AllMissionList_DblClick()
{
    // The first press of the double click has already selected the row, so the button's handler
    // finds it.
    traced(Module, QStringLiteral("SUB ALLMISSIONLIST_DBLCLICK"), NoArgs, [&] { ToRunButton_Click(); });
}

void frmScheduleEvent::RunMissionList_Click()
{
    if (selectedRow(RunMissionList) >= 0) {
        NotToRunButton->setEnabled(true);
    }
}

void frmScheduleEvent::RunMissionList_DblClick()
{
    traced(Module, QStringLiteral("SUB RUNMISSIONLIST_DBLCLICK"), NoArgs, [&] { NotToRunButton_Click(); });
}

void frmScheduleEvent::ToRunButton_Click()
{
    traced(Module, QStringLiteral("SUB TORUNBUTTON_CLICK"), NoArgs, [&] {
        const int row = selectedRow(AllMissionList);
        if (row < 0) {
            return;
        }
        // Missions in the engine's own folder are named bare; the engine finds them there.
        AddToRunMissionList(CommandLine::missionEntry(MissionPath, EngineFolder(), AllMissionList->item(row)->text()));
        // Runs even if the mission was listed already, so a clause the user has edited by hand is
        // put through the rule again.
        PutMissionOnCommandLine();
    });
}

void frmScheduleEvent::NotToRunButton_Click()
{
    traced(Module, QStringLiteral("SUB NOTTORUNBUTTON_CLICK"), NoArgs, [&] {
        const int row = selectedRow(RunMissionList);
        if (row >= 0) {
            // takeItem removes the item from the list and hands over its ownership, so it has to
            // be deleted here.
            delete RunMissionList->takeItem(row);
            // As in a classic list box, removing the selected entry leaves nothing selected.
            RunMissionList->clearSelection();
            RunMissionList->setCurrentRow(-1);
        }
        // Without a selection nothing has been removed, but the clause is still worked out anew
        // from the list.
        PutMissionOnCommandLine();
        // After a removal nothing is selected, so while entries remain neither branch applies and
        // the button keeps its state. Only an empty list disables it.
        if (RunMissionList->count() == 0) {
            NotToRunButton->setEnabled(false);
        } else if (selectedRow(RunMissionList) >= 0) {
            NotToRunButton->setEnabled(true);
        }
    });
}

void frmScheduleEvent::BrowseButton_Click()
{
    traced(Module, QStringLiteral("SUB BROWSEBUTTON_CLICK"), NoArgs, [&] {
        FileDialogRequest request;
        request.title = QStringLiteral("Open");
        // Executables here rarely carry an extension, so "All Files" must match names without a dot.
        request.filters = {QStringLiteral("Program Files (EXE COM BAT) (*.com *.bat *.exe *.COM *.BAT *.EXE)"),
                           QStringLiteral("All Files (*)")};
        request.filterIndex = 0;
        // Programs and scripts here have no such extensions: the first filter lists what the user may run too.
        request.runnableFilter = 0;
        // A cancelled dialog leaves the field as the user left it.
        const QString chosen = prompter().openFileName(request, this);
        if (!chosen.isEmpty()) {
            ProgramText->setText(chosen);
        }
    });
}

void frmScheduleEvent::BrowseMissionsButton_Click()
{
    traced(Module, QStringLiteral("SUB BROWSEMISSIONSBUTTON_CLICK"), NoArgs, [&] {
        // The picker answers a cancel with an empty path, so the old folder is kept aside to be
        // put back.
        const QString previous = MissionPath;
        {
            PickPathForm picker(this);
            picker.Path = MissionPath;
            picker.exec();
            // Read before Unload, which empties the picker's Path.
            MissionPath = picker.Path;
            picker.Unload();
        }
        if (MissionPath.isEmpty()) {
            MissionPath = previous;
        }
        // Filled again even after a cancel, so files added to the folder meanwhile appear, and the
        // first row is selected again.
        FillAllMissionList(MissionPath);
    });
}

void frmScheduleEvent::TimeButton_Click()
{
    traced(Module, QStringLiteral("SUB TIMEBUTTON_CLICK"), NoArgs, [&] {
        frmScheduleTime timeDialog(this);
        // Only the event number goes in and no result is taken back here; FinishedButton_Click
        // reads the times from the schedule file.
        timeDialog.Init(ThisEventIndex);
    });
}

// The field's present text goes in and the result goes back, so each box builds on the changes of
// the others and on what the user typed. No handler is connected to the command line field, so
// setting it here does not start a further round of changes.
void frmScheduleEvent::applyFlag(QCheckBox* box, const QString& word)
{
    CommandLineText->setText(CommandLine::applyFlag(CommandLineText->text(), word, isSet(box)));
}

void frmScheduleEvent::CloseCheck_Click()
{
    traced(Module, QStringLiteral("SUB CLOSECHECK_CLICK"), NoArgs,
           [&] { applyFlag(CloseCheck, CommandLine::CloseFlag); });
}

void frmScheduleEvent::MinimizedCheck_Click()
{
    traced(Module, QStringLiteral("SUB MINIMIZEDCHECK_CLICK"), NoArgs,
           [&] { applyFlag(MinimizedCheck, CommandLine::MinimizeFlag); });
}

void frmScheduleEvent::HangupCheck_Click()
{
    traced(Module, QStringLiteral("SUB HANGUPCHECK_CLICK"), NoArgs,
           [&] { applyFlag(HangupCheck, CommandLine::HangupFlag); });
}

void frmScheduleEvent::OverrideCheck_Click()
{
    traced(Module, QStringLiteral("SUB OVERRIDECHECK_CLICK"), NoArgs, [&] {
        // The retry rule runs first and treats a greyed box as set. The controls below are enabled
        // for a ticked box only, so with a greyed one they stay disabled.
        RetryTimesText_Change();
        const bool on = OverrideCheck->checkState() == Qt::Checked;
        for (QWidget* control : {static_cast<QWidget*>(RetryLabel1), static_cast<QWidget*>(RetryTimesText),
                                 static_cast<QWidget*>(RetryLabel2), static_cast<QWidget*>(RetryWaitText),
                                 static_cast<QWidget*>(RetryLabel3)}) {
            control->setEnabled(on);
        }
    });
}

// The clause depends on the box and on both fields, so a change to one of the three rebuilds it
// from all of them. RetryWaitText_Change and OverrideCheck_Click come through here, which keeps
// the call to retryRule in one place.
void frmScheduleEvent::RetryTimesText_Change()
{
    traced(Module, QStringLiteral("SUB RETRYTIMESTEXT_CHANGE"), NoArgs, [&] {
        CommandLineText->setText(CommandLine::retryRule(CommandLineText->text(), isSet(OverrideCheck),
                                                        RetryTimesText->text(), RetryWaitText->text()));
    });
}

void frmScheduleEvent::RetryWaitText_Change()
{
    traced(Module, QStringLiteral("SUB RETRYWAITTEXT_CHANGE"), NoArgs, [&] { RetryTimesText_Change(); });
}

// Runs the checks in a fixed order and stops at the first that fails, with a message and, where a
// control can be corrected, the focus on it. Each return leaves the dialog open, and accept() is
// reached only after a successful save. Saving comes after the checks, so an event that fails one
// is not written.
void frmScheduleEvent::FinishedButton_Click()
{
    traced(Module, QStringLiteral("SUB FINISHEDBUTTON_CLICK"), NoArgs, [&] {
        const QString title = QStringLiteral("Program File Not Found");
        const QString program = ProgramText->text();

        // The whole text is looked up as a file name, so arguments must go into the command line
        // field and not behind the program.
        if (MyDir(program).isEmpty()) {
            msgBox(program + QStringLiteral("\r\rFile not found.  Please correct path."), title, MsgIcon::Exclamation,
                   MsgButtons::Ok, this);
            ProgramText->setFocus();
            return;
        }
        // Only the engine needs missions; another program may be scheduled with an empty run list.
        if (IsEngineProgram(program) && RunMissionList->count() == 0) {
            msgBox(QStringLiteral("No missions were selected to run with Zentrova. Please choose at least one "
                                  "Mission or browse to find new ones."),
                   title, MsgIcon::Exclamation, MsgButtons::Ok, this);
            RunMissionList->setFocus();
            return;
        }
        // A greyed box counts as set here too, in step with isSet. Both fields must then be
        // filled, and the focus goes to the first empty one.
        if (OverrideCheck->checkState() != Qt::Unchecked &&
            (RetryTimesText->text().isEmpty() || RetryWaitText->text().isEmpty())) {
            msgBox(QStringLiteral("You have selected to override the retry time and interval, but you have not "
                                  "provided information for both options. Please correct the retry time or wait."),
                   title, MsgIcon::Exclamation, MsgButtons::Ok, this);
            if (RetryTimesText->text().isEmpty()) {
                RetryTimesText->setFocus();
            } else {
                RetryWaitText->setFocus();
            }
            return;
        }
        // What counts is what the time dialog stored, not anything held here.
        const QString section = EventSection(ThisEventIndex);
        // A missing entry reads as "0", and the test below relies on IsDate refusing that value
        // for an event without a chosen time.
        const QString startTime = ReadINI(Globals::ScheduleFile, section, ScheduleKeys::StartTime, "0");
        const QString startDate = ReadINI(Globals::ScheduleFile, section, ScheduleKeys::StartDate, "0");
        if (!IsDate(startTime) || !IsDate(startDate)) {
            msgBox(QStringLiteral("The Scheduled times for this event are not valid or have not been selected. "
                                  "Please schedule a valid time to run this event."),
                   title, MsgIcon::Exclamation, MsgButtons::Ok, this);
            TimeButton->setFocus();
            return;
        }
        // Program and options are measured together because the limit is for the complete command
        // line. A length of exactly MaxLength still passes.
        const int length = CommandLine::fullLength(program, CommandLineText->text());
        if (length > CommandLine::MaxLength) {
            msgBox(CommandLine::lengthNotice(length), QStringLiteral("Notice"), MsgIcon::Exclamation, MsgButtons::Ok,
                   this);
            return;
        }
        // After a failed save the dialog stays open with its entries, so the user can press
        // Finished again.
        if (!SaveEventData()) {
            msgBox(QStringLiteral("There was an error saving the event data. Please try again, or cancel."),
                   QStringLiteral("Save Error"), MsgIcon::Critical, MsgButtons::Ok, this);
            return;
        }
        accept();
    });
}

void frmScheduleEvent::CancelButton_Click()
{
    // SaveEventData is not called, so the contents of the fields are dropped. What the time dialog
    // has already stored in the schedule file is not touched.
    traced(Module, QStringLiteral("SUB CANCELBUTTON_CLICK"), NoArgs, [&] { reject(); });
}

void frmScheduleEvent::keyPressEvent(QKeyEvent* event)
{
    // Esc is Cancel and a focused button takes Enter; elsewhere Enter goes to the default button, if any.
    if (!EditorLayout::handleDialogKey(event, this, CancelButton)) {
        // Only keys the helper did not handle reach QDialog, so no key is acted on twice.
        QDialog::keyPressEvent(event);
    }
}
