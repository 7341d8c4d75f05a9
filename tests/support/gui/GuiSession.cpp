#include "tests/support/gui/GuiHarness.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <sys/stat.h>

namespace velt::test
{
namespace
{
    int ignoreXError (Display*, XErrorEvent*) { return 0; }
}

GuiSession::GuiSession()
    : runtime (home.getFolder().getChildFile ("run"))
{
    runtime.createDirectory();
    ::chmod (runtime.getFullPathName().toRawUTF8(), 0700);

    if (const char* previous = std::getenv ("XDG_RUNTIME_DIR"))
    {
        hadRuntime = true;
        previousRuntime = juce::String::fromUTF8 (previous);
    }

    setenv ("XDG_RUNTIME_DIR", runtime.getFullPathName().toRawUTF8(), 1);

    XSetErrorHandler (ignoreXError);
    gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
}

GuiSession::~GuiSession()
{
    gui.reset();

    if (hadRuntime)
        setenv ("XDG_RUNTIME_DIR", previousRuntime.toRawUTF8(), 1);
    else
        unsetenv ("XDG_RUNTIME_DIR");
}

bool pumpUntil (const std::function<bool()>& predicate, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);

    while (! predicate() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    return predicate();
}

void pumpFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool pumpPosted (int timeoutMs)
{
    auto delivered = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([delivered] { *delivered = true; });
    return pumpUntil ([delivered] { return *delivered; }, timeoutMs);
}
}
