#pragma once

#include <juce_core/juce_core.h>

namespace velt::test
{
/** Points HOME at a fresh temporary folder while in scope and deletes it afterwards,
    so that every file the code under test finds through the user's folders lands there. */
class TemporaryHome
{
public:
    TemporaryHome();
    ~TemporaryHome();

    TemporaryHome (const TemporaryHome&) = delete;
    TemporaryHome& operator= (const TemporaryHome&) = delete;

    const juce::File& getFolder() const noexcept { return folder; }

private:
    juce::File folder;
    juce::String previousHome;
    bool hadHome = false;
};
}
