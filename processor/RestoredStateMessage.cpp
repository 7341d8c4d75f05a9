#include "processor/RestoredStateMessage.h"

RestoredStateMessage::RestoredStateMessage (VeltAudioProcessor& owner, VeltAudioProcessor::RestoredState restored)
    : processor (&owner), state (std::move (restored))
{
}

void RestoredStateMessage::messageCallback()
{
    if (auto* owner = processor.get())
        owner->deliverRestoredState (state);
}
