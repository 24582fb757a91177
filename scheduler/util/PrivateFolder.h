#pragma once

// Folders that hold what the program keeps for its user alone: locks, sockets, the run history. Such a
// folder is the user's own, a real folder (never a link) and closed to everyone else (mode 0700, set
// whatever the umask). A lock or a socket never falls back to a shared folder such as the system's
// temporary folder: where no private folder can be had, the caller is told why.

#include <QString>

struct PrivateFolder
{
    QString path;    // the folder, when it can be used
    QString problem; // why it cannot, for the user; empty when it can

    bool usable() const { return problem.isEmpty() && !path.isEmpty(); }
};

// Makes the folder at `path` with mode 0700 (its missing parents with the usual mode), or takes the one
// already there when it is a real folder of the user's own, setting its mode to 0700.
PrivateFolder ensurePrivateFolder(const QString& path);

// Whether `path` is a real folder of the user's own that nobody else may enter (nothing is changed).
bool isPrivateFolder(const QString& path);

// The user's runtime folder: XDG_RUNTIME_DIR when it names a private folder (as the session manager makes
// it), else "zvcron-" and the user's number in the system's temporary folder, made or taken by
// ensurePrivateFolder. A folder of that name that belongs to another user, or is a link, is a problem: it
// is never used and nothing else is used in its place.
PrivateFolder RuntimeFolder();
