#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

/** The text of the trip key label: the mask while a key is stored, else nothing.

    Any other text the label is given is a key to store, not a text to show. That is what the
    label's editor held when an edit ended: JUCE's label copies it into its text value, on
    Return and on a click elsewhere even before its hide callback runs. Taking it here stores
    it and puts the mask in its place within that copy, so the label never holds the key, not
    even for a moment. Message thread only.
*/
class TripKeyText : public juce::Value::ValueSource
{
public:
    /** Stores a typed key and returns what the label shows afterwards. */
    using Store = std::function<juce::String (const juce::String& typed)>;

    TripKeyText (juce::String shownText, Store storeTypedKey);

    juce::var getValue() const override { return shown; }
    void setValue (const juce::var& newValue) override;

private:
    juce::String shown;
    Store store;
};
