#include "tests/support/gui/GuiTestEnvironment.h"

#include <X11/Xlib.h>

namespace velt::test
{
namespace
{
    int ignoreXError (Display*, XErrorEvent*) { return 0; }
}

void GuiTestEnvironment::SetUp()
{
    XSetErrorHandler (ignoreXError);
    gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
}

void GuiTestEnvironment::TearDown()
{
    gui.reset();
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
}
