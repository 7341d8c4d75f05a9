#include "editor/pages/IphoneEditorBase.h"

#include "editor/services/VeltLookAndFeel.h"
#include "editor/services/VeltResources.h"
#include "editor/shell/VeltLed.h"
#include "orvojuce/widgets/OrvoLed.h"

namespace
{
// The knobs draw their value text inside themselves in a rectangle of this size.
constexpr int knobTextWidth = 56;
constexpr int knobTextHeight = 15;

const juce::Colour editorText (0xFF000000);
const juce::Colour editorGround (0x00000000);

juce::String shownText (const ControlLayout& control, const juce::String& text)
{
    return control.translated ? juce::translate (text) : text;
}
}

IphoneEditorBase::IphoneEditorBase (VeltAudioProcessor& processorToUse, FlickListener* listener)
    : MainComponentBase (processorToUse), flickListener (listener)
{
    // A press on a page starts a flick; it never takes the keyboard focus.
    setMouseClickGrabsKeyboardFocus (false);
}

IphoneEditorBase::~IphoneEditorBase()
{
    detachFromProcessor();
    stopListeningToParameters();
    cancelPendingUpdate();

    for (auto& control : controls)
        control.component.reset();

    controls.clear();
    bindings.clear();
}

//==============================================================================
void IphoneEditorBase::build (const PageLayout& layout)
{
    addControls (layout);
    setSize (layout.width, layout.height);
    initialise();
}

void IphoneEditorBase::addControls (const PageLayout& layout)
{
    background = juce::Colour (layout.background);

    for (const auto& control : layout.controls)
    {
        auto component = createControl (layout, control);
        addAndMakeVisible (*component);
        // Relative places are placed again by resized() whenever the width changes.
        component->setBounds (control.place.boundsFor (getWidth()));

        if (control.parameter != ControlLayout::noParameter)
            bindParameter (control.parameter, component.get());

        controls.push_back ({ control, std::move (component) });
    }
}

std::unique_ptr<juce::Component> IphoneEditorBase::createControl (const PageLayout& layout, const ControlLayout& control)
{
    const auto colour = juce::Colour (control.colour);
    const auto hasColour = control.colour != lookAndFeelColour;

    switch (control.kind)
    {
        case ControlKind::title:
        case ControlKind::caption:
        {
            auto label = std::make_unique<juce::Label> (juce::String(), shownText (control, control.text));
            label->setFont (layout.fontFor (control));
            label->setJustificationType (control.justification);
            label->setEditable (false, false, false);

            if (hasColour)
                label->setColour (juce::Label::textColourId, colour);

            label->setColour (juce::TextEditor::textColourId, editorText);
            label->setColour (juce::TextEditor::backgroundColourId, editorGround);
            return label;
        }

        case ControlKind::knob:
        {
            auto slider = std::make_unique<juce::Slider> (juce::String());
            slider->setRange (control.range.minimum, control.range.maximum, control.range.step);

            if (control.range.skew != 1.0)
                slider->setSkewFactor (control.range.skew);

            slider->setSliderStyle (juce::Slider::Rotary);
            slider->setTextBoxStyle (juce::Slider::NoTextBox, false, knobTextWidth, knobTextHeight);

            if (hasColour)
                slider->setColour (juce::Slider::thumbColourId, colour);

            if (auto* look = lookAndFeelFor (control.valueText))
                slider->setLookAndFeel (look);

            if (auto* listener = dynamic_cast<juce::Slider::Listener*> (this))
                slider->addListener (listener);

            return slider;
        }

        case ControlKind::toggle:
        {
            auto button = std::make_unique<juce::ToggleButton> (shownText (control, control.text));

            if (hasColour)
                button->setColour (juce::ToggleButton::textColourId, colour);

            if (auto* listener = dynamic_cast<juce::Button::Listener*> (this))
                button->addListener (listener);

            return button;
        }

        case ControlKind::choiceBox:
        {
            auto box = std::make_unique<juce::ComboBox> (juce::String());
            box->setEditableText (false);
            box->setJustificationType (control.justification);
            box->setTextWhenNothingSelected ({});
            box->setTextWhenNoChoicesAvailable (TRANS ("(no choices)"));

            for (int i = 0; i < control.items.size(); ++i)
                box->addItem (shownText (control, control.items[i]), i + 1);

            if (auto* listener = dynamic_cast<juce::ComboBox::Listener*> (this))
                box->addListener (listener);

            return box;
        }

        case ControlKind::filmStrip:
            return std::make_unique<orvojuce::OrvoLed> (VeltResources::getImage (control.image), control.frames);

        case ControlKind::led:
        {
            auto light = std::make_unique<VeltLed>();
            light->setLitColour (colour);
            return light;
        }
    }

    return std::make_unique<juce::Component>();
}

juce::LookAndFeel* IphoneEditorBase::lookAndFeelFor (ValueText valueText)
{
    auto provide = [] (auto& look, auto make) -> juce::LookAndFeel*
    {
        if (look == nullptr)
            look = make();

        return look.get();
    };

    switch (valueText)
    {
        case ValueText::plain: return nullptr;
        case ValueText::hz:    return provide (hzLook, [] { return std::make_unique<VeltLookAndFeelHz>(); });
        case ValueText::bpm:   return provide (bpmLook, [] { return std::make_unique<VeltLookAndFeelBpm>(); });
        case ValueText::sec:   return provide (secLook, [] { return std::make_unique<VeltLookAndFeelSec>(); });
    }

    return nullptr;
}

juce::Component* IphoneEditorBase::getControl (int row) const noexcept
{
    return juce::isPositiveAndBelow (row, (int) controls.size()) ? controls[(size_t) row].component.get() : nullptr;
}

//==============================================================================
void IphoneEditorBase::bindParameter (int parameterIndex, juce::Component* control)
{
    // The table grows only before initialise(): parameter notifications read it from any thread.
    jassert (! listeningToParameters);
    bindings.push_back (std::make_unique<ParameterBinding> (parameterIndex, control));
}

int IphoneEditorBase::getBoundParameterIndex (const juce::Component* control) const noexcept
{
    const auto* binding = findBinding (control);
    return binding != nullptr ? binding->parameterIndex : -1;
}

const IphoneEditorBase::ParameterBinding* IphoneEditorBase::findBinding (const juce::Component* control) const noexcept
{
    for (const auto& binding : bindings)
        if (binding->control == control)
            return binding.get();

    return nullptr;
}

float IphoneEditorBase::snappedValueOf (const juce::RangedAudioParameter& parameter)
{
    const auto& range = parameter.getNormalisableRange();
    return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter.getValue())));
}

juce::RangedAudioParameter* IphoneEditorBase::getBoundParameter (int parameterIndex) const
{
    const auto& parameters = processor.getParameters();

    if (! juce::isPositiveAndBelow (parameterIndex, parameters.size()))
        return nullptr;

    return dynamic_cast<juce::RangedAudioParameter*> (parameters.getUnchecked (parameterIndex));
}

void IphoneEditorBase::listenToParameters()
{
    if (listeningToParameters)
        return;

    listeningToParameters = true;

    for (const auto& binding : bindings)
        if (auto* parameter = getBoundParameter (binding->parameterIndex))
            parameter->addListener (&parameterLink);
}

void IphoneEditorBase::stopListeningToParameters()
{
    if (! listeningToParameters)
        return;

    listeningToParameters = false;

    for (const auto& binding : bindings)
        if (auto* parameter = getBoundParameter (binding->parameterIndex))
            parameter->removeListener (&parameterLink);
}

//==============================================================================
void IphoneEditorBase::sendToParameter (const juce::Component* control, float value)
{
    const auto* binding = findBinding (control);

    if (binding == nullptr)
        return;

    if (auto* parameter = getBoundParameter (binding->parameterIndex))
    {
        // The parameter's range clamps the value; the control's own range is not consulted.
        const auto& range = parameter->getNormalisableRange();
        parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (value)));
    }
}

void IphoneEditorBase::handleSliderValueChanged (juce::Slider* slider)
{
    if (slider != nullptr)
        sendToParameter (slider, (float) slider->getValue());
}

void IphoneEditorBase::handleComboBoxChanged (juce::ComboBox* box)
{
    if (box == nullptr)
        return;

    const auto position = box->getSelectedItemIndex();

    if (position >= 0)
        sendToParameter (box, (float) position);
}

void IphoneEditorBase::handleButtonClicked (juce::Button* button)
{
    MainComponentBase::buttonClicked (button);

    if (auto* toggle = dynamic_cast<juce::ToggleButton*> (button))
        sendToParameter (toggle, toggle->getToggleState() ? 1.0f : 0.0f);
}

void IphoneEditorBase::handleSliderDragStarted (juce::Slider* slider)
{
    if (const auto* binding = findBinding (slider))
        if (auto* parameter = getBoundParameter (binding->parameterIndex))
            parameter->beginChangeGesture();
}

void IphoneEditorBase::handleSliderDragEnded (juce::Slider* slider)
{
    if (const auto* binding = findBinding (slider))
        if (auto* parameter = getBoundParameter (binding->parameterIndex))
            parameter->endChangeGesture();
}

//==============================================================================
void IphoneEditorBase::initialise()
{
    listenToParameters();
    MainComponentBase::initialise();
    fillChoiceBoxes();

    for (auto* child : getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            label->setInterceptsMouseClicks (false, false);

    knobModeChanged (processor.getKnobMode());
    refreshAllControls();
}

void IphoneEditorBase::fillChoiceBoxes()
{
    for (auto* child : getChildren())
    {
        auto* box = dynamic_cast<juce::ComboBox*> (child);
        const auto* binding = box != nullptr ? findBinding (box) : nullptr;

        if (binding == nullptr)
            continue;

        // A box bound to any other kind of parameter keeps the items its page gave it.
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (getBoundParameter (binding->parameterIndex));

        if (choice == nullptr)
            continue;

        box->clear (juce::dontSendNotification);

        for (int k = 0; k < choice->choices.size(); ++k)
            if (choice->choices[k].isNotEmpty())
                box->addItem (choice->choices[k], k + 1);
    }
}

void IphoneEditorBase::refreshAllControls()
{
    for (auto& binding : bindings)
        binding->dirty.store (true, std::memory_order_relaxed);

    triggerAsyncUpdate();
}

void IphoneEditorBase::parameterValueChanged (int parameterIndex, float)
{
    for (auto& binding : bindings)
        if (binding->parameterIndex == parameterIndex)
            binding->dirty.store (true, std::memory_order_relaxed);

    parameterChanged.store (true);

    // The processor's own notification may have run its refresh before these marks were made.
    triggerAsyncUpdate();
}

void IphoneEditorBase::handleAsyncUpdate()
{
    MainComponentBase::handleAsyncUpdate();

    for (auto& binding : bindings)
        if (binding->dirty.exchange (false, std::memory_order_relaxed))
            refreshControl (*binding);
}

void IphoneEditorBase::refreshControl (ParameterBinding& binding)
{
    auto* parameter = getBoundParameter (binding.parameterIndex);

    if (parameter == nullptr)
        return;

    const auto value = snappedValueOf (*parameter);
    auto* control = binding.control;

    if (auto* toggle = dynamic_cast<juce::ToggleButton*> (control))
    {
        toggle->setToggleState (value >= 0.5f, juce::dontSendNotification);
    }
    else if (auto* slider = dynamic_cast<juce::Slider*> (control))
    {
        slider->setValue (value, juce::dontSendNotification);
    }
    else if (auto* box = dynamic_cast<juce::ComboBox*> (control))
    {
        const auto position = (int) value;
        box->setSelectedId (juce::isPositiveAndBelow (position, box->getNumItems()) ? box->getItemId (position) : 0,
                            juce::dontSendNotification);
    }
    else if (auto* strip = dynamic_cast<orvojuce::OrvoLed*> (control))
    {
        strip->setValue (strip->numFrames > 1 ? value / (float) (strip->numFrames - 1) : 0.0f);
    }
}

//==============================================================================
void IphoneEditorBase::paint (juce::Graphics& g)
{
    g.fillAll (background);
}

void IphoneEditorBase::resized()
{
    MainComponentBase::resized();

    for (auto& control : controls)
        if (control.layout.place.fromCentre)
            control.component->setBounds (control.layout.place.boundsFor (getWidth()));
}

void IphoneEditorBase::mouseDown (const juce::MouseEvent& event)
{
    if (flickListener == nullptr)
        return;

    flick.start (event.x, event.eventTime.toMilliseconds());
    flickListener->flickStarted();
}

void IphoneEditorBase::mouseDrag (const juce::MouseEvent& event)
{
    if (flickListener == nullptr)
        return;

    flick.add (event.x, event.eventTime.toMilliseconds());
    flickListener->flickMoved (event.getOffsetFromDragStart().x);
}

void IphoneEditorBase::mouseUp (const juce::MouseEvent& event)
{
    if (flickListener == nullptr)
        return;

    flick.add (event.x, event.eventTime.toMilliseconds());
    flickListener->flickEnded (event.getOffsetFromDragStart().x, flick.getVelocity());
}
