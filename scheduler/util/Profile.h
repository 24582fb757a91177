#pragma once

// Profile (INI) files.
//
// The lower layer has the observable behaviour of the Windows private-profile functions: section and key
// names match without regard to case, values keep their case, blanks around names and values are
// trimmed, a missing file, section or key gives the default, the first of duplicate sections or keys
// wins, new sections and keys are appended, and every other line of the file stays as it was, byte for
// byte (comments, unknown lines, line ends, order, bytes that are not valid text).
//
// What it does better: writes are atomic (a temporary file in the same folder, flushed and renamed over
// the old one, so a failed write leaves the old file whole), and a file is parsed once and the parse
// reused until the file on disk changes (size, modification time or inode), so a change made by another
// program is seen at the next read; each thread keeps parses of its own and sees the writes of the others at
// once. (Reads trust the kept parse for two milliseconds after they last
// looked at the file, on a clock that moves in steps of a few milliseconds, so that the loader's quarter
// of a million reads look a few times rather than every time.) Nothing is lost: a file that exists but
// cannot be read whole is never written over, writers of one folder take turns (an advisory lock held
// over read, change and replace), a writer killed midway leaves no temporary file behind once the next
// write is done, a file the writer may not write is not replaced, and a replaced file keeps its mode
// (and, where the writer may, its owner and group).
//
// The pieces: ProfileParse.h (the bytes taken apart), ProfileEdit.h (the new bytes of a write),
// ProfileFile.h (the file system), and the kept parses and the functions below.
//
// ReadINI and WriteINI are the traced forms the scheduler calls.

#include "WindowsFolder.h"

#include <QString>

#include <optional>

// The value of `key` in `section` of `file`, trimmed; `defaultValue` (without its trailing blanks) when
// the file, the section or the key is missing. A key present with an empty value gives the empty text.
// A `file` without a folder part is looked for in WindowsDir(). Never throws.
QString GetPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                const QString& file);

// Sets `key` of `section` to `value`, creating the file, the section or the key as needed. An absent
// `key` removes the whole section; an absent `value` removes the key (an empty value writes the key
// empty). Returns false when the file could not be written; the file is then as it was. Never throws.
bool WritePrivateProfileString(const QString& section, const std::optional<QString>& key,
                               const std::optional<QString>& value, const QString& file);

// GetPrivateProfileString on the user profile: win.ini in WindowsDir(), its name matched without regard
// to case.
QString GetProfileString(const QString& section, const QString& key, const QString& defaultValue);

// Forgets every kept parse; the next read of any file parses it again.
void clearProfileCache();

// One key of a profile file, traced. A value longer than 2045 characters comes back cut to its first 2045.
QString ReadINI(const QString& INIFileName, const QString& Section, const QString& Entry, const QString& lDefault);

// Writes, or with an absent Entry removes the section, or with an absent LineItem removes the key.
// Returns false when the file could not be written (it then stays as it was), also when the write failed
// under the error trap; callers that do not care may ignore the result.
bool WriteINI(const QString& INIFileName, const QString& Section, const std::optional<QString>& Entry,
              const std::optional<QString>& LineItem);
