#pragma once

// Texts kept to the end of the program, handed out without a reference count.
//
// Every copy of a QString counts a reference atomically, once as it is handed out and once as it is let go,
// and for a value read again and again (a schedule's events mostly share their program, frequency and
// times) those two counts cost more than finding the value. A QString over text that is never freed
// needs no count.

#include <QString>

namespace profile {

// A string with `text`'s text that is never freed (one copy per distinct text, for as long as the
// program's budget for such texts lasts; after that, `text` itself).
QString lasting(const QString& text);

} // namespace profile
