#pragma once

// Failure notices on the desktop, through the freedesktop notification service on the session bus. Without a
// session bus or a notification service nothing happens; a notice never holds the caller up for long.

#include <QString>

// The desktop entry (and icon) id the notices name as their sender.
inline constexpr const char* DesktopEntryId = "com.zentrova.chronodesk";

// Sends a critical notice. The body is plain text: escaped for a service that reads it as markup. `wait` waits
// (briefly) for the service to take it: for a process that ends right after; otherwise the notice is sent and not
// awaited.
void NotifyFailure(const QString& summary, const QString& body, bool wait = false);
