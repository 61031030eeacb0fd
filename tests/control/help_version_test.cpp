// The help page and the version dialog: the version from the INI file the driver writes, the
// variant from the driver's auto-detect flags, the button grid and what each button opens.
#include "control/KXB3_About.h"
#include "control/KXB3_Brand.h"
#include "control/KXB3_Help.h"
#include "control/KXB3_License.h"
#include "control/KXB3_UserManual.h"
#include "control/KXB3_Version.h"
#include "store/ShareManager.h"
#include "tests/control/support/DriverProcess.h"
#include "toolkit/IniFiles.h"

#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <vector>

namespace {

// The nine flags of the driver's "Comm" section: eight serial ports and USB. Any raised Com flag
// makes the variant "Serial", USB alone makes it "USB", both make it "Serial + USB", and none
// leaves it empty.
const char* const kFlags[] = {"AutoDetectCom1", "AutoDetectCom2", "AutoDetectCom3",
                              "AutoDetectCom4", "AutoDetectCom5", "AutoDetectCom6",
                              "AutoDetectCom7", "AutoDetectCom8", "AutoDetectUSB"};

// Keeps the trailing slash the pages expect of a directory, e.g. "/a/b/file.ini" gives "/a/b/".
std::string DirectoryOf(const std::string& path) {
    return std::filesystem::path(path).parent_path().string() + "/";
}

// Ends the next modal display of form with OK once it is shown, after running whileShown.
void CloseWhenShown(tk::TForm* form, std::function<void()> whileShown = {}) {
    // The timer is made before the click that opens the form, so it polls every 5 ms. It deletes
    // itself only after it has set a result, which is why the form must actually become modal.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [form, timer, whileShown] {
        // The first ticks can come before ShowModal has started; they do nothing and wait for the
        // next tick.
        if (!form->IsModal())
            return;
        // Runs inside the modal loop, so it sees the captions as they are shown, before OK ends
        // the display.
        if (whileShown)
            whileShown();
        form->SetModalResult(tk::mrOk);
        timer->deleteLater();
    });
    timer->start(5);
}

// A help page in dir with the version dialog installed, the store active beside the driver.
class HelpPage : public testing::Test {
protected:
    // The driver must run before any test reads or sets its flags. The dialog is published in the
    // global KXBW3_Version for the test's length.
    void SetUp() override {
        ASSERT_TRUE(itsDriver.Start());
        itsVersion = std::make_unique<TKXBW3_Version>(nullptr);
        KXBW3_Version = itsVersion.get();
    }

    // The store is deactivated before it is destroyed, and the help page goes before the store.
    // The global is cleared before the member dialog it points to is destroyed after TearDown.
    void TearDown() override {
        if (itsStore)
            itsStore->SetActive(false);
        itsHelp.reset();
        itsStore.reset();
        KXBW3_Version = nullptr;
    }

    // The page is made first; the store is then activated beside the running driver.
    TKXBW3_Help& Open(const std::string& dir) {
        itsHelp = std::make_unique<TKXBW3_Help>(nullptr, dir);
        itsStore = std::make_unique<TShareManager>(nullptr);
        itsStore->SetActive(true);
        return *itsHelp;
    }

    // All nine flags are written on each call, not only the raised ones, so a flag raised by an
    // earlier case is lowered again. The names are compared by content, not by pointer.
    void SetFlags(std::initializer_list<const char*> raised) {
        for (const char* flag : kFlags) {
            const bool on = std::find_if(raised.begin(), raised.end(), [&](const char* r) {
                                return std::string(r) == flag;
                            }) != raised.end();
            ASSERT_TRUE(itsDriver.Set("Comm", flag, on ? "1" : "0")) << flag;
        }
    }

    std::string Variant() const { return itsVersion->DriverVariantValueLabel->GetCaption(); }
    std::string Version() const { return itsVersion->DriverVersionValueLabel->GetCaption(); }

    DriverProcess itsDriver;
    std::unique_ptr<TKXBW3_Version> itsVersion;
    std::unique_ptr<TKXBW3_Help> itsHelp;
    std::unique_ptr<TShareManager> itsStore;
};

} // namespace

// Com5 and Com8 check that a port other than the first also counts. The closing empty case checks
// that lowering every flag empties the variant again.
TEST_F(HelpPage, VariantFollowsTheAutoDetectFlags) {
    TKXBW3_Help& help = Open(DirectoryOf(itsDriver.IniPath()));
    struct Case {
        std::initializer_list<const char*> raised;
        const char* variant;
    };
    const Case cases[] = {
        {{}, ""},
        {{"AutoDetectCom5"}, "Serial"},
        {{"AutoDetectCom8"}, "Serial"},
        {{"AutoDetectUSB"}, "USB"},
        {{"AutoDetectCom1", "AutoDetectUSB"}, "Serial + USB"},
        {{"AutoDetectCom1", "AutoDetectCom2", "AutoDetectCom3", "AutoDetectCom4", "AutoDetectCom5",
          "AutoDetectCom6", "AutoDetectCom7", "AutoDetectCom8", "AutoDetectUSB"},
         "Serial + USB"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        SetFlags(c.raised);
        help.UpdateVersionInfo();
        EXPECT_EQ(Variant(), c.variant) << "after " << c.raised.size() << " flags";
    }
}

// "1.0.4" is the version in the INI file the driver process writes beside itself.
TEST_F(HelpPage, VersionComesFromTheIniFileTheDriverWrites) {
    Open(DirectoryOf(itsDriver.IniPath())).UpdateVersionInfo();
    EXPECT_EQ(Version(), "1.0.4");
}

// Without the file the version stays empty while the variant still follows the flags. The two
// fixed labels keep their texts.
TEST_F(HelpPage, MissingIniFileGivesAnEmptyVersionLine) {
    QTemporaryDir empty;
    SetFlags({"AutoDetectUSB"});
    Open(empty.path().toStdString() + "/").UpdateVersionInfo();

    EXPECT_EQ(itsVersion->Label2->GetCaption(), "");
    EXPECT_EQ(itsVersion->Label1->GetCaption(), "Software Version:");
    EXPECT_EQ(Version(), "");
    EXPECT_EQ(Variant(), "USB");
}

// The second press changes both the file and the flags. It expects the new values, so the button
// must read them again on each press rather than keep the first reading.
TEST_F(HelpPage, EachPressOfSoftwareVersionReadsAgainBeforeShowing) {
    QTemporaryDir dir;
    const std::string exeDir = dir.path().toStdString() + "/";
    TKXBW3_Help& help = Open(exeDir);
    const auto writeVersion = [&](const std::string& version) {
        tk::TMemIniFile ini(exeDir + BrandField(0, bfIniFile));
        ini.WriteString("Product", "Version", version);
        ini.UpdateFile();
    };

    std::string shownVersion, shownVariant;
    const auto press = [&] {
        CloseWhenShown(itsVersion.get(), [&] {
            shownVersion = Version();
            shownVariant = Variant();
        });
        help.SoftwareVersionButton->Click();
    };

    writeVersion("2.5");
    SetFlags({"AutoDetectCom3"});
    press();
    EXPECT_EQ(shownVersion, "2.5");
    EXPECT_EQ(shownVariant, "Serial");

    writeVersion("2.6");
    SetFlags({"AutoDetectCom3", "AutoDetectUSB"});
    press();
    EXPECT_EQ(shownVersion, "2.6");
    EXPECT_EQ(shownVariant, "Serial + USB");
    // After OK the dialog is hidden again.
    EXPECT_FALSE(itsVersion->GetVisible());
}

// Waiting for USB alone suffices only because the loop after it checks every flag.
TEST_F(HelpPage, LiveDriverRaisesAllNineFlags) {
    TKXBW3_Help& help = Open(DirectoryOf(itsDriver.IniPath()));
    ASSERT_TRUE(itsDriver.Live(true));
    ASSERT_TRUE(WaitFor([&] { return itsDriver.GetBool("Comm", "AutoDetectUSB"); }));
    for (const char* flag : kFlags)
        EXPECT_TRUE(itsDriver.GetBool("Comm", flag)) << flag;
    help.UpdateVersionInfo();
    EXPECT_EQ(Variant(), "Serial + USB");
}

// A 500 x 400 frame cut into 5 x 5 cells gives cells of 100 x 80. The buttons take columns 1 and 3
// of rows 1 and 3: left 100 or 300, top 80 or 240.
TEST(HelpGrid, ButtonsFillFourCellsOfAFiveByFiveGrid) {
    TKXBW3_Help help(nullptr, "/nonexistent/");
    help.SetBounds(0, 0, 500, 400);
    const auto bounds = [](const tk::TButton* b) {
        return std::vector<int>{b->GetLeft(), b->GetTop(), b->GetWidth(), b->GetHeight()};
    };
    EXPECT_EQ(bounds(help.UserManualButton), (std::vector<int>{100, 80, 100, 80}));
    EXPECT_EQ(bounds(help.SoftwareVersionButton), (std::vector<int>{300, 80, 100, 80}));
    EXPECT_EQ(bounds(help.LicenseButton), (std::vector<int>{100, 240, 100, 80}));
    EXPECT_EQ(bounds(help.AboutButton), (std::vector<int>{300, 240, 100, 80}));

    // Integer division: a frame of 503 x 404 keeps the same cells.
    help.SetBounds(0, 0, 503, 404);
    EXPECT_EQ(bounds(help.AboutButton), (std::vector<int>{300, 240, 100, 80}));
}

// The file names are appended to the directory as given, with its space kept and nothing quoted.
TEST(HelpButtons, DocumentFormsGetTheirPathsInTheProgramDirectory) {
    TKXBW3_UserManual manual(nullptr);
    TKXBW3_License licence(nullptr);
    TKXBW3_About about(nullptr);
    KXBW3_UserManual = &manual;
    KXBW3_License = &licence;
    KXBW3_About = &about;
    TKXBW3_Help help(nullptr, "/opt/touch panel/");

    CloseWhenShown(&manual);
    help.UserManualButton->Click();
    EXPECT_EQ(manual.GetFileName(), "/opt/touch panel/User Manual.pdf");
    CloseWhenShown(&licence);
    help.LicenseButton->Click();
    EXPECT_EQ(licence.GetFileName(), "/opt/touch panel/License.txt");
    CloseWhenShown(&about);
    help.AboutButton->Click();
    EXPECT_FALSE(about.GetVisible());
    // Showing the forms starts nothing; only their panels do.
    EXPECT_TRUE(TestShell().Calls.empty());

    // The globals are cleared before the local forms they point to are destroyed.
    KXBW3_UserManual = nullptr;
    KXBW3_License = nullptr;
    KXBW3_About = nullptr;
}

// The build puts the manual the help page opens beside the programs: a whole PDF of some pages.
TEST(HelpButtons, TheManualItOpensIsBuiltBesideThePrograms) {
    TKXBW3_UserManual manual(nullptr);
    KXBW3_UserManual = &manual;
    // The manual form builds its path from the program directory, the same way the test above
    // shows.
    TKXBW3_Help help(nullptr, QUILBEX_PROGRAM_DIR "/");
    CloseWhenShown(&manual);
    help.UserManualButton->Click();
    KXBW3_UserManual = nullptr;

    std::ifstream file(manual.GetFileName(), std::ios::binary);
    ASSERT_TRUE(file) << manual.GetFileName();
    const std::string pdf{std::istreambuf_iterator<char>(file), {}};
    EXPECT_TRUE(pdf.starts_with("%PDF-"));
    // "%%EOF" must begin within the file's last 8 bytes.
    EXPECT_NE(pdf.find("%%EOF", pdf.size() - 8), std::string::npos);
    // "[^s]" excludes "/Pages" tree nodes, so only page objects are counted, and more than one is
    // expected.
    const std::regex page(R"(/Type\s*/Page[^s])");
    const auto pages = std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), {});
    EXPECT_GT(pages, 1);
}

TEST(AboutBox, ThirdLineIsTheMakersNameBetweenEmptyLines) {
    TKXBW3_About about(nullptr);
    EXPECT_FALSE(BrandField(0, bfMakerName).empty());
    EXPECT_EQ(about.Label3->GetCaption(), BrandField(0, bfMakerName));
    for (const tk::TLabel* label :
         {about.Label1, about.Label2, about.Label4, about.Label5, about.Label6})
        EXPECT_EQ(label->GetCaption(), "");
    // Stacked from the top: the maker's name is the third row.
    EXPECT_LT(about.Label2->GetTop(), about.Label3->GetTop());
    EXPECT_LT(about.Label3->GetTop(), about.Label4->GetTop());
}

TEST(VersionDialog, LayoutAndOkButton) {
    TKXBW3_Version dialog(nullptr);
    EXPECT_EQ(dialog.GetCaption(), "Software Version");
    EXPECT_EQ(dialog.GetClientWidth(), 293);
    EXPECT_EQ(dialog.GetClientHeight(), 113);
    const tk::TLabel* rows[] = {dialog.Label2, dialog.Label1, dialog.DriverVersionValueLabel,
                                dialog.DriverVariantValueLabel};
    for (int i = 0; i < 4; ++i) {
        // Rows are 13 pixels high and stacked with no gap: Label2 at 0, Label1 at 13, version at
        // 26, variant at 39.
        EXPECT_EQ(rows[i]->GetTop(), 13 * i);
        EXPECT_EQ(rows[i]->GetHeight(), 13);
    }
    EXPECT_EQ(dialog.OKButton->GetModalResult(), tk::mrOk);
    EXPECT_TRUE(dialog.OKButton->GetDefault());

    dialog.SetDriverVersion("3.1");
    dialog.SetDriverVariant("USB");
    // Posted with a zero delay, so the click runs once the modal loop is running. The button's
    // modal result is what ends that loop with mrOk.
    QTimer::singleShot(0, [&] { dialog.OKButton->Click(); });
    EXPECT_EQ(dialog.ShowModal(), tk::mrOk);
    // The texts stay until the next update.
    EXPECT_EQ(dialog.DriverVersionValueLabel->GetCaption(), "3.1");
    EXPECT_EQ(dialog.DriverVariantValueLabel->GetCaption(), "USB");
}
