#pragma once

// The two readings behind CDate and IsDate: a quick one for the forms this program writes, which the
// loader converts by the ten thousand, and the general one for everything else.

#include "DateTime.h"

#include <QStringView>

#include <optional>

namespace dateparse {

// "M/D/YYYY", "h:mm[:ss][ AM|PM]" and the two joined by one blank, as the general reading reads them;
// nothing for any other text, and for such texts the general reading would not read month-day-year, so
// that nothing means "ask the general reading", never "not a date".
std::optional<DateTime> parseCommon(QStringView text);

// Any text CDate takes except "0"; nothing when the text is no date or time.
std::optional<DateTime> parseGeneral(QStringView text);

// The quick reading, else the general one.
std::optional<DateTime> parse(QStringView text);

} // namespace dateparse
