// The gtest main of the layers that need no display (the scheduler's util and core): it owns a
// QCoreApplication, and its target links no widgets, so a widget in such a test or its library does not
// build.

#include "TestEnvironment.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QTemporaryDir stateHome;
    fixTestEnvironment(stateHome);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
