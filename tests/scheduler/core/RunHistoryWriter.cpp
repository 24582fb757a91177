// A recorder's share of the run history in a program of its own, for the tests that need many at once:
//
//   run_history_writer FILE MAXBYTES SECTION
//
// waits until its standard input ends (so that many start writing at the same moment), then appends one
// start line for SECTION to FILE, trimmed at MAXBYTES. Exit status 0 when the line was written.

#include "RunHistory.h"

#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: run_history_writer FILE MAXBYTES SECTION\n");
        return 2;
    }
    while (std::fgetc(stdin) != EOF) {
    }
    const QString section = QString::fromLocal8Bit(argv[3]);
    const RunLine line{QStringLiteral("2026-12-18T10:30:00+00:00"),
                       section,
                       QStringLiteral("/usr/bin/job-of-") + section,
                       QStringLiteral("--mark ") + section,
                       QStringLiteral("started"),
                       {}};
    return AppendRun(line, QString::fromLocal8Bit(argv[1]), QByteArray(argv[2]).toLongLong()) ? 0 : 1;
}
