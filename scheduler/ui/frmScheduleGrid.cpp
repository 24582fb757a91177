#include "frmScheduleGrid.h"

#include "DateTime.h"
#include "EditorLayout.h"
#include "EventListAssist.h"
#include "EventListBox.h"
#include "Launch.h"
#include "Prompter.h"
#include "Schedule.h"
#include "Scheduler.h"
#include "StringUtil.h"
#include "SystemReport.h"
#include "Traced.h"
#include "Twips.h"
#include "WindowsFolder.h"
#include "frmScheduleEvent.h"
#include "modFAILSAFE.h"

#include <QCloseEvent>
#include <QDir>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The window as designed, in twips.
constexpr TwipsRect FormRect{1248, 2076, 7356, 3108};
constexpr TwipsRect ScheduledLabelRect{216, 108, 5136, 192};
constexpr TwipsRect EventListRect{192, 360, 6996, 1392};
constexpr TwipsRect NewEventButtonRect{612, 1872, 1812, 444};
constexpr TwipsRect ModifyEventButtonRect{2664, 1872, 1812, 444};
constexpr TwipsRect DeleteEventButtonRect{4608, 1872, 1812, 444};
constexpr TwipsRect StartupLabelRect{612, 2520, 6132, 228};

// The smallest outer size the window keeps, in twips.
constexpr int MinOuterWidth = 6000;
constexpr int MinOuterHeight = 2460;
// Gaps of the resize rules, in twips.
constexpr int StartupLabelFromBottom = 360;
constexpr int ButtonRowAboveLabel = 560;
constexpr int ButtonGap = 140;
constexpr int ListAboveButtons = 120;

const QString CaptionPrefix = QStringLiteral("Zentrova Chronodesk:  ");
const QString CloseQuestion = QStringLiteral(
    "Closing Chronodesk will prevent it from running your scheduled events.  Shall I minimize program instead?");

// The fewest pixels that measure at least `twips`, so that a size snapped to a minimum never reads back
// below it after rounding (which would snap again on every pass).
int pixelsCovering(int twips)
{
    int pixels = twipsToPixels(twips);
    while (pixelsToTwips(pixels) < twips) {
        ++pixels;
    }
    return pixels;
}

// The layout was drawn for a small dialog font. Takes the largest size, no larger than the font the window
// starts with, at which every button text fits its fixed button and every label fits its designed width.
void fitFontToDesign(QWidget* window, const std::vector<std::pair<QWidget*, int>>& controls)
{
    QFont font = window->font();
    const qreal largest = font.pointSizeF();
    if (largest <= 0) {
        return; // a pixel-sized font: leave it as the platform chose it
    }
    constexpr qreal Smallest = 7.0;
    for (qreal size = largest; size >= Smallest; size -= 0.5) {
        font.setPointSizeF(size);
        window->setFont(font);
        const bool fits = std::all_of(controls.begin(), controls.end(), [](const auto& control) {
            return control.first->sizeHint().width() <= twipsToPixels(control.second);
        });
        if (fits) {
            return;
        }
    }
}

// The program icon: the renderings of the clock face the desktop's menus show (data/icons).
QIcon programIcon()
{
    QIcon icon;
    const QDir renderings(QStringLiteral(":/icons/com.zentrova.chronodesk"));
    for (const QString& name : renderings.entryList(QDir::Files)) {
        icon.addFile(renderings.filePath(name));
    }
    return icon;
}

} // namespace

frmScheduleGrid::frmScheduleGrid(const GridStartup& startup, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Zentrova Chronodesk"));
    setWindowIcon(programIcon());

    ScheduledLabel = new QLabel(QStringLiteral("Currently Scheduled Mission Events to Run:*"), this);
    EventList = new QListView(this);
    NewEventButton = new QPushButton(QStringLiteral("Schedule &New Event..."), this);
    ModifyEventButton = new QPushButton(QStringLiteral("&Modify Event..."), this);
    DeleteEventButton = new QPushButton(QStringLiteral("&Delete Event"), this);
    StartupLabel =
        new QLabel(QStringLiteral("* Place Chronodesk in your Startup Group to run each time Windows loads."), this);

    fitFontToDesign(this, {{ScheduledLabel, ScheduledLabelRect.width},
                           {NewEventButton, NewEventButtonRect.width},
                           {ModifyEventButton, ModifyEventButtonRect.width},
                           {DeleteEventButton, DeleteEventButtonRect.width},
                           {StartupLabel, StartupLabelRect.width}});
    placeInTwips(ScheduledLabel, ScheduledLabelRect);
    placeInTwips(EventList, EventListRect);
    placeInTwips(NewEventButton, NewEventButtonRect);
    placeInTwips(ModifyEventButton, ModifyEventButtonRect);
    placeInTwips(DeleteEventButton, DeleteEventButtonRect);
    placeInTwips(StartupLabel, StartupLabelRect);
    move(twipsToPixels(FormRect.left), twipsToPixels(FormRect.top));
    resize(twipsToPixels(FormRect.width), twipsToPixels(FormRect.height));

    listBox_ = std::make_unique<EventListBox>(EventList);
    // The engine's timer runs from here on; its first tick comes a second after the load.
    scheduler_ = std::make_unique<Scheduler>(*listBox_);
    TickTimer = scheduler_->tickTimer();
    assist_ = new EventListAssist(EventList, *scheduler_);

    connect(NewEventButton, &QPushButton::clicked, this, &frmScheduleGrid::NewEventButton_Click);
    connect(ModifyEventButton, &QPushButton::clicked, this, &frmScheduleGrid::ModifyEventButton_Click);
    connect(DeleteEventButton, &QPushButton::clicked, this, &frmScheduleGrid::DeleteEventButton_Click);
    connect(EventList, &QListView::doubleClicked, this, &frmScheduleGrid::EventList_DblClick);
    connect(scheduler_.get(), &Scheduler::clockTicked, this, &frmScheduleGrid::setClockCaption);
    connect(scheduler_.get(), &Scheduler::eventsLoaded, this, &frmScheduleGrid::setCommandStates);

    Form_Load(startup);
}

frmScheduleGrid::~frmScheduleGrid() = default;

void frmScheduleGrid::Form_Load(const GridStartup& startup)
{
    traced(MainWindowModule, "SUB FORM_LOAD", "()", [&] {
        setClockCaption();
        if (startup.commandLine.contains(QStringLiteral("DESIGNMODE"), Qt::CaseSensitive)) {
            setTrapOff(true);
        }
        Globals::WindowsDir = trimBlanks(QString(WindowsDir()).remove(QChar(0)));
        Globals::ScheduleFile = ScheduleFileFor(startup.executablePath);
        setReportedScheduleFile(Globals::ScheduleFile);
        // Watches the file, loads the table and the list (SetupEventList) and queues the starts missed
        // while the program was not running.
        scheduler_->open();
    });
}

void frmScheduleGrid::bringToFront()
{
    if (isMinimized()) {
        showNormal();
    }
    show();
    raise();
    activateWindow();
}

void frmScheduleGrid::SetupEventList()
{
    scheduler_->loadEvents(); // the command states follow through eventsLoaded
}

void frmScheduleGrid::setCommandStates(int eventCount)
{
    ModifyEventButton->setEnabled(eventCount > 0);
    DeleteEventButton->setEnabled(eventCount > 0);
}

// The editor writes the schedule file itself and hands nothing back: whatever happened in it, the table and
// the list are reloaded from the file. Starts are held while it is open, so no event starts meanwhile, but
// the clock in the caption keeps moving; whatever happened, the hold ends with the command (and the report
// of a failure in it), and what fell due meanwhile is made up then.
void frmScheduleGrid::NewEventButton_Click()
{
    traced(MainWindowModule, "SUB NEWEVENTBUTTON_CLICK", "()", [&] {
        const StartsHeld held(*scheduler_);
        // The number is used up even when the editor is cancelled.
        const qint16 eventID = AllocateEventID();
        {
            frmScheduleEvent editor(this);
            editor.Init(eventID);
        }
        SetupEventList();
        setClockCaption();
    });
    scheduler_->resumeTicking();
}

void frmScheduleGrid::ModifyEventButton_Click()
{
    traced(MainWindowModule, "SUB MODIFYEVENTBUTTON_CLICK", "()", [&] {
        const StartsHeld held(*scheduler_);
        const int selected = listBox_->currentIndex();
        if (selected >= 0) {
            frmScheduleEvent editor(this);
            editor.Init(listBox_->itemData(selected));
        }
        SetupEventList();
        // The same position, even when the reload put another event there; a position the reload no
        // longer has fails through the trap.
        listBox_->setCurrentIndex(selected);
        setClockCaption();
    });
    scheduler_->resumeTicking();
}

void frmScheduleGrid::EventList_DblClick()
{
    traced(MainWindowModule, "SUB EVENTLIST_DBLCLICK", "()", [&] { ModifyEventButton_Click(); });
}

void frmScheduleGrid::DeleteEventButton_Click()
{
    traced(MainWindowModule, "SUB DELETEEVENTBUTTON_CLICK", "()", [&] {
        // No confirmation: the selected event goes at once. The command states stay as they are.
        if (scheduler_->deleteEvent(listBox_->currentIndex())) {
            // The list widget moves the selection to the next item; a second Delete would take that one
            // without the user ever choosing it.
            listBox_->setCurrentIndex(-1);
        }
    });
    scheduler_->resumeTicking();
}

void frmScheduleGrid::TickTimer_Timer()
{
    scheduler_->tick();
}

void frmScheduleGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmScheduleGrid::Form_Resize()
{
    traced(MainWindowModule, "SUB FORM_RESIZE", "()", [&] {
        if (isMinimized()) {
            return;
        }
        const int outerWidth = outerWidthTwips();
        const int outerHeight = outerHeightTwips();
        // Snapping back causes a new pass, which lays the controls out.
        if (outerHeight < MinOuterHeight) {
            setOuterHeightTwips(MinOuterHeight);
            return;
        }
        if (outerWidth < MinOuterWidth) {
            setOuterWidthTwips(MinOuterWidth);
            return;
        }
        const int clientWidth = pixelsToTwips(width());
        const int clientHeight = pixelsToTwips(height());

        const int labelTop = clientHeight - StartupLabelFromBottom;
        placeInTwips(StartupLabel, {StartupLabelRect.left, labelTop, StartupLabelRect.width, StartupLabelRect.height});

        // The button group is centred on the outer width, not the client width.
        const int rowTop = labelTop - ButtonRowAboveLabel;
        const int groupWidth = NewEventButtonRect.width + ButtonGap + ModifyEventButtonRect.width + ButtonGap +
                               DeleteEventButtonRect.width;
        const int newLeft = (outerWidth - groupWidth) / 2;
        const int modifyLeft = newLeft + NewEventButtonRect.width + ButtonGap;
        const int deleteLeft = modifyLeft + ModifyEventButtonRect.width + ButtonGap;
        placeInTwips(NewEventButton, {newLeft, rowTop, NewEventButtonRect.width, NewEventButtonRect.height});
        placeInTwips(ModifyEventButton,
                     {modifyLeft, rowTop, ModifyEventButtonRect.width, ModifyEventButtonRect.height});
        placeInTwips(DeleteEventButton,
                     {deleteLeft, rowTop, DeleteEventButtonRect.width, DeleteEventButtonRect.height});

        placeInTwips(EventList, {EventListRect.left, EventListRect.top, clientWidth - 2 * EventListRect.left,
                                 rowTop - ListAboveButtons - EventListRect.top});
    });
}

void frmScheduleGrid::closeEvent(QCloseEvent* event)
{
    if (Form_Unload()) {
        TickTimer->stop();
        event->accept();
    } else {
        event->ignore();
    }
}

bool frmScheduleGrid::Form_Unload()
{
    if (listBox_->count() == 0) {
        return true;
    }
    const MsgAnswer answer =
        msgBox(CloseQuestion, QStringLiteral("Confirm"), MsgIcon::Question, MsgButtons::YesNo, this);
    if (answer == MsgAnswer::Yes) {
        // Keeps running: the tick goes on while minimised.
        showMinimized();
        return false;
    }
    // Only an explicit No stops the scheduler; a question sent away with Esc or its close box cancels the
    // closing.
    return answer == MsgAnswer::No;
}

int frmScheduleGrid::outerWidthTwips() const
{
    return pixelsToTwips(frameGeometry().width());
}

int frmScheduleGrid::outerHeightTwips() const
{
    return pixelsToTwips(frameGeometry().height());
}

void frmScheduleGrid::setClockCaption()
{
    setWindowTitle(CaptionPrefix + GeneralDate(Now()));
}

void frmScheduleGrid::setOuterWidthTwips(int twips)
{
    const int frameExtra = frameGeometry().width() - width();
    resize(pixelsCovering(twips) - frameExtra, height());
}

void frmScheduleGrid::setOuterHeightTwips(int twips)
{
    const int frameExtra = frameGeometry().height() - height();
    resize(width(), pixelsCovering(twips) - frameExtra);
}
