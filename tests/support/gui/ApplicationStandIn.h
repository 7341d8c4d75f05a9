#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace velt::test
{
/** The least of an application, for code that acts only inside one:
    JUCEApplicationBase::getInstance() is not null while this lives. */
class ApplicationStandIn
{
private:
    class Application : public juce::JUCEApplication
    {
    public:
        const juce::String getApplicationName() override { return "VELT3 test"; }
        const juce::String getApplicationVersion() override { return "0"; }
        void initialise (const juce::String&) override {}
        void shutdown() override {}
    };

    static juce::JUCEApplicationBase* createNothing() { return nullptr; }

    // JUCE expects an application object only inside a program that declares one.
    const juce::ScopedValueSetter<juce::JUCEApplicationBase::CreateInstanceFunction> declared {
        juce::JUCEApplicationBase::createInstance, createNothing
    };
    Application application;
};
}
