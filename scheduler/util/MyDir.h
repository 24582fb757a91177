#pragma once

// File lookup by name pattern, with the classic directory-listing attributes.

#include <QString>

#include <optional>

// Attribute bits of a lookup mask. Ordinary files always match; the others widen the lookup.
// On this platform a hidden file is one whose name begins with a dot, and no file is a system file or
// a volume label.
constexpr int vbNormal = 0;
constexpr int vbReadOnly = 1;
constexpr int vbHidden = 2;
constexpr int vbSystem = 4;
constexpr int vbVolume = 8;
constexpr int vbDirectory = 16;
constexpr int vbArchive = 32;

// The name part of the first match of Filename, whose last part may hold the wildcards "*" and "?" and
// matches names without regard to case (a Filename that ends in a separator means every name in that
// folder). Without FileAttributes only ordinary files match (no folders, no hidden files); with it, the
// mask given. With neither argument: the next match of the previous lookup. Matches come in name order.
// The empty text when nothing (more) matches or the lookup fails (a missing or unreadable folder,
// FileAttributes without Filename, ...). Never raises, also with the error trap switched off.
QString MyDir(const std::optional<QString>& Filename = std::nullopt,
              const std::optional<int>& FileAttributes = std::nullopt);
