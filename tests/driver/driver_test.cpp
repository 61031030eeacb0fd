// The stand-in driver as a process: its commands, its saved settings, Dirty, and the rule of
// one driver per group; and when it reads its settings file again.
#include "driver/SavedSettings.h"
#include "tests/control/support/DriverProcess.h"
#include "toolkit/IniFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <ostream>
#include <utility>
#include <vector>

namespace {

std::string ReadFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return "";
    return file.readAll().toStdString();
}

// Writes "[S]\nV=<value>\n" over the file's bytes in place, so its inode and size stay; its
// modification time then goes `aheadS` seconds past the wall clock.
bool WriteInPlace(const std::string& path, char value, int aheadS) {
    QFile file(QString::fromStdString(path));
    const QByteArray text = QByteArray("[S]\nV=") + value + '\n';
    if (!file.open(QIODevice::ReadWrite) || file.write(text) != text.size())
        return false;
    file.close();
    timespec times[2] = {{0, UTIME_OMIT}, {}};
    clock_gettime(CLOCK_REALTIME, &times[1]);
    times[1].tv_sec += aheadS;
    return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

} // namespace

// The settings file as last read is read again exactly when its stamp cannot tell a later write
// apart: until the file's times lie 2 s back by the wall clock or the stamp stayed the same for
// 2 s by the steady clock. Each row's looks pass the times in: the wall clock some seconds ahead
// of the file's change (0: just changed), the steady clock in ms; a look may first write the
// file again in place.
struct SettingsLook {
    int SteadyMs;
    char WriteBefore = 0; // the new value of S/V; 0: no write
};

struct ReReadRule {
    const char* Name;
    int ModifiedAheadS; // the file's modification time, ahead of the wall clock
    int WallAheadS;     // the wall clock of the looks, ahead of the file's change
    std::vector<SettingsLook> Looks;
    int Reads;
};

TEST(SavedSettings, ReadsTheFileAgainExactlyWhenItsStampCannotBeTrusted) {
    const ReReadRule rows[] = {
        {"unchanged and settled: read once", 0, 10, {{0}, {50}, {60000}}, 1},
        {"unsettled: read at every look", 0, 0, {{0}, {50}, {1000}}, 3},
        {"unchanged for 2 s by the steady clock", 0, 0, {{0}, {1000}, {2000}, {2050}, {60000}}, 3},
        {"changed: read", 0, 10, {{0}, {50, '2'}, {100}, {150, '3'}, {200}}, 3},
        {"a time a day ahead, then changed",
         86400,
         10,
         {{0}, {50}, {2000}, {2050}, {60000}, {60050, '2'}, {60100}},
         4},
    };
    for (const ReReadRule& row : rows) {
        SCOPED_TRACE(row.Name);
        QTemporaryDir dir;
        const std::string path = dir.filePath("QUILBEX.INI").toStdString();
        ASSERT_TRUE(QFile(QString::fromStdString(path)).open(QIODevice::WriteOnly));
        ASSERT_TRUE(WriteInPlace(path, '1', row.ModifiedAheadS));
        SavedSettings settings(path);
        SavedSettings::Now now = SavedSettings::Now::Current();
        now.Wall.tv_sec += row.WallAheadS;
        const auto start = now.Steady;
        char value = '1';
        for (const SettingsLook& look : row.Looks) {
            if (look.WriteBefore != 0) {
                ASSERT_TRUE(WriteInPlace(path, look.WriteBefore, 0));
                value = look.WriteBefore;
            }
            now.Steady = start + std::chrono::milliseconds(look.SteadyMs);
            EXPECT_EQ(settings.Get(now).ReadString("S", "V", ""), std::string(1, value));
        }
        EXPECT_EQ(settings.Reads(), row.Reads);
    }
}

TEST(Driver, ActsOnceOnEveryChangeOfACounter) {
    DriverProcess driver;
    ASSERT_TRUE(driver.Start());
    DriverProcess panel(DriverProcess::Role::Slave);
    ASSERT_TRUE(panel.Start());
    EXPECT_EQ(driver.Acted("Reset"), 0);

    ASSERT_TRUE(panel.Set("Status", "Reset", "1"));
    ASSERT_TRUE(WaitFor([&] { return driver.Acted("Reset") == 1; }));
    // A jump of three between two looks is one change: the driver acts once.
    ASSERT_TRUE(panel.Set("Status", "Reset", "4"));
    ASSERT_TRUE(WaitFor([&] { return driver.Acted("Reset") == 2; }));
    // Wrapping from the largest counter to the smallest is a change like any other.
    ASSERT_TRUE(panel.Set("Status", "Reset", "2147483647"));
    ASSERT_TRUE(WaitFor([&] { return driver.Acted("Reset") == 3; }));
    ASSERT_TRUE(panel.Set("Status", "Reset", "-2147483648"));
    ASSERT_TRUE(WaitFor([&] { return driver.Acted("Reset") == 4; }));
    PumpEvents(200);
    EXPECT_EQ(driver.Acted("Reset"), 4);
    EXPECT_EQ(driver.Acted("Save"), 0);
    EXPECT_EQ(driver.Acted("Load"), 0);
}

TEST(Driver, CountersFromBeforeItsStartAreNotCommands) {
    DriverProcess panel(DriverProcess::Role::Slave);
    ASSERT_TRUE(panel.Start());
    ASSERT_TRUE(panel.Set("Status", "Save", "7"));
    DriverProcess driver;
    ASSERT_TRUE(driver.Start());
    PumpEvents(200);
    EXPECT_EQ(driver.Acted("Save"), 0);
}

TEST(Driver, SavesAndReloadsItsSettingsAndKeepsDirty) {
    DriverProcess driver;
    ASSERT_TRUE(driver.Start());
    ASSERT_TRUE(driver.TrackDirty(true));
    DriverProcess panel(DriverProcess::Role::Slave);
    ASSERT_TRUE(panel.Start());
    // A first start saves the settings it starts with, so nothing is dirty.
    EXPECT_NE(ReadFile(driver.IniPath()).find("[Sense]"), std::string::npos);
    ASSERT_TRUE(WaitFor([&] { return !panel.GetBool("Status", "Dirty"); }));

    ASSERT_TRUE(panel.Set("Sense", "FixedThreshold", "123"));
    ASSERT_TRUE(WaitFor([&] { return panel.GetBool("Status", "Dirty"); }));
    // Dirty cleared by someone else comes back while the settings still differ.
    ASSERT_TRUE(panel.SetSilent("Status", "Dirty", "0"));
    ASSERT_TRUE(WaitFor([&] { return panel.GetBool("Status", "Dirty"); }));

    ASSERT_TRUE(panel.Set("Status", "Save", "1"));
    ASSERT_TRUE(WaitFor([&] { return !panel.GetBool("Status", "Dirty"); }));
    EXPECT_NE(ReadFile(driver.IniPath()).find("FixedThresholdFlo1=123"), std::string::npos);

    ASSERT_TRUE(panel.Set("Sense", "FixedThreshold", "50"));
    ASSERT_TRUE(WaitFor([&] { return panel.GetBool("Status", "Dirty"); }));
    ASSERT_TRUE(panel.Set("Status", "Load", "1"));
    ASSERT_TRUE(WaitFor([&] { return panel.GetFloat("Sense", "FixedThreshold") == 123.0f; }));
    ASSERT_TRUE(WaitFor([&] { return !panel.GetBool("Status", "Dirty"); }));
}

TEST(Driver, TerminateEndsItCleanly) {
    DriverProcess driver;
    ASSERT_TRUE(driver.Start());
    DriverProcess panel(DriverProcess::Role::Slave);
    ASSERT_TRUE(panel.Start());
    ASSERT_EQ(panel.Command("masters"), "value 1");
    ASSERT_TRUE(panel.Set("Status", "Terminate", "1"));
    ASSERT_TRUE(driver.WaitForExit());
    EXPECT_EQ(driver.ExitCode(), 0);
    EXPECT_EQ(panel.Command("masters"), "value 0");
}

TEST(Driver, SecondDriverFindsTheLiveMasterAndExits) {
    DriverProcess first;
    ASSERT_TRUE(first.Start());
    DriverProcess second;
    EXPECT_FALSE(second.Start());
    EXPECT_EQ(second.Greeting(), "busy");
    EXPECT_TRUE(second.WaitForExit());
    EXPECT_EQ(second.ExitCode(), 0);
    EXPECT_EQ(first.Command("masters"), "value 1");
    EXPECT_EQ(first.Command("slaves"), "value 0");
}

TEST(Driver, NewDriverTakesOverFromOneThatDied) {
    DriverProcess first;
    ASSERT_TRUE(first.Start());
    DriverProcess panel(DriverProcess::Role::Slave);
    ASSERT_TRUE(panel.Start());
    first.Kill();
    DriverProcess second;
    EXPECT_TRUE(second.Start());
    EXPECT_EQ(panel.Command("masters"), "value 1");
}

TEST(Driver, ScriptedCommandsReportTheirErrors) {
    DriverProcess driver;
    ASSERT_TRUE(driver.Start());
    EXPECT_EQ(driver.Command("ping"), "pong");
    EXPECT_EQ(driver.Command("get Status Nothing"), "error unknown variable Status Nothing");
    EXPECT_EQ(driver.Command("set Status Save many"), "error bad value many");
    EXPECT_EQ(driver.Command("set Status Save 2147483648"), "error bad value 2147483648");
    EXPECT_EQ(driver.Command("get Status Save 1"), "error bad index 1");
    EXPECT_EQ(driver.Command("set Status Dirty yes"), "error bad value yes");
    EXPECT_EQ(driver.Command("fly"), "error unknown command fly");
    // Silent writes reach the block but announce nothing.
    EXPECT_TRUE(driver.SetSilent("Test", "X", "0.5"));
    EXPECT_EQ(driver.GetFloat("Test", "X"), 0.5f);
    EXPECT_EQ(driver.Command("changes Test X"), "value 0");
    EXPECT_EQ(driver.Command("quit"), "bye");
    EXPECT_TRUE(driver.WaitForExit());
}

TEST(Driver, JoiningSlaveLeavesTheMastersValuesAlone) {
    DriverProcess driver;
    ASSERT_TRUE(driver.Start());
    ASSERT_TRUE(driver.Set("Edge", "TopGain", "1.5"));
    DriverProcess slave(DriverProcess::Role::Slave);
    ASSERT_TRUE(slave.Start());
    // The slave's first poll, 100 ms after it joined, flushes what it held from before.
    PumpEvents(300);
    EXPECT_EQ(driver.GetFloat("Edge", "TopGain"), 1.5f);
    EXPECT_EQ(slave.GetFloat("Edge", "TopGain"), 1.5f);
}

// At a resource limit the driver never dies of a signal or an abort: it reports what failed
// and, when it cannot serve the group, deactivates and ends, leaving no shared object behind and
// the group mutex free. A settings file it cannot write or hold is left as it is.
struct ResourceLimit {
    const char* Name;
    std::vector<std::pair<int, rlim_t>> Limits; // set in the driver's process
    qint64 SettingsBytes;                       // an existing settings file of this size
    bool Serves;                                // starts as master; otherwise ends with "busy"
    const char* Reported;                       // what standard error names
};

void PrintTo(const ResourceLimit& row, std::ostream* out) {
    *out << row.Name;
}

// A settings file of `bytes` bytes, all of it short keys, so that holding it costs the most.
bool WriteSettingsFile(const QString& path, qint64 bytes) {
    QByteArray text = "[Pad]\n";
    for (int key = 0; text.size() < bytes; ++key)
        text += "K" + QByteArray::number(key) + "=\n";
    text.truncate(bytes);
    QFile ini(path);
    return ini.open(QIODevice::WriteOnly) && ini.write(text) == bytes;
}

class DriverAtAResourceLimit : public testing::TestWithParam<ResourceLimit> {};

// Below the descriptors its variables need: no longer spinning while it holds the group mutex.
// Past a file-size limit: no SIGXFSZ, neither in a settings write nor in sizing the slot table.
// Without room for a thread stack: no abort from the poll thread's creation.
// A settings file under the ceiling but too large to hold in the memory left: read as one that
// cannot be read, never written over.
TEST_P(DriverAtAResourceLimit, ReportsWhatFailedAndLeavesNothingBehind) {
    const ResourceLimit& row = GetParam();
    QTemporaryDir dir;
    const QString iniPath = dir.filePath("QUILBEX.INI");
    struct stat before {};
    if (row.SettingsBytes > 0) {
        ASSERT_TRUE(WriteSettingsFile(iniPath, row.SettingsBytes));
        ASSERT_EQ(stat(iniPath.toLocal8Bit().constData(), &before), 0);
    }
    QProcess driver;
    const auto limits = row.Limits;
    driver.setChildProcessModifier([limits] {
        for (const auto& [resource, value] : limits) {
            const rlimit limit{value, value};
            setrlimit(resource, &limit);
        }
    });
    driver.start(QString::fromStdString(DriverProcess::ProgramPath()),
                 {"--scripted", "--ini", iniPath});
    ASSERT_TRUE(driver.waitForStarted());
    driver.write("quit\n");
    driver.closeWriteChannel();
    const bool ended = driver.waitForFinished(10000);
    if (!ended)
        driver.kill();
    ASSERT_TRUE(ended);
    EXPECT_EQ(driver.exitStatus(), QProcess::NormalExit) << "killed by a signal or an abort";
    EXPECT_EQ(driver.exitCode(), row.Serves ? 0 : 1);
    const QByteArray out = driver.readAllStandardOutput();
    EXPECT_TRUE(out.startsWith(row.Serves ? "ready master\n" : "busy\n")) << out.toStdString();
    const QByteArray err = driver.readAllStandardError();
    EXPECT_TRUE(err.contains(row.Reported)) << err.toStdString();
    EXPECT_FALSE(err.contains("another driver")) << err.toStdString();
    const QString prefix = QString::fromStdString(TestNamespace()) + "*";
    EXPECT_EQ(QDir("/dev/shm").entryList({prefix}, QDir::Files).size(), 0) << "objects left";
    if (row.SettingsBytes > 0) {
        struct stat after {};
        ASSERT_EQ(stat(iniPath.toLocal8Bit().constData(), &after), 0);
        EXPECT_TRUE(after.st_ino == before.st_ino && after.st_size == before.st_size &&
                    after.st_mtim.tv_sec == before.st_mtim.tv_sec &&
                    after.st_mtim.tv_nsec == before.st_mtim.tv_nsec)
            << "the settings file was written";
    }
    DriverProcess panel(DriverProcess::Role::Slave);
    QElapsedTimer joining;
    joining.start();
    ASSERT_TRUE(panel.Start());
    EXPECT_LT(joining.elapsed(), 1000) << "the group mutex is free, not waited out";
    EXPECT_EQ(panel.Command("masters"), "value 0");
    EXPECT_EQ(panel.Command("slaves"), "value 1");
}

constexpr rlim_t kMiB = 1024 * 1024;

INSTANTIATE_TEST_SUITE_P(
    Limits, DriverAtAResourceLimit,
    testing::Values(ResourceLimit{"OpenFiles64",
                                  {{RLIMIT_NOFILE, 64}},
                                  0,
                                  false,
                                  "cannot open the shared objects of variable"},
                    ResourceLimit{"FileSizeBelowTheSettingsFile",
                                  {{RLIMIT_FSIZE, 12288}},
                                  20000,
                                  true,
                                  "cannot write the version"},
                    ResourceLimit{"FileSizeBelowTheSlotTable",
                                  {{RLIMIT_FSIZE, 8192}},
                                  0,
                                  false,
                                  "cannot open the store's shared object Slv"},
                    ResourceLimit{"NoRoomForAThreadStack",
                                  {{RLIMIT_STACK, 1024 * kMiB}, {RLIMIT_AS, 256 * kMiB}},
                                  0,
                                  false,
                                  "cannot start a thread"},
                    ResourceLimit{"SettingsFileTooLargeToHold",
                                  {{RLIMIT_STACK, 8 * kMiB}, {RLIMIT_AS, 96 * kMiB}},
                                  tk::TMemIniFile::kMaxFileSize - 1024,
                                  true,
                                  "cannot load settings, the file is left as it is: not enough "
                                  "memory"}),
    [](const testing::TestParamInfo<ResourceLimit>& row) { return row.param.Name; });
