#pragma once

// Scriptel's seams for its benchmarks: dialogs that answer without a person, and a start-up store in memory.

#include "EditorDialogs.h"
#include "StartupSettings.h"

#include <QMap>
#include <QUrl>

// Answers every file dialog with `file` and every question with No; remembers the last address shown.
class BenchDialogs : public EditorDialogs
{
public:
    QString file;
    QUrl shown;
    Reply question(const QString&, QWidget*) override { return Reply::No; }
    void notice(const QString& text, QWidget*) override { qFatal("unexpected notice: %s", qPrintable(text)); }
    QString openFileName(const FileChoice&, QWidget*) override { return file; }
    QString saveFileName(const FileChoice&, QWidget*) override { return file; }
    QFont chooseFont(const QFont& current, QWidget*) override { return current; }
    bool openUrl(const QUrl& url) override
    {
        shown = url;
        return true;
    }
    bool startProgram(const QString&, const QStringList&) override { return true; }
};

// A later run's settings: no introduction screen, the ready-made text, a normal window.
class MemoryStore : public StartupStore
{
public:
    QMap<QString, QString> values = {{"Existance", "1"}, {"ShowIntro", "0"}, {"ReadyText", "1"}, {"Maximized", "0"}};
    std::optional<QString> read(const QString& key) override
    {
        return values.contains(key) ? std::optional<QString>(values.value(key)) : std::nullopt;
    }
    void write(const QString& key, const QString& value) override { values.insert(key, value); }
};
