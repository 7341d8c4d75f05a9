#include "orvojuce/widgets/HeldKeyRepeat.h"

namespace orvojuce
{

HeldKeyRepeat::HeldKeyRepeat (std::function<void (juce::Button&)> fireKey)
    : fire (std::move (fireKey))
{
}

HeldKeyRepeat::~HeldKeyRepeat()
{
    stopTimer();
}

void HeldKeyRepeat::keyStateChanged (juce::Button& key)
{
    if (key.isDown())
    {
        heldKey = &key;
        startTimer (firstDelayMs);
    }
    else if (heldKey == &key)
    {
        stop();
    }
}

void HeldKeyRepeat::tick()
{
    auto* key = heldKey.getComponent();

    if (key == nullptr || ! key->isDown())
    {
        stop();
        return;
    }

    startTimer (laterDelayMs);
    fire (*key);
}

void HeldKeyRepeat::stop()
{
    stopTimer();
    heldKey = nullptr;
}

} // namespace orvojuce
