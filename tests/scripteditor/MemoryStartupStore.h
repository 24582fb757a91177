#pragma once

// A settings store held in memory that records every write in order, for the start-up tests.

#include "StartupSettings.h"

#include <QMap>
#include <QStringList>

class MemoryStartupStore : public StartupStore
{
public:
    std::optional<QString> read(const QString& key) override
    {
        const auto it = values.constFind(key);
        return it == values.cend() ? std::nullopt : std::optional<QString>(*it);
    }

    void write(const QString& key, const QString& value) override
    {
        values.insert(key, value);
        writes.append(key + QLatin1Char('=') + value);
    }

    QMap<QString, QString> values;
    QStringList writes; // "ShowIntro=1", in the order written
};

// Installs a store for the windows that read settings themselves (Preferences) and takes it away again.
class InstalledStore
{
public:
    explicit InstalledStore(StartupStore* store) { setStartupStore(store); }
    ~InstalledStore() { setStartupStore(nullptr); }
};
