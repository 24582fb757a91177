/*
 * Checks that the engine is recognised by the file name alone, with either path separator, and
 * that its folder is read from a settings file in the test folder, the application's own folder
 * standing in when there is no such file.
 */
#include "CoreTestSupport.h"

#include "Engine.h"

#include <QCoreApplication>

namespace {

using EngineProgram = CoreTest;

TEST_F(EngineProgram, RecognisedByNameInAnyCase)
{
    EXPECT_TRUE(IsEngineProgram("C:\\ENGINE\\ZV.EXE"));
    EXPECT_TRUE(IsEngineProgram("C:\\engine\\zv.exe"));
    EXPECT_TRUE(IsEngineProgram("/opt/zentrova/Zv.Exe"));
    EXPECT_FALSE(IsEngineProgram("C:\\TOOLS\\BACKUP.BAT"));
    EXPECT_FALSE(IsEngineProgram("/opt/zentrova/zv"));
}

using EngineSettings = ScheduleFixture;

TEST_F(EngineSettings, WithoutSettingsFileTheSchedulersFolderIsProposed)
{
    EXPECT_EQ(EngineFolder(), "");
    EXPECT_EQ(DefaultEngineProgram(), QCoreApplication::applicationDirPath() + "/zv.exe");
    EXPECT_FALSE(QFile::exists(EngineSettingsFile())) << "nothing writes the engine's file";
}

TEST_F(EngineSettings, EngineFolderComesFromItsSettingsFileFoundInAnyCase)
{
    // The capitals matter on a case-sensitive file system: the lookup must return the name as it
    // stands on disk.
    QFile settings(dir.filePath("ZENTROVA.INI"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[Application]\nPath=/opt/zentrova\n");
    settings.close();
    EXPECT_EQ(EngineSettingsFile(), dir.filePath("ZENTROVA.INI"));
    EXPECT_EQ(EngineFolder(), "/opt/zentrova");
    EXPECT_EQ(DefaultEngineProgram(), "/opt/zentrova/zv.exe");
}

} // namespace
