// Date conversion: any text either converts or is refused with a type mismatch, the strict test agrees
// with the converter, and a converted value prints as general and long date texts that read back to it.

#include "DateTime.h"
#include "FakeClock.h"
#include "RuntimeError.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FakeClock clock(DateTime::fromParts(2026, 3, 15, 9, 0, 0));
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    std::optional<DateTime> value;
    try {
        value = CDate(text);
    } catch (const RuntimeError& e) {
        if (e.number() != 13) {
            std::abort();
        }
    }
    if (IsDate(text) != (value.has_value() && text.trimmed() != QLatin1String("0"))) {
        std::abort();
    }
    if (!value) {
        return 0;
    }
    const QDate date = value->date();
    if (date.year() < 100 || date.year() > 9999) {
        std::abort();
    }
    if (CDate(GeneralDate(*value)) != *value) {
        std::abort();
    }
    const DateTime day = DateTime::fromSeconds(value->dayNumber() * DateTime::SecondsPerDay);
    if (!day.isZero() && CDate(LongDate(*value)) != day) {
        std::abort();
    }
    return 0;
}
