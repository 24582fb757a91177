#pragma once

// Writing a page over itself, for a file that may be written but whose folder may not (a shared web
// root): the atomic save needs a new file in the folder and cannot be used there.

#include <QByteArray>
#include <QString>

// Reserves room for the new content first, so that a full disk is found before a byte of the old file
// changes; then writes it over the old content and cuts the file to its new length. The file keeps its
// mode, owner and links. On failure returns false with the reason in *error, and *changed says whether any
// byte of the old content was written over already (a failure of the disk in the middle of writing).
bool writeFileInPlace(const QString& path, const QByteArray& bytes, QString* error, bool* changed);
