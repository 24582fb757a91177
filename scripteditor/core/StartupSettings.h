#pragma once

// The four start-up values Scriptel keeps in the per-user settings store: application "Scriptel",
// section "Startup", each value the text "1" or "0"; and the Live Preview's site folder, a path.

#include <QString>

#include <memory>
#include <optional>

class QSettings;

namespace startup_keys {
inline const QString Existance = QStringLiteral("Existance");     // the program has run before
inline const QString ShowIntro = QStringLiteral("ShowIntro");     // start with the introduction screen
inline const QString ReadyText = QStringLiteral("ReadyText");     // a new start fills in the ready-made page
inline const QString Maximized = QStringLiteral("Maximized");     // open the main window maximized
inline const QString PreviewRoot = QStringLiteral("PreviewRoot"); // the Live Preview's site folder
} // namespace startup_keys

// Where the values live. The program uses the per-user store; tests give it a file of their own or a
// store that records the order of the writes.
class StartupStore
{
public:
    virtual ~StartupStore() = default;
    // The stored text, or nothing when the key is absent.
    virtual std::optional<QString> read(const QString& key) = 0;
    virtual void write(const QString& key, const QString& value) = 0;
};

class SettingsStartupStore : public StartupStore
{
public:
    // The per-user store of application "Scriptel".
    SettingsStartupStore();
    // An INI file at that path (tests).
    explicit SettingsStartupStore(const QString& iniPath);
    ~SettingsStartupStore() override;

    std::optional<QString> read(const QString& key) override;
    void write(const QString& key, const QString& value) override;

private:
    QString storedPath(const QString& key) const;

    std::unique_ptr<QSettings> settings_;
};

// The store the program's windows use: the per-user store unless another was installed.
StartupStore& startupStore();
void setStartupStore(StartupStore* store); // nullptr restores the per-user store

struct StartupSettings
{
    bool showIntro = true;
    bool readyText = true;
    bool maximized = false;
};

// The settings as read at start-up (and again by Preferences), for the whole program.
StartupSettings& currentStartupSettings();

// A stored value as a flag: only "1" (as a whole number) counts as set. A missing or garbled value gives
// the fallback, which is what the first run would have written.
bool readStartupFlag(StartupStore& store, const QString& key, bool fallback);
void writeStartupFlag(StartupStore& store, const QString& key, bool on);

// The start-up steps that touch the store: on the first run (no "Existance", or not 1) write "ShowIntro" =
// "1", "ReadyText" = "1", "Maximized" = "0" and "Existance" = "1" in that order; then read the three
// settings. Later runs write nothing.
StartupSettings prepareStartupSettings(StartupStore& store);

// The folder the Live Preview serves a page's site from, when it holds the page; "" (the default) for the
// page's own folder. Read at each use, so a change takes effect at once.
QString readPreviewRoot(StartupStore& store);
void writePreviewRoot(StartupStore& store, const QString& folder);

// The three settings the Preferences dialog shows and changes.
StartupSettings readStartupSettings(StartupStore& store);
void writeStartupSettings(StartupStore& store, const StartupSettings& settings);
