#pragma once

// Files that belong to the user alone (the snapshots of unsaved pages and their locks): folders 0700 and
// files 0600, set explicitly whatever the umask, and a folder that is a link or another user's is never
// used.

#include <QString>

// Makes `folder` a folder of the user alone: made (with any missing parent) as 0700, or, when it is there,
// narrowed to 0700. A link, something that is not a folder, or a folder of another user is refused. False
// with the reason (a sentence) when the folder cannot be used.
bool makePrivateFolder(const QString& folder, QString* reason);

// Whether `path` is a folder of the user's own that is not a link.
bool isOwnFolder(const QString& path);

// Narrows whatever lies under `folder` to the user alone: folders to 0700, files to 0600. Links are
// neither followed nor changed. For what an older version left readable to everyone.
void narrowToOwner(const QString& folder);

// Sets a file's mode to 0600.
bool makeFilePrivate(const QString& file);

// Puts an open file's data, and then a folder's entries, on the disk. False with the reason.
bool syncFileData(int descriptor, QString* reason);
bool syncFolder(const QString& folder, QString* reason);

// Lets the calling thread's work yield to the program's others (a lower scheduling priority), so that a
// long write in the background never holds up typing.
void lowerThreadPriority();
