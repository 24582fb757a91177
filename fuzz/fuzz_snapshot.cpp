// The snapshot reader: any bytes are read or refused with a reason, never a crash; what it reads, written
// again with the same header, reads back the same.

#include "SnapshotFormat.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const ParsedSnapshot parsed = parseSnapshot(bytes);
    if (parsed.ok != parsed.problem.isEmpty()) {
        std::abort(); // a refusal always says why, and only a refusal does
    }
    if (!parsed.ok) {
        return 0;
    }
    const QDateTime savedAt = parsed.savedAt.isValid() ? parsed.savedAt : QDateTime::fromSecsSinceEpoch(0);
    const ParsedSnapshot again = parseSnapshot(snapshotHeader(parsed.documentPath, savedAt) + parsed.text.toUtf8());
    if (!again.ok || again.documentPath != parsed.documentPath || again.text != parsed.text ||
        (parsed.savedAt.isValid() && again.savedAt.isValid() && again.savedAt != parsed.savedAt)) {
        std::abort();
    }
    return 0;
}
