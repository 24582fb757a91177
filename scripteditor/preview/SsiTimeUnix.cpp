#include "SsiTime.h"

#include <time.h>

QByteArray formatSsiTime(const QByteArray& format, std::time_t moment, bool utc)
{
    struct tm parts = {};
    if ((utc ? gmtime_r(&moment, &parts) : localtime_r(&moment, &parts)) == nullptr) {
        return QByteArray();
    }
    // strftime gives 0 both for an empty result and for a buffer that is too small; a trailing blank
    // tells the two apart.
    const QByteArray marked = format + ' ';
    QByteArray out(qsizetype(128 + 4 * format.size()), Qt::Uninitialized);
    for (int tries = 0; tries < 4; ++tries) {
        const size_t length = strftime(out.data(), size_t(out.size()), marked.constData(), &parts);
        if (length > 0) {
            out.truncate(qsizetype(length) - 1);
            return out;
        }
        out.resize(out.size() * 4);
    }
    return QByteArray();
}
