#include "Convert.h"

#include "RuntimeError.h"

#include <QRegularExpression>

#include <cmath>

qint16 CInt(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    if (!number.match(text).hasMatch()) {
        throw RuntimeError(13, RuntimeError::standardDescription(13));
    }
    const double value = std::nearbyint(text.trimmed().toDouble()); // default rounding: half to even
    if (value < -32768.0 || value > 32767.0) {
        throw RuntimeError(6, RuntimeError::standardDescription(6));
    }
    return qint16(value);
}
