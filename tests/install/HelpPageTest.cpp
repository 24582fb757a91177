// Where Scriptel looks for its help page, from the folder its program is in: the build folder keeps the
// page beside the program, an installation keeps it in share/scriptel.

#include "HelpPage.h"
#include "CaseName.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

struct LayoutCase
{
    const char* name;
    bool besideProgram;   // a page in bin/
    bool inDataFolder;    // a page in share/scriptel/
    const char* expected; // relative to the scratch prefix
};

class HelpPageTest : public ::testing::TestWithParam<LayoutCase>
{
protected:
    void SetUp() override { ASSERT_TRUE(prefix.isValid()); }

    void putPage(const QString& relative)
    {
        const QString path = prefix.filePath(relative);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile page(path);
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html></html>");
    }

    QTemporaryDir prefix;
};

} // namespace

TEST_P(HelpPageTest, FindsThePageForTheLayout)
{
    const LayoutCase& c = GetParam();
    ASSERT_TRUE(QDir().mkpath(prefix.filePath(QStringLiteral("bin"))));
    if (c.besideProgram) {
        putPage(QStringLiteral("bin/scriptel-help.html"));
    }
    if (c.inDataFolder) {
        putPage(QStringLiteral("share/scriptel/scriptel-help.html"));
    }
    EXPECT_EQ(helpPageFor(prefix.filePath(QStringLiteral("bin"))), prefix.filePath(QString::fromUtf8(c.expected)));
}

INSTANTIATE_TEST_SUITE_P(Layouts, HelpPageTest,
                         ::testing::Values(LayoutCase{"build_folder", true, false, "bin/scriptel-help.html"},
                                           LayoutCase{"installed", false, true, "share/scriptel/scriptel-help.html"},
                                           LayoutCase{"beside_the_program_wins", true, true, "bin/scriptel-help.html"},
                                           LayoutCase{"missing_names_the_installed_place", false, false,
                                                      "share/scriptel/scriptel-help.html"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder with a trailing separator or "." parts gives the same clean path.
TEST(HelpPage, ProgramFolderIsCleanedUp)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    ASSERT_TRUE(QDir().mkpath(prefix.filePath(QStringLiteral("bin"))));
    EXPECT_EQ(helpPageFor(prefix.filePath(QStringLiteral("bin/./"))),
              prefix.filePath(QStringLiteral("share/scriptel/scriptel-help.html")));
}
