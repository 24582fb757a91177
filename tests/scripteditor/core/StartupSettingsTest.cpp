/*
 * Checks how the start-up flags are read from a store and when defaults are written to it.
 * prepareStartupSettings() takes a missing or zero "Existance" for a first run and writes all four
 * keys; otherwise it reads what is there and writes nothing. The rules are tried on an in-memory
 * store that logs each write, then on a real INI file in a temporary folder, which is opened again
 * to see what was left in it.
 */
#include "StartupSettings.h"
#include "MemoryStartupStore.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

namespace {

TEST(StartupSettings, FirstRunWritesTheDefaultsInOrder)
{
    MemoryStartupStore store;
    const StartupSettings s = prepareStartupSettings(store);
    // "Existance" is written last. As it is the key that marks a later run, a first run cut short
    // before it would count as a first run again.
    EXPECT_EQ(store.writes, QStringList({"ShowIntro=1", "ReadyText=1", "Maximized=0", "Existance=1"}));
    EXPECT_TRUE(s.showIntro);
    EXPECT_TRUE(s.readyText);
    EXPECT_FALSE(s.maximized);
}

TEST(StartupSettings, LaterRunsWriteNothingAndReadWhatIsStored)
{
    MemoryStartupStore store;
    store.values = {{"Existance", "1"}, {"ShowIntro", "0"}, {"ReadyText", "0"}, {"Maximized", "1"}};
    const StartupSettings s = prepareStartupSettings(store);
    EXPECT_TRUE(store.writes.isEmpty());
    EXPECT_FALSE(s.showIntro);
    EXPECT_FALSE(s.readyText);
    EXPECT_TRUE(s.maximized);
}

TEST(StartupSettings, ExistanceOfZeroCountsAsAFirstRun)
{
    MemoryStartupStore store;
    store.values = {{"Existance", "0"}, {"ShowIntro", "0"}, {"ReadyText", "0"}, {"Maximized", "1"}};
    const StartupSettings s = prepareStartupSettings(store);
    // The stored 0, 0 and 1 are overwritten rather than kept, which is why showIntro and maximized
    // below come out as the defaults.
    EXPECT_EQ(store.writes.size(), 4);
    EXPECT_TRUE(s.showIntro);
    EXPECT_FALSE(s.maximized);
}

// After the first run the keys should hold "0" or "1"; anything else reads as what the first run writes.
TEST(StartupSettings, MissingOrGarbledValuesReadAsTheFirstRunDefaults)
{
    MemoryStartupStore store;
    store.values = {{"Existance", "1"}, {"ShowIntro", "yes"}, {"Maximized", ""}};
    const StartupSettings s = prepareStartupSettings(store);
    // The defaults are filled in for the caller alone; the garbled values stay in the store as
    // they are.
    EXPECT_TRUE(store.writes.isEmpty());
    EXPECT_TRUE(s.showIntro);
    EXPECT_TRUE(s.readyText);
    EXPECT_FALSE(s.maximized);

    // Spaces around a number are ignored. "2" is a number other than 1 and so means off, whereas
    // "yes" above is no number and falls back to the default, on.
    store.values = {{"Existance", "1"}, {"ShowIntro", " 1 "}, {"ReadyText", "2"}, {"Maximized", "1"}};
    const StartupSettings t = readStartupSettings(store);
    EXPECT_TRUE(t.showIntro);
    EXPECT_FALSE(t.readyText); // only 1 means on
    EXPECT_TRUE(t.maximized);
}

TEST(StartupSettings, TheSettingsFileHoldsTextOneAndZeroUnderStartup)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Scriptel.ini");
    {
        SettingsStartupStore store(path);
        prepareStartupSettings(store);
        writeStartupSettings(store, {false, true, true});
    }
    QSettings file(path, QSettings::IniFormat);
    file.beginGroup("Startup");
    EXPECT_EQ(file.value("Existance").toString(), "1");
    EXPECT_EQ(file.value("ShowIntro").toString(), "0");
    EXPECT_EQ(file.value("ReadyText").toString(), "1");
    EXPECT_EQ(file.value("Maximized").toString(), "1");

    SettingsStartupStore again(path);
    const StartupSettings s = prepareStartupSettings(again);
    EXPECT_FALSE(s.showIntro);
    EXPECT_TRUE(s.maximized);
}

TEST(StartupSettings, SectionAndKeyNamesMatchWithoutRegardToCase)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Scriptel.ini");
    {
        // QSettings writes pending changes out when it is destroyed, so the block has to end
        // before the store opens the same file.
        QSettings file(path, QSettings::IniFormat);
        file.setValue("STARTUP/existance", "1");
        file.setValue("STARTUP/showintro", "0");
        file.setValue("STARTUP/READYTEXT", "0");
        file.setValue("STARTUP/Maximized", "1");
    }
    SettingsStartupStore store(path);
    const StartupSettings s = prepareStartupSettings(store);
    EXPECT_FALSE(s.showIntro);
    EXPECT_FALSE(s.readyText);
    EXPECT_TRUE(s.maximized);

    writeStartupFlag(store, "ShowIntro", true);
    QSettings file(path, QSettings::IniFormat);
    EXPECT_EQ(file.value("STARTUP/showintro").toString(), "1");
    // The write must land on the key as the file already spells it. Otherwise a second group
    // "Startup", or a fifth key, would stand beside the old one.
    EXPECT_EQ(file.childGroups(), QStringList{"STARTUP"});
    file.beginGroup("STARTUP");
    EXPECT_EQ(file.childKeys().size(), 4);
}

} // namespace
