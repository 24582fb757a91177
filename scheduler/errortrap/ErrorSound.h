#pragma once

// The error sound: the "SystemHand" entry of win.ini [sounds] names a sound file ("file,description").
// No entry: beep. A named file that does not exist: no sound. An existing file is played without waiting
// for it, by a sound player found on the search path (paplay, then aplay); without a player: beep.

#include <QString>

enum class ErrorSoundAction { Beep, Silence, Play };

struct ErrorSoundChoice
{
    ErrorSoundAction action = ErrorSoundAction::Beep;
    QString file;   // the sound file for Play
    QString player; // the player program for Play
};

// What to do for a SystemHand value. A file name without a folder is looked for in windowsDir.
// player is the player program that would play it (empty when none is installed).
ErrorSoundChoice chooseErrorSound(const QString& systemHand, const QString& windowsDir, const QString& player);

// The first sound player on the search path, or empty.
QString findSoundPlayer();

// Reads win.ini and sounds the error sound; never waits for the sound and never throws.
void playErrorSound();
