#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Tests must never reach a real display or wait for a person.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
