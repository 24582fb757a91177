#pragma once

// The link to an outside trace monitor, a developer's tool that shows the scheduler's calls live.
//
// The monitor is a local server named "QSFSIPC" in a folder only this user can reach:
// $XDG_RUNTIME_DIR/QSFSIPC, or, when XDG_RUNTIME_DIR is not set, <temp>/qsfsipc-<uid>/QSFSIPC (the monitor
// makes that folder, mode 0700). The link is opened only when the folder belongs to this user and is
// closed to everybody else, the socket file belongs to this user, and the process at the other end runs
// as this user; anything else is not our monitor and gets nothing.
//
// Protocol: UTF-8 lines ending in LF. Every request gets exactly one answer line: a decimal 32-bit number.
//   "T <text>"  one trace line (its CR LF end left off; in the text "\" is written "\\", CR "\r", LF "\n").
//               An answer of 0 ends the feed.
//   "Q <w>"     query 0x0401 with wParam w: 0 = the monitor's clock in microseconds; 1 = non-zero asks the
//               program to hold; 2 = non-zero releases a hold.
//   "A"         bring the monitor's window ("QS/FailSafe") to the front; the answer is ignored.
// An answer that does not come within a second counts as 0, and the link is closed.

#include <QByteArray>
#include <QString>

#include <memory>

class QLocalSocket;

// The questions of query 0x0401 (its wParam).
enum class MonitorQuery : int {
    Clock = 0,   // the monitor's clock in microseconds (a 32-bit count that wraps)
    Hold = 1,    // non-zero: the developer asks the program to stop between two calls
    Release = 2, // non-zero: the developer lets a held program go on
};

class TraceMonitorLink
{
public:
    TraceMonitorLink();
    ~TraceMonitorLink();

    // Where our monitor listens, or the empty text when no folder of ours can hold it.
    static QString serverPath();

    // One attempt to reach the monitor; false (and nothing else happens) when none is listening.
    bool open();
    bool isOpen() const;
    void close();

    // The monitor's answer to a line; 0 when the link is not open or the monitor did not answer.
    qint32 sendLine(const QString& line);
    // The answer to query 0x0401 with this wParam; 0 without a monitor.
    qint32 query(MonitorQuery question) { return query(int(question)); }
    qint32 query(int wParam);
    void activateMonitorWindow();

private:
    qint32 request(const QByteArray& line);

    std::unique_ptr<QLocalSocket> socket_;
};

// The escaped text of a "T" request, and back (for monitors).
QByteArray escapeMonitorText(const QString& text);
QString unescapeMonitorText(const QByteArray& text);
