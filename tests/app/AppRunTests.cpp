// Runs the real application under the test command's virtual display, each test in a
// temporary HOME, and looks at what it leaves on disk and on screen.

#include "tests/app/ChildRunner.h"
#include "tests/support/HostileCorpus.h"
#include "tests/support/waves/SharedWaveCache.h"

#include <juce_graphics/juce_graphics.h>

#include "effects/EffectChain.h"
#include "engine/VeltCore.h"
#include "processor/VeltAudioProcessor.h"
#include "programs/ProgramXml.h"
#include "tests/support/gui/GuiHarness.h"
#include "tests/support/waves/SharedWaveCache.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

namespace
{
using velt::test::ChildRunner;
using velt::test::runCommand;
using velt::test::waitUntil;

class AppRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs an X display (the test command provides one)";

        home = juce::File::createTempFile ("velt-home");
        home.createDirectory();
        runtime = home.getChildFile ("run");
        runtime.createDirectory();
        ::chmod (runtime.getFullPathName().toRawUTF8(), 0700);
        log = home.getChildFile ("app.log");
    }

    void TearDown() override
    {
        first.kill();
        if (home != juce::File())
            home.deleteRecursively();
    }

    juce::StringPairArray environment() const
    {
        juce::StringPairArray env;
        env.set ("HOME", home.getFullPathName());
        env.set ("XDG_RUNTIME_DIR", runtime.getFullPathName());
        env.set ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName());
        // The X and font libraries the framework loads keep allocations until exit.
        env.set ("ASAN_OPTIONS", "detect_leaks=0");

        if (display.isNotEmpty())
            env.set ("DISPLAY", display);

        return env;
    }

    /** The visible window's X, Y, WIDTH and HEIGHT (the application's unless another title
        pattern is given), or an empty set. */
    juce::StringPairArray windowGeometry (const juce::String& title = "^VELT3$") const
    {
        juce::StringPairArray geometry;
        const auto lines = juce::StringArray::fromLines (
            runCommand (onDisplay ({ "xdotool", "search", "--onlyvisible", "--name", title, "getwindowgeometry", "--shell" })));

        for (const auto& line : lines)
            if (line.contains ("="))
                geometry.set (line.upToFirstOccurrenceOf ("=", false, false), line.fromFirstOccurrenceOf ("=", false, false));

        return geometry;
    }

    /** Waits (up to 30 s) until the window shows the same geometry twice, half a second apart. */
    bool waitForSettledWindow (juce::StringPairArray& geometry) const
    {
        return waitUntil ([&]
        {
            const auto before = windowGeometry();
            juce::Thread::sleep (500);
            geometry = windowGeometry();
            return geometry["WIDTH"].getIntValue() > 0 && geometry == before;
        }, 30000);
    }

    /** A command for the display the application runs on. */
    juce::StringArray onDisplay (juce::StringArray command) const
    {
        if (display.isNotEmpty())
        {
            command.insert (0, "DISPLAY=" + display);
            command.insert (0, "env");
        }

        return command;
    }

    juce::File socketFile() const { return runtime.getChildFile ("VELT3").getChildFile ("instance.sock"); }
    juce::File settingsFile() const { return home.getChildFile (".VELT3").getChildFile ("VELT3.settings"); }

    void startFirst (const juce::StringArray& arguments = {})
    {
        ASSERT_TRUE (first.start (VELT_APP_BINARY, arguments, environment(), log));
        ASSERT_TRUE (waitUntil ([this] { return socketFile().exists() || ! first.isRunning(); }, 60000))
            << log.loadFileAsString();
        ASSERT_TRUE (first.isRunning()) << log.loadFileAsString();
    }

    /** Starts and waits until the window is on screen, so the start-up has run its course. */
    void startAndShowFirst()
    {
        startFirst();
        ASSERT_TRUE (waitUntil ([] { return runCommand ({ "xdotool", "search", "--onlyvisible", "--name", "^VELT3$" }).trim().isNotEmpty(); },
                                60000)) << log.loadFileAsString();
    }

    void quitFirst()
    {
        first.sendSignal (SIGTERM);
        int exitCode = -1;
        ASSERT_TRUE (first.waitForExit (30000, exitCode)) << log.loadFileAsString();
        EXPECT_EQ (exitCode, 0) << log.loadFileAsString();
    }

    /** The host state stored by the last run, parsed from its settings file. */
    std::unique_ptr<juce::XmlElement> storedHostState (juce::MemoryBlock& blob) const
    {
        auto settings = juce::parseXML (settingsFile());
        if (settings == nullptr)
            return {};

        for (auto* value : settings->getChildIterator())
            if (value->getStringAttribute ("name") == "filterState")
                blob.fromBase64Encoding (value->getStringAttribute ("val"));

        if (blob.getSize() < 9)
            return {};

        auto size = static_cast<int> (blob.getSize());
        auto* bytes = static_cast<const char*> (blob.getData());
        return juce::parseXML (juce::String::fromUTF8 (bytes + 8, size - 9));
    }

    juce::String storedProgramName() const
    {
        juce::MemoryBlock blob;
        auto state = storedHostState (blob);
        if (state == nullptr)
            return "<no state>";

        if (auto* program = state->getChildByName ("CurrentProgram"))
            if (auto* core = program->getChildByName ("VELTProgram"))
                return core->getChildElementAllSubText ("Name", {});

        return "<no program>";
    }

    /** A complete program file: the default program under another name. */
    juce::File writeProgramFile (const juce::String& fileName, const juce::String& programName) const
    {
        VeltCore core;
        EffectChain effects;
        core.setProgramName (programName.toStdString());
        auto tree = ProgramXml::createCurrentProgramXml (core, effects);

        auto file = home.getChildFile ("My Patches").getChildFile (fileName);
        file.getParentDirectory().createDirectory();
        if (tree != nullptr)
            tree->writeTo (file);
        return file;
    }

    juce::File home, runtime, log;
    juce::String display; // the test command's own display when empty
    ChildRunner first;
};

TEST_F (AppRun, QuitStoresTheHostStateInTheSettingsFile)
{
    startFirst();
    quitFirst();

    ASSERT_TRUE (settingsFile().existsAsFile());
    juce::MemoryBlock blob;
    auto state = storedHostState (blob);
    ASSERT_GE (blob.getSize(), 9u);

    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());
    EXPECT_EQ (bytes[0], 0x56);
    EXPECT_EQ (bytes[1], 0x43);
    EXPECT_EQ (bytes[2], 0x32);
    EXPECT_EQ (bytes[3], 0x21);
    ASSERT_NE (state, nullptr);
    EXPECT_NE (state->getChildByName ("ProgramIndex"), nullptr);
}

TEST_F (AppRun, WindowOpensCentredEvenWithAStoredPosition)
{
    settingsFile().getParentDirectory().createDirectory();
    settingsFile().replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                    "  <VALUE name=\"windowX\" val=\"3\"/>\n  <VALUE name=\"windowY\" val=\"4\"/>\n"
                                    "</PROPERTIES>\n");
    startFirst();

    juce::StringPairArray geometry;
    ASSERT_TRUE (waitUntil ([&]
    {
        geometry = windowGeometry();
        return geometry["WIDTH"].getIntValue() > 0;
    }, 20000));

    const auto screen = juce::StringArray::fromTokens (runCommand ({ "xdotool", "getdisplaygeometry" }).trim(), " ", "");
    ASSERT_EQ (screen.size(), 2);
    const int centreX = geometry["X"].getIntValue() + geometry["WIDTH"].getIntValue() / 2;
    const int centreY = geometry["Y"].getIntValue() + geometry["HEIGHT"].getIntValue() / 2;
    EXPECT_NEAR (centreX, screen[0].getIntValue() / 2, 2);
    EXPECT_NEAR (centreY, screen[1].getIntValue() / 2, 2);

    // Kept with the build so anyone can look at the running window.
    const juce::File artifacts (VELT_ARTIFACT_DIR);
    artifacts.createDirectory();
    runCommand ({ "import", "-window", "root", artifacts.getChildFile ("velt3-window.png").getFullPathName() });

    quitFirst();
}

TEST_F (AppRun, SecondLaunchHandsItsProgramFileToTheRunningInstance)
{
    const auto file = writeProgramFile ("Forwarded Lead.veltprog", "Forwarded Lead");
    startFirst();

    ChildRunner second;
    const auto secondLog = home.getChildFile ("second.log");
    ASSERT_TRUE (second.start (VELT_APP_BINARY, { file.getFullPathName().quoted() }, environment(), secondLog));
    int exitCode = -1;
    ASSERT_TRUE (second.waitForExit (30000, exitCode)) << secondLog.loadFileAsString();
    EXPECT_EQ (exitCode, 0);
    EXPECT_TRUE (secondLog.loadFileAsString().contains ("VELT3 is already running: this launch was handed to it.\n"))
        << secondLog.loadFileAsString();
    EXPECT_TRUE (first.isRunning());

    juce::Thread::sleep (500);
    quitFirst();
    EXPECT_EQ (storedProgramName(), "Forwarded Lead");
}

TEST_F (AppRun, FirstLaunchImportsNothingFromItsCommandLine)
{
    const auto file = writeProgramFile ("Ignored.veltprog", "Ignored On Start");
    startFirst ({ file.getFullPathName() });
    quitFirst();
    EXPECT_NE (storedProgramName(), "Ignored On Start");
}

TEST_F (AppRun, DamagedFilesAreKeptAsideAndEveryStartRuns)
{
    // Each of these crashed every start before: too deep for the framework's parser.
    const struct { juce::File place; const char* reader; const char* corpusFile; } files[] = {
        { settingsFile(), "app-settings", "deep-nesting.settings" },
        { home.getChildFile (".config/Brellix/VELT_Settings.xml"), "processor-settings", "deep-nesting.xml" },
        { home.getChildFile (".config/VELT/Default.veltpresets"), "bank", "deep-nesting.veltpresets" },
    };

    for (const auto& f : files)
    {
        f.place.getParentDirectory().createDirectory();
        ASSERT_TRUE (velt::test::hostileCorpusFile (f.reader, f.corpusFile).copyFileTo (f.place));
    }

    startAndShowFirst();
    quitFirst();

    for (const auto& f : files)
    {
        const auto kept = velt::test::keptAsideCopies (f.place);
        ASSERT_EQ (kept.size(), 1) << f.place.getFullPathName();
        EXPECT_EQ (kept[0].loadFileAsString(), velt::test::hostileCorpusFile (f.reader, f.corpusFile).loadFileAsString());
        EXPECT_NE (juce::parseXML (f.place), nullptr) << "a fresh " << f.place.getFileName() << " was written";
    }

    // A stored position far outside any screen, and a host state size the holder would allocate.
    settingsFile().replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                    "  <VALUE name=\"windowX\" val=\"2147483647\"/>\n  <VALUE name=\"windowY\" val=\"-2147483648\"/>\n"
                                    "  <VALUE name=\"filterState\" val=\"999999999.AAAA\"/>\n</PROPERTIES>\n");
    startAndShowFirst();
    quitFirst();
    EXPECT_NE (storedProgramName(), "<no state>") << "the state of this run replaced the refused one";
}

struct ScreenCase
{
    const char* manager; // a window manager's program, or nullptr for none
    int width, height;
};

/** The application on an X display of its own, of a chosen size, under a window manager or
    none: a manager that maximises every window (matchbox) imposes a size the editor's
    proportions do not have. */
class AppRunOnScreenBase : public AppRun
{
protected:
    /** Starts the display, and the manager unless it is nullptr. */
    void startDisplay (const char* windowManager, int width, int height)
    {
        const auto serverLog = home.getChildFile ("xvfb.log");
        const auto size = juce::String (width) + "x" + juce::String (height) + "x24";
        ASSERT_TRUE (server.start ("/usr/bin/Xvfb", { "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", size }, {}, serverLog));

        // The server writes its display number on a line of its own once it is ready.
        ASSERT_TRUE (waitUntil ([&]
        {
            for (const auto& line : juce::StringArray::fromLines (serverLog.loadFileAsString()))
                if (line.trim().isNotEmpty() && line.trim().containsOnly ("0123456789"))
                    display = ":" + line.trim();

            return display.isNotEmpty();
        }, 20000)) << serverLog.loadFileAsString();

        if (windowManager != nullptr)
        {
            juce::StringPairArray env;
            env.set ("DISPLAY", display);
            env.set ("HOME", home.getFullPathName());
            ASSERT_TRUE (manager.start (windowManager, {}, env, home.getChildFile ("manager.log")));
        }
    }

    void TearDown() override
    {
        first.kill();
        manager.kill();
        server.kill();
        AppRun::TearDown();
    }

    ChildRunner server, manager;
};

class AppRunOnScreen : public AppRunOnScreenBase, public ::testing::WithParamInterface<ScreenCase>
{
protected:
    void SetUp() override
    {
        AppRun::SetUp();

        if (! IsSkipped())
            startDisplay (GetParam().manager, GetParam().width, GetParam().height);
    }
};

TEST_P (AppRunOnScreen, WindowSettlesOnTheScreenAndKeepsASizeThatFits)
{
    const auto& screen = GetParam();
    startFirst();

    juce::StringPairArray geometry;
    ASSERT_TRUE (waitForSettledWindow (geometry)) << log.loadFileAsString();

    const auto width = geometry["WIDTH"].getIntValue();
    const auto height = geometry["HEIGHT"].getIntValue();
    EXPECT_LE (width, screen.width);
    EXPECT_LE (height, screen.height);

    if (screen.manager == nullptr)
    {
        EXPECT_GE (geometry["X"].getIntValue(), 0);
        EXPECT_GE (geometry["Y"].getIntValue(), 0);
        EXPECT_LE (geometry["X"].getIntValue() + width, screen.width);
        EXPECT_LE (geometry["Y"].getIntValue() + height, screen.height);
    }

    quitFirst();

    // The editor took the size its window has, and saved no size the display cannot show.
    juce::MemoryBlock blob;
    const auto state = storedHostState (blob);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getChildElementAllSubText ("EditorWidth", {}).getIntValue(), width);
    EXPECT_EQ (state->getChildElementAllSubText ("EditorHeight", {}).getIntValue(), height);
}

INSTANTIATE_TEST_SUITE_P (Screens, AppRunOnScreen, ::testing::Values (
    ScreenCase { nullptr, 1366, 768 },
    ScreenCase { "/usr/bin/openbox", 1920, 1080 },
    ScreenCase { "/usr/bin/openbox", 1366, 768 },
    ScreenCase { "/usr/bin/matchbox-window-manager", 1920, 1080 },
    ScreenCase { "/usr/bin/matchbox-window-manager", 2560, 1440 }));

/** The application on a display of its own under openbox or no window manager, with the
    shared wave cache linked into its home and the update check off. */
class DesktopWindow : public AppRunOnScreen
{
protected:
    void SetUp() override
    {
        AppRunOnScreen::SetUp();

        if (IsSkipped() || HasFatalFailure())
            return;

        velt::test::linkSharedWaveCache (home);
        const auto updateSettings = home.getChildFile (".VELT3").getChildFile ("VELT3UpdateCheck.settings");
        updateSettings.getParentDirectory().createDirectory();
        updateSettings.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                        "  <VALUE name=\"updateCheckDisabled\" val=\"1\"/>\n</PROPERTIES>\n");
    }

    /** The whole screen, written to artifacts/name.png and read back. */
    juce::Image screenshot (const juce::String& name) const
    {
        const juce::File artifacts (VELT_ARTIFACT_DIR);
        artifacts.createDirectory();
        const auto file = artifacts.getChildFile (name + ".png");
        file.deleteFile();
        runCommand (onDisplay ({ "import", "-window", "root", file.getFullPathName() }));
        return juce::ImageFileFormat::loadFrom (file);
    }

    /** The screen pixel that shows the root's point (x, y), the root scaled by 1460 / 1752. */
    juce::Point<int> onScreen (int x, int y) const
    {
        return { origin.x + x * 1460 / 1752, origin.y + y * 1460 / 1752 };
    }

    static bool near (juce::Colour a, juce::Colour b, int tolerance = 16)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
               && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
    }

    /** Starts the application, waits until its window settles at 1460 wide and the root shows
        in a screenshot (artifacts/desktop-window.png), and finds the root's origin in it. */
    void showRoot()
    {
        startFirst();

        juce::StringPairArray geometry;
        ASSERT_TRUE (waitForSettledWindow (geometry)) << log.loadFileAsString();
        EXPECT_EQ (geometry["WIDTH"].getIntValue(), 1460);

        // The root's left margin is its background from the top to the footer: its first
        // column there, and that column's first row, are the root's origin on the screen.
        // While the loading overlay darkens the root nothing matches.
        const auto findRoot = [&]
        {
            const juce::Colour background (0xFF242424);
            const auto left = juce::jmax (0, geometry["X"].getIntValue() - 64);
            const auto middle = geometry["Y"].getIntValue() + geometry["HEIGHT"].getIntValue() / 2;

            for (int x = left; x < left + 256; ++x)
            {
                if (shot.getPixelAt (x, middle) != background)
                    continue;

                for (int y = juce::jmax (0, geometry["Y"].getIntValue() - 64); y < middle; ++y)
                {
                    if (shot.getPixelAt (x + 2, y) == background)
                    {
                        origin = { x, y };
                        return true;
                    }
                }
            }

            return false;
        };

        ASSERT_TRUE (waitUntil ([&]
        {
            shot = screenshot ("desktop-window");
            return shot.isValid() && findRoot();
        }, 30000)) << log.loadFileAsString();
    }

    /** The colour the last screenshot shows at the root's point (x, y). */
    juce::Colour at (int x, int y) const
    {
        const auto p = onScreen (x, y);
        return shot.getPixelAt (p.x, p.y);
    }

    /** Clicks the root's point (x, y) on the screen. */
    void click (int x, int y) const
    {
        const auto p = onScreen (x, y);
        runCommand (onDisplay ({ "xdotool", "mousemove", juce::String (p.x), juce::String (p.y), "click", "1" }));
    }

    juce::Point<int> origin;
    juce::Image shot;
};

TEST_P (DesktopWindow, ShowsTheDesktopEditorAndItsListButtonOpensTheProgramList)
{
    ASSERT_NO_FATAL_FAILURE (showRoot());

    EXPECT_EQ (shot.getPixelAt (origin.x + 1460 - 4, origin.y + 4), juce::Colour (0xFF242424)) << "the root is 1460 wide";
    EXPECT_TRUE (near (at (18, 244), juce::Colour (0xFF323E44))) << at (18, 244).toDisplayString (true);
    EXPECT_TRUE (near (at (130, 44), juce::Colour (0xFFC0C0C0), 40)) << at (130, 44).toDisplayString (true);
    EXPECT_TRUE (near (at (300, 44), juce::Colour (0xFF000000))) << at (300, 44).toDisplayString (true);

    // The list button (c - 164, 24, 40, 40) opens the program list panel over the root.
    click (876 - 164 + 20, 44);
    ASSERT_TRUE (waitUntil ([&]
    {
        shot = screenshot ("desktop-window-program-list");
        return shot.isValid() && near (at (8, 8), juce::Colour (0xFF323E44), 2);
    }, 20000)) << at (8, 8).toDisplayString (true);

    quitFirst();
}

TEST_P (DesktopWindow, SettingsButtonOpensTheSettingsPageAndItsAudioSetupOpensTheDevicesWindow)
{
    ASSERT_NO_FATAL_FAILURE (showRoot());

    // The page, 876 x 444 at scale 2 over the root's corner, is found by its two separators
    // (page x 296 and 576, two root pixels wide): the first starts at root y 64, the second at 48.
    const juce::Colour background (0xFF323E44);
    const auto separator = background.overlaidWith (juce::Colour (0xC0FFFFFF));
    const struct { int x, y; bool onSeparator; } probes[] = {
        { 593, 400, true }, { 1153, 400, true }, { 1153, 60, true }, { 593, 60, false },
        { 589, 400, false }, { 597, 400, false }, { 1149, 400, false }, { 1157, 400, false },
        { 4, 4, false }, { 1740, 880, false }, { 1740, 8, false },
    };

    const auto pageShown = [&]
    {
        for (const auto& probe : probes)
            if (! near (at (probe.x, probe.y), probe.onSeparator ? separator : background))
                return false;

        return true;
    };

    const auto probesSeen = [&]
    {
        juce::String seen;
        for (const auto& probe : probes)
            seen << probe.x << ", " << probe.y << ": " << at (probe.x, probe.y).toDisplayString (true) << "\n";
        return seen;
    };

    // The settings button (c + 172, 24, 40, 40).
    click (876 + 172 + 20, 44);
    ASSERT_TRUE (waitUntil ([&]
    {
        shot = screenshot ("settings-window");
        return shot.isValid() && pageShown();
    }, 20000)) << probesSeen();

    // "Open Audio and MIDI Setup..." (32, 72, 248, 24 on the page) opens the framework's own
    // window through the holder the application installed.
    const juce::String audioTitle ("^Audio/MIDI Settings$");
    EXPECT_EQ (windowGeometry (audioTitle).size(), 0);
    click (2 * (32 + 124), 2 * (72 + 12));

    juce::StringPairArray audioWindow;
    ASSERT_TRUE (waitUntil ([&]
    {
        audioWindow = windowGeometry (audioTitle);
        return audioWindow["WIDTH"].getIntValue() > 0 && audioWindow["HEIGHT"].getIntValue() > 0;
    }, 20000)) << log.loadFileAsString();

    EXPECT_NE (audioWindow["WINDOW"], windowGeometry()["WINDOW"]) << "a window of its own";
    screenshot ("settings-window-audio-setup");

    quitFirst();
}

INSTANTIATE_TEST_SUITE_P (Screens, DesktopWindow, ::testing::Values (ScreenCase { nullptr, 1920, 1080 },
                                                                      ScreenCase { "/usr/bin/openbox", 1920, 1080 }));

struct CompactCase
{
    const char* manager; // a window manager's program, or nullptr for none
    int size;            // the compact size step: 1 or 2
};

/** The application in its compact touch layout, restored from a host state that a processor
    wrote with the compact layout on at a size step. */
class AppRunCompact : public AppRunOnScreenBase, public ::testing::WithParamInterface<CompactCase>
{
};

TEST_P (AppRunCompact, WindowShowsTheCompactRootAtItsSizeStep)
{
    const auto& param = GetParam();
    ASSERT_NO_FATAL_FAILURE (startDisplay (param.manager, 1920, 1080));

    juce::MemoryBlock state;
    {
        velt::test::GuiSession elsewhere;
        velt::test::linkSharedWaveCache (elsewhere.getHome());
        VeltAudioProcessor processor;
        processor.setMobileEditor (true);
        processor.setMobileEditorSize (param.size);
        processor.getStateInformation (state);
    }

    // The overlay of a first start would cover the view.
    velt::test::linkSharedWaveCache (home);
    settingsFile().getParentDirectory().createDirectory();
    settingsFile().replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"filterState\" val=\""
                                    + state.toBase64Encoding() + "\"/>\n</PROPERTIES>\n");
    startFirst();

    juce::StringPairArray geometry;
    ASSERT_TRUE (waitForSettledWindow (geometry)) << log.loadFileAsString();

    // Kept with the build so anyone can look at the running window.
    const juce::File artifacts (VELT_ARTIFACT_DIR);
    artifacts.createDirectory();
    const auto shotFile = artifacts.getChildFile (juce::String ("compact-window-") + (param.manager != nullptr ? "openbox" : "bare")
                                                  + "-" + juce::String (param.size) + ".png");
    shotFile.deleteFile();
    runCommand (onDisplay ({ "import", "-window", "root", shotFile.getFullPathName() }));
    const auto shot = juce::ImageFileFormat::loadFrom (shotFile);
    ASSERT_TRUE (shot.isValid());

    // The root is found by its band behind the program row: the first row of the window
    // mostly in the band's grey, 175 root pixels below the root's top.
    const auto scale = param.size;
    const auto width = 568 * scale;
    const auto height = 320 * scale;
    const juce::Colour bandGrey (0xff303030);
    const auto windowX = geometry["X"].getIntValue();
    const auto windowWidth = geometry["WIDTH"].getIntValue();
    int left = -1, top = -1;

    for (int y = geometry["Y"].getIntValue(); y < shot.getHeight() && top < 0; ++y)
    {
        int grey = 0, first = -1;

        for (int x = windowX; x < windowX + windowWidth; ++x)
            if (shot.getPixelAt (x, y) == bandGrey)
            {
                ++grey;
                first = first < 0 ? x : first;
            }

        if (grey > width / 2)
        {
            left = first;
            top = y - 175 * scale;
        }
    }

    ASSERT_GE (top, 0) << "no band in the window";
    const auto at = [&] (int x, int y) { return shot.getPixelAt (left + x * scale + scale / 2, top + y * scale + scale / 2); };

    EXPECT_EQ (at (300, 180), juce::Colour (0xff303030)) << "the band behind the program row";
    EXPECT_EQ (at (330, 212), juce::Colour (0xff303030));
    EXPECT_EQ (at (560, 300), juce::Colour (0xff000000)) << "the black ground";
    EXPECT_EQ (at (2, 100), juce::Colour (0xff323e44)) << "the OSC page";

    quitFirst();

    juce::MemoryBlock blob;
    const auto stored = storedHostState (blob);
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->getChildElementAllSubText ("EditorWidth", {}).getIntValue(), width);
    EXPECT_EQ (stored->getChildElementAllSubText ("EditorHeight", {}).getIntValue(), height);
    EXPECT_EQ (stored->getChildElementAllSubText ("MobileEditor", {}), "1");
}

INSTANTIATE_TEST_SUITE_P (Layouts, AppRunCompact, ::testing::Values (
    CompactCase { nullptr, 1 }, CompactCase { nullptr, 2 }, CompactCase { "/usr/bin/openbox", 1 },
    CompactCase { "/usr/bin/openbox", 2 }));
}
