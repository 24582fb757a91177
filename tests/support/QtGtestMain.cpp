#include "TestEnvironment.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Fails a test that leaves a top-level window behind: a window the test made and never deleted would
// live on into the next test (its timers and seams too), so every test must clean up its own.
class LeftWindowsCheck : public ::testing::EmptyTestEventListener
{
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        before_.clear();
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            before_.append(widget);
        }
    }

    // Runs after the fixture is gone and before the result is printed, so a failure here counts.
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        // Windows closed with deleteLater() are gone once their deletion has been delivered.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QSet<QWidget*> earlier;
        for (const QPointer<QWidget>& widget : before_) {
            if (widget) {
                earlier.insert(widget);
            }
        }
        QStringList left;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (!earlier.contains(widget)) {
                left.append(describe(*widget));
            }
        }
        before_.clear();
        if (!left.isEmpty()) {
            ADD_FAILURE() << "the test left " << left.size()
                          << " top-level window(s) behind: " << left.join(QStringLiteral("; ")).toStdString();
        }
    }

private:
    static QString describe(const QWidget& widget)
    {
        QString text = QString::fromLatin1(widget.metaObject()->className());
        if (!widget.objectName().isEmpty()) {
            text += QStringLiteral(" \"%1\"").arg(widget.objectName());
        }
        if (!widget.windowTitle().isEmpty()) {
            text += QStringLiteral(" titled \"%1\"").arg(widget.windowTitle());
        }
        text += widget.isVisible() ? QStringLiteral(", shown") : QStringLiteral(", hidden");
        return text;
    }

    QList<QPointer<QWidget>> before_;
};

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir stateHome;
    fixTestEnvironment(stateHome);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Appended after the result printer, so it hears of a test's end before the printer does.
    ::testing::UnitTest::GetInstance()->listeners().Append(new LeftWindowsCheck);
    return RUN_ALL_TESTS();
}
