#pragma once

// Chronodesk's main window: the list of scheduled events and the New / Modify / Delete commands, over the
// scheduling engine (Scheduler) that it creates and shows. Creating the window starts the program (Form_Load
// runs in the constructor, fixes WindowsDir and ScheduleFile and opens the schedule); closing it ends the
// program unless the user chooses to keep it running minimised. The engine owns the one-second timer, the
// schedule file's watch and the order of a tick; the handlers of the design's names forward to it.

#include <QString>
#include <QWidget>

#include <memory>

class EventListAssist;
class EventListBox;
class QCloseEvent;
class QLabel;
class QListView;
class QPushButton;
class QResizeEvent;
class QTimer;
class Scheduler;

// What the load step takes from the outside world. The program passes its own command line and
// executable; tests pass theirs, so that the schedule file lies in a temporary folder.
struct GridStartup
{
    QString commandLine;    // the arguments as one text; "DESIGNMODE" anywhere in it switches the trap off
    QString executablePath; // the running executable; the schedule file is named after it
};

class frmScheduleGrid : public QWidget
{
    Q_OBJECT

public:
    explicit frmScheduleGrid(const GridStartup& startup, QWidget* parent = nullptr);
    ~frmScheduleGrid() override;

    // Full reload of the event table and the list from the schedule file (by the engine), then the command
    // states.
    void SetupEventList();

    // One handler per control event. TickTimer_Timer is the engine's tick (Scheduler::tick), which the timer
    // runs itself; the commands hold the engine's starts while their dialog is open.
    void NewEventButton_Click();
    void ModifyEventButton_Click();
    void DeleteEventButton_Click();
    void EventList_DblClick();
    void TickTimer_Timer();

    // Shows the window in front of the others, restored if minimised (a second copy asked for it).
    void bringToFront();

    // The window's outer (frame) size in twips, as the resize rules measure it.
    int outerWidthTwips() const;
    int outerHeightTwips() const;

    QLabel* ScheduledLabel;
    QListView* EventList;
    QPushButton* NewEventButton;
    QPushButton* ModifyEventButton;
    QPushButton* DeleteEventButton;
    QLabel* StartupLabel;
    // The engine's one-second timer, under the design's name: on and off around the commands and the scan,
    // TickTimer_Timer on every timeout.
    QTimer* TickTimer;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load(const GridStartup& startup);
    void Form_Resize();
    // Whether the window may close; asks first while events are listed.
    bool Form_Unload();

    void setClockCaption();
    // Modify and Delete need an event to work on.
    void setCommandStates(int eventCount);
    void setOuterWidthTwips(int twips);
    void setOuterHeightTwips(int twips);

    // Destroyed in reverse order: the engine, which holds the list, before the list.
    std::unique_ptr<EventListBox> listBox_;
    std::unique_ptr<Scheduler> scheduler_;
    EventListAssist* assist_ = nullptr;
};
