#include "settings/TripKeyText.h"

TripKeyText::TripKeyText (juce::String shownText, Store storeTypedKey)
    : shown (std::move (shownText)), store (std::move (storeTypedKey))
{
}

void TripKeyText::setValue (const juce::var& newValue)
{
    const auto text = newValue.toString();

    if (text == shown)
        return;

    shown = store (text);

    // At once: the label hears of the mask inside its own copy (closing its editor there if
    // it is still open), so no later update can close an edit opened meanwhile.
    sendChangeMessage (true);
}
