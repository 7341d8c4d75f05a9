#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>

namespace velt::test
{
/** Starts JUCE's GUI (message manager, desktop) once for a whole test program.
    Register it with ::testing::AddGlobalTestEnvironment (new GuiTestEnvironment).

    Outside a JUCE application, JUCE installs no X error handler, and Xlib's default
    one ends the process on the harmless errors a display without a window manager
    reports (unknown window-manager atoms). The environment installs one that ignores them.
*/
class GuiTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override;
    void TearDown() override;

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};

/** Runs the message loop for a while so that posted messages and async calls arrive. */
void pumpMessages (int milliseconds = 50);
}
