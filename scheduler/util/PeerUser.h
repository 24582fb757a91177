#pragma once

// Who is at the other end of a local socket.

#include <QtGlobal>

// Whether the process at the other end of the connected local socket `descriptor` runs as this process's
// user (the system's word, SO_PEERCRED); false when the system cannot tell.
bool peerIsThisUser(qintptr descriptor);
