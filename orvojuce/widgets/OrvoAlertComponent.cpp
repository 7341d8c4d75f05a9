#include "orvojuce/widgets/OrvoAlertComponent.h"

namespace orvojuce
{

namespace
{
    const juce::Colour dimmingColour { 0xc0000000 };
    const juce::Colour boxColour { 0xff323e44 };
    const juce::Colour initialButtonColour { 0xff505050 };
    const juce::Colour selectedButtonColour { 0xff3c69aa };
    const juce::Colour otherButtonColour { 0xff808080 };

    constexpr float titleFontHeight = 20.0f;
    constexpr float messageFontHeight = 15.0f;
    constexpr int maxButtons = 3;

    void setUpLabel (juce::Label& label, float fontHeight, juce::Justification justification)
    {
        label.setEditable (false, false, false);
        label.setFont (juce::Font (fontHeight));
        label.setJustificationType (justification);
        label.setColour (juce::TextEditor::textColourId, juce::Colours::black);
        label.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    }
}

OrvoAlertComponent::OrvoAlertComponent (juce::Component* parent,
                                        const juce::String& title,
                                        const juce::String& message,
                                        const juce::StringArray& buttonTexts,
                                        int,
                                        std::function<void (int)> resultCallback)
    : onResult (std::move (resultCallback))
{
    jassert (parent != nullptr);

    setUpLabel (titleLabel, titleFontHeight, juce::Justification::centredLeft);
    setUpLabel (messageLabel, messageFontHeight, juce::Justification::topLeft);
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (messageLabel);

    for (auto* button : { &button1, &button2, &button3 })
    {
        button->addListener (this);
        button->setColour (juce::TextButton::buttonColourId, initialButtonColour);
        addAndMakeVisible (*button);
    }

    parent->addAndMakeVisible (this);
    parent->addComponentListener (this);

    titleLabel.setText (title, juce::dontSendNotification);
    messageLabel.setText (message, juce::dontSendNotification);

    buttonCount = juce::jmin (buttonTexts.size(), maxButtons);
    juce::TextButton* buttons[] = { &button1, &button2, &button3 };

    for (int i = 0; i < buttonCount; ++i)
        buttons[i]->setButtonText (buttonTexts[i]);

    setBounds (0, 0, parent->getWidth(), parent->getHeight());

    setWantsKeyboardFocus (true);
    grabKeyboardFocus();

    selectedButton = 1;
    updateButtonColours();

    if (scaleFactor > 1.0f)
        updateFontsForScale();
}

void OrvoAlertComponent::showOk (juce::Component* parent, const juce::String& title,
                                 const juce::String& message, std::function<void (int)> onResult)
{
    new OrvoAlertComponent (parent, title, message, { TRANS ("OK") }, 0, std::move (onResult));
}

void OrvoAlertComponent::showYesNo (juce::Component* parent, const juce::String& title,
                                    const juce::String& message, std::function<void (int)> onResult)
{
    new OrvoAlertComponent (parent, title, message, { TRANS ("Yes"), TRANS ("No") }, 0,
                            std::move (onResult));
}

void OrvoAlertComponent::showYesNoCancel (juce::Component* parent, const juce::String& title,
                                          const juce::String& message, std::function<void (int)> onResult)
{
    new OrvoAlertComponent (parent, title, message,
                            { TRANS ("Yes"), TRANS ("No"), TRANS ("Cancel") }, 0,
                            std::move (onResult));
}

void OrvoAlertComponent::dismiss()
{
    detachFromParent();
    delete this;
}

//==============================================================================
juce::Rectangle<int> OrvoAlertComponent::computeBox (float s) const
{
    const int cx = getWidth() / 2;
    const int cy = getHeight() / 2;
    const int bw = juce::roundToInt (520.0f * s);
    const int bh = juce::roundToInt (168.0f * s);
    return { cx - bw / 2, cy - bh / 2, bw, bh };
}

void OrvoAlertComponent::layoutForScale (float s)
{
    const auto r = [s] (float x) { return juce::roundToInt (x * s); };
    const int cx = getWidth() / 2;
    const int cy = getHeight() / 2;

    boxBounds = computeBox (s);

    const int tw = r (488.0f);
    titleLabel.setBounds (cx - tw / 2, cy - r (80.0f), tw, r (32.0f));

    const int mh = r (80.0f);
    messageLabel.setBounds (cx - tw / 2, cy - mh / 2, tw, mh);

    int offsets[maxButtons] = { 0, 0, 0 };

    if (buttonCount == 2)
    {
        offsets[0] = r (-80.0f);
        offsets[1] = r (80.0f);
    }
    else if (buttonCount >= 3)
    {
        offsets[0] = r (-144.0f);
        offsets[2] = r (144.0f);
    }

    const int kw = r (120.0f);
    const int kh = r (24.0f);
    const int ky = cy + r (60.0f) - kh / 2;
    juce::TextButton* buttons[] = { &button1, &button2, &button3 };

    for (int i = 0; i < maxButtons; ++i)
    {
        buttons[i]->setBounds (cx - kw / 2 + offsets[i], ky, kw, kh);
        buttons[i]->setVisible (i == 0 || i < buttonCount);
    }
}

void OrvoAlertComponent::resized()
{
    layoutForScale (scaleFactor);
}

void OrvoAlertComponent::paint (juce::Graphics& g)
{
    g.fillAll (dimmingColour);

    const auto box = (boxBounds.getWidth() < 1 || boxBounds.getHeight() < 1) ? computeBox (scaleFactor)
                                                                             : boxBounds;
    g.setColour (boxColour);
    g.fillRect (box);
}

bool OrvoAlertComponent::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();

    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return true;

    const int code = key.getKeyCode();

    if (code == juce::KeyPress::spaceKey || code == juce::KeyPress::returnKey)
    {
        closeWithResult (selectedButton);
    }
    else if (code == juce::KeyPress::escapeKey)
    {
        closeWithResult (buttonCount);
    }
    else if (code == juce::KeyPress::leftKey)
    {
        selectedButton = selectedButton - 1 < 1 ? buttonCount : selectedButton - 1;
        updateButtonColours();
    }
    else if (code == juce::KeyPress::rightKey)
    {
        selectedButton = selectedButton + 1 > buttonCount ? 1 : selectedButton + 1;
        updateButtonColours();
    }

    return true;
}

void OrvoAlertComponent::buttonClicked (juce::Button* button)
{
    if (button == &button1)
        closeWithResult (1);
    else if (button == &button2)
        closeWithResult (2);
    else if (button == &button3)
        closeWithResult (3);
}

//==============================================================================
void OrvoAlertComponent::closeWithResult (int result)
{
    // The callback may open another alert on the parent or even delete the parent
    // (which deletes this alert), so it runs on a copy and the alert checks that it
    // still exists afterwards.
    if (onResult)
    {
        const SafePointer<OrvoAlertComponent> self (this);
        auto callback = onResult;
        callback (result);

        if (self == nullptr)
            return;
    }

    detachFromParent();
    delete this;
}

void OrvoAlertComponent::updateButtonColours()
{
    int number = 1;

    for (auto* button : { &button1, &button2, &button3 })
    {
        button->setColour (juce::TextButton::buttonColourId,
                           number == selectedButton ? selectedButtonColour : otherButtonColour);
        ++number;
    }

    repaint();
}

void OrvoAlertComponent::updateFontsForScale()
{
    titleLabel.setFont (juce::Font (titleFontHeight * scaleFactor));
    messageLabel.setFont (juce::Font (messageFontHeight * scaleFactor));
}

void OrvoAlertComponent::detachFromParent()
{
    if (auto* parent = getParentComponent())
    {
        parent->removeComponentListener (this);
        parent->removeChildComponent (this);
    }
}

void OrvoAlertComponent::componentBeingDeleted (juce::Component& component)
{
    if (&component == getParentComponent())
    {
        detachFromParent();
        delete this;
    }
}

} // namespace orvojuce
