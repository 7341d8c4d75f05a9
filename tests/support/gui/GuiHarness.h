#pragma once

#include "tests/support/TemporaryHome.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

/*  The test harness for everything that needs JUCE's GUI: one session per test, a bounded
    message pump, snapshots written as PNG files with a pixel probe, and mouse input with
    explicit event times. A processor with its editor comes from ProcessorHarness.h.

        velt::test::GuiSession session;               // temporary HOME and runtime folder, GUI up
        MyView view;
        view.setSize (568, 143);
        auto shot = velt::test::Snapshot::of (view);  // rendered, no window needed
        shot.save();                                  // <build>/artifacts/<suite>/<test>.png
        EXPECT_EQ (shot.at (10, 10), juce::Colour (0xff323e44));

        view.addToDesktop (0);                        // mouse input goes through a real window
        velt::test::MouseDriver mouse (view);
        mouse.flick ({ 400, 70 }, { 100, 70 }, 0, 150);    // 300 px in 150 ms: 2 px/ms
        EXPECT_TRUE (velt::test::pumpUntil ([&] { return view.pageIndex() == 1; }, 2000));
*/
namespace velt::test
{
/** JUCE's GUI and a home of the test's own for the session's lifetime.

    HOME points at a fresh temporary folder (deleted afterwards) and XDG_RUNTIME_DIR at its
    private "run" folder, so every settings file, cache and instance socket the code under
    test finds lands there. X errors are ignored rather than ending the process: outside a JUCE
    application nothing else handles them, and a display without a window manager reports
    harmless ones. Sessions may follow each other in one test program.
*/
class GuiSession
{
public:
    GuiSession();
    ~GuiSession();

    GuiSession (const GuiSession&) = delete;
    GuiSession& operator= (const GuiSession&) = delete;

    const juce::File& getHome() const noexcept { return home.getFolder(); }
    const juce::File& getRuntimeFolder() const noexcept { return runtime; }

private:
    TemporaryHome home;
    juce::File runtime;
    juce::String previousRuntime;
    bool hadRuntime = false;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};

/** One GuiSession for a whole test program, for tests whose components need no home of
    their own per test. Register it once per program:
        const auto* const gui = ::testing::AddGlobalTestEnvironment (new velt::test::GuiTestEnvironment); */
class GuiTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { session = std::make_unique<GuiSession>(); }
    void TearDown() override { session.reset(); }

private:
    std::unique_ptr<GuiSession> session;
};

/** Runs the message loop until predicate() holds or timeoutMs have passed; returns predicate(). */
bool pumpUntil (const std::function<bool()>& predicate, int timeoutMs = 5000);

/** Runs the message loop for milliseconds, so posted messages and asynchronous calls arrive. */
void pumpFor (int milliseconds = 50);

/** Runs the message loop until every message posted before the call has been delivered
    (the queue is first in, first out), or timeoutMs have passed; returns whether they were. */
bool pumpPosted (int timeoutMs = 30000);

/** A component rendered into an image with createComponentSnapshot (children included, no
    window needed), to be probed and kept as a PNG beside the build. */
class Snapshot
{
public:
    /** Renders the component's whole area; scale 2 gives twice as many pixels each way. */
    static Snapshot of (juce::Component& component, float scale = 1.0f);

    /** Writes <build>/artifacts/<suite>/<test>.png, or <test>-<name>.png when a name is given,
        for the running test; returns the file (empty when writing failed). */
    juce::File save (const juce::String& name = {}) const;

    /** The pixel at (x, y) in snapshot pixels; transparent black outside the image. */
    juce::Colour at (int x, int y) const;

    const juce::Image& getImage() const noexcept { return image; }

private:
    explicit Snapshot (juce::Image rendered) : image (std::move (rendered)) {}

    juce::Image image;
};

/** The left mouse button on a component that is on the desktop, sent through its window the
    way the platform sends it, each event at the time given (milliseconds on any clock that
    only moves forward), so the velocities that views compute from event times are exact.
    Positions are in the target's own coordinates. */
class MouseDriver
{
public:
    explicit MouseDriver (juce::Component& target);

    void press (juce::Point<float> position, juce::int64 timeMs);
    void drag (juce::Point<float> position, juce::int64 timeMs);
    void release (juce::Point<float> position, juce::int64 timeMs);

    /** press and release at the same place, releaseAfterMs apart. */
    void click (juce::Point<float> position, juce::int64 timeMs, int releaseAfterMs = 50);

    /** press at from, steps drags evenly spaced in place and time, release at to after
        durationMs: a flick of (to - from) / durationMs pixels per millisecond. */
    void flick (juce::Point<float> from, juce::Point<float> to, juce::int64 startMs, int durationMs, int steps = 8);

private:
    void send (juce::Point<float> position, juce::ModifierKeys buttons, juce::int64 timeMs);

    juce::Component& target;
};
}
