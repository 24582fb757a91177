#pragma once

// Chronodesk's main window: the list of scheduled events, the New / Modify / Delete commands, and the
// one-second timer that drives the scheduler. Creating the window starts the program (Form_Load runs in
// the constructor and fixes WindowsDir and ScheduleFile); closing it ends the program unless the user
// chooses to keep it running minimised.

#include <QString>
#include <QWidget>

#include <memory>

class CatchUp;
class EventListAssist;
class EventListBox;
class QCloseEvent;
class QFileSystemWatcher;
class QLabel;
class QListView;
class QPushButton;
class QResizeEvent;
class QTimer;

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

    // Full reload of the event table and the list from the schedule file, then the command states.
    void SetupEventList();

    // One handler per control event.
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
    void setOuterWidthTwips(int twips);
    void setOuterHeightTwips(int twips);

    // Turns TickTimer on again after a command or a tick, however it ended (a failure included).
    void resumeTicking();

    // The schedule file as another program may change it: watched, and reloaded at the next tick when its
    // state on disk is no longer the one our own last load or write left.
    void watchScheduleFile();
    void noteOwnScheduleState();
    void reloadIfChangedElsewhere();

    std::unique_ptr<EventListBox> listBox_;
    EventListAssist* assist_ = nullptr;
    std::unique_ptr<CatchUp> catchUp_;
    QFileSystemWatcher* watcher_ = nullptr;
    bool scheduleTouched_ = false;
    QString ownScheduleState_;
};
