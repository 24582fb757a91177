/*
 * Keeps the start-up choices as text in a settings store and turns them into flags. Reads and
 * writes go through a StartupStore, so the flag functions work the same on the per-user store and
 * on an installed one. prepareStartupSettings() fills in a first run and then sets the copy that
 * currentStartupSettings() shares with the program.
 */
#include "StartupSettings.h"

#include <QSettings>

namespace {

const QString kGroup = QStringLiteral("Startup");

// Spaces around the number are allowed, and the range is that of a short: " 1 " gives 1, while
// "yes", "1.5" and "40000" give nothing.
std::optional<int> asWholeNumber(const std::optional<QString>& text)
{
    if (!text) {
        return std::nullopt;
    }
    bool ok = false;
    const int value = text->trimmed().toShort(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Not owned: an installed store must live until another one or nullptr is set.
StartupStore* installed = nullptr;

} // namespace

SettingsStartupStore::SettingsStartupStore()
    : settings_(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Scriptel"),
                                            QStringLiteral("Scriptel")))
{
}

SettingsStartupStore::SettingsStartupStore(const QString& iniPath)
    : settings_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{
}

SettingsStartupStore::~SettingsStartupStore() = default;

// Section and key names are matched without regard to case, as the settings store always did; a value
// stored as "startup/showintro" is found and written back under its own spelling.
QString SettingsStartupStore::storedPath(const QString& key) const
{
    QString group = kGroup;
    for (const QString& g : settings_->childGroups()) {
        if (g.compare(kGroup, Qt::CaseInsensitive) == 0) {
            group = g;
            break;
        }
    }
    // childKeys() lists the keys of the open group only. The group must be closed again, or the
    // full path returned here would be looked up inside it.
    settings_->beginGroup(group);
    QString name = key;
    for (const QString& k : settings_->childKeys()) {
        if (k.compare(key, Qt::CaseInsensitive) == 0) {
            name = k;
            break;
        }
    }
    settings_->endGroup();
    return group + QLatin1Char('/') + name;
}

std::optional<QString> SettingsStartupStore::read(const QString& key)
{
    const QVariant value = settings_->value(storedPath(key));
    if (!value.isValid()) {
        return std::nullopt;
    }
    return value.toString();
}

void SettingsStartupStore::write(const QString& key, const QString& value)
{
    settings_->setValue(storedPath(key), value);
    // Puts the change into the file now instead of at some later moment.
    settings_->sync();
}

StartupStore& startupStore()
{
    if (installed) {
        return *installed;
    }
    // Made only when first needed, so with a store installed from the start the per-user settings
    // are not opened.
    static SettingsStartupStore perUser;
    return perUser;
}

void setStartupStore(StartupStore* store)
{
    installed = store;
}

StartupSettings& currentStartupSettings()
{
    static StartupSettings current;
    return current;
}

// A readable number other than 1 means off, whatever the fallback: "2" gives false, "yes" gives
// the fallback.
bool readStartupFlag(StartupStore& store, const QString& key, bool fallback)
{
    const std::optional<int> value = asWholeNumber(store.read(key));
    return value ? *value == 1 : fallback;
}

void writeStartupFlag(StartupStore& store, const QString& key, bool on)
{
    store.write(key, on ? QStringLiteral("1") : QStringLiteral("0"));
}

StartupSettings prepareStartupSettings(StartupStore& store)
{
    // Missing, unreadable or 0 counts as a first run.
    if (asWholeNumber(store.read(startup_keys::Existance)).value_or(0) == 0) {
        writeStartupFlag(store, startup_keys::ShowIntro, true);
        writeStartupFlag(store, startup_keys::ReadyText, true);
        writeStartupFlag(store, startup_keys::Maximized, false);
        // Written last, so that a first run broken off before this line is done again at the next
        // start.
        writeStartupFlag(store, startup_keys::Existance, true);
    }
    currentStartupSettings() = readStartupSettings(store);
    return currentStartupSettings();
}

QString readPreviewRoot(StartupStore& store)
{
    return store.read(startup_keys::PreviewRoot).value_or(QString()).trimmed();
}

void writePreviewRoot(StartupStore& store, const QString& folder)
{
    store.write(startup_keys::PreviewRoot, folder.trimmed());
}

StartupSettings readStartupSettings(StartupStore& store)
{
    const StartupSettings firstRun;
    // The values are matched to the members by position, so this order must follow the struct's.
    return {readStartupFlag(store, startup_keys::ShowIntro, firstRun.showIntro),
            readStartupFlag(store, startup_keys::ReadyText, firstRun.readyText),
            readStartupFlag(store, startup_keys::Maximized, firstRun.maximized)};
}

// Changes the store alone; currentStartupSettings() keeps its old values until it is set again.
void writeStartupSettings(StartupStore& store, const StartupSettings& settings)
{
    writeStartupFlag(store, startup_keys::ShowIntro, settings.showIntro);
    writeStartupFlag(store, startup_keys::ReadyText, settings.readyText);
    writeStartupFlag(store, startup_keys::Maximized, settings.maximized);
}
