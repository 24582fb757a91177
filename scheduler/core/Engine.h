#pragma once

// What the scheduler relies on about the Zentrova mission engine, a separate program it only starts.

#include <QString>

// The engine's settings file, "zentrova.ini" in the Windows folder (Globals::WindowsDir), found without
// regard to case; the path it would have when it does not exist. Read only: never written here.
QString EngineSettingsFile();

// A program whose upper-cased path contains "ZV.EXE" is the engine (its events need a mission).
bool IsEngineProgram(const QString& program);

// The engine's folder: key "Path" of section "Application" in the settings file; empty when there is
// no settings file or no such key.
QString EngineFolder();

// The program proposed for a new event: the engine's folder, or the scheduler's own folder when that is
// empty, followed by "/zv.exe".
QString DefaultEngineProgram();

// The scheduler's own folder: where its executable lies, and the working folder of every started event.
QString SchedulerFolder();
