#include "editor/shell/IphoneLiveViewComponent.h"

#include "editor/shell/RootWidgets.h"
#include "orvojuce/widgets/OrvoLed.h"

namespace
{
/** Row i of the meters (BREATH, VIBRATO, VIB.RAW, GLIDE, PITCH B.): caption, then meter. */
juce::Rectangle<int> captionBounds (int row) { return { 296, 72 + 24 * row, 72, 16 }; }
juce::Rectangle<int> meterBounds (int row) { return { 376, 72 + 24 * row, 176, 16 }; }

constexpr float captionHeight = 15.0f;
constexpr float programTextHeight = 50.0f;
}

IphoneLiveViewComponent::IphoneLiveViewComponent (VeltAudioProcessor& processorToUse)
    : MainComponentBase (processorToUse)
{
    using RootWidgets::makeLabel;
    const auto left = juce::Justification::centredLeft;

    auto add = [this] (auto& child, juce::Rectangle<int> bounds = {})
    {
        addAndMakeVisible (*child);

        if (! bounds.isEmpty())
            child->setBounds (bounds);
    };

    visualiser = std::make_unique<VisualiserView> (visualiserBufferSize);
    add (visualiser);
    mainViewButton = RootWidgets::makeTextButton ("MAIN VIEW", *this);
    add (mainViewButton, { 8, 280, 72, 24 });
    previousButton = RootWidgets::makeTextButton ("<", *this);
    add (previousButton, { 16, 72, 120, 112 });
    nextButton = RootWidgets::makeTextButton (">", *this);
    add (nextButton, { 152, 72, 120, 112 });

    meterRows.build (*this, captionHeight, captionBounds, meterBounds);

    programName = makeLabel ("Program Name", programTextHeight, left);
    add (programName, { 120, 8, 432, 56 });
    programNumber = makeLabel ("000", programTextHeight, juce::Justification::centredRight);
    add (programNumber, { 16, 8, 104, 56 });

    keyboardRow.build (*this, getKeyboardState(), *this, 200);

    slots.visualiser = visualiser.get();
    slots.previousProgram = previousButton.get();
    slots.nextProgram = nextButton.get();
    meterRows.fillSlots (slots);
    slots.programName = programName.get();
    slots.programNumber = programNumber.get();
    keyboardRow.fillSlots (slots);

    setSize (designWidth, designHeight);
    initialise();
}

IphoneLiveViewComponent::~IphoneLiveViewComponent()
{
    // The audio thread pushes into the visualiser until the processor forgets this view.
    detachFromProcessor();
}

void IphoneLiveViewComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

void IphoneLiveViewComponent::resized()
{
    const auto w = getWidth();

    visualiser->setBounds (0, 264, w, 56);
    keyboardRow.layout (w);
    // The key width follows the keyboard's new width.
    MainComponentBase::resized();
}

void IphoneLiveViewComponent::buttonClicked (juce::Button* button)
{
    if (button == mainViewButton.get())
    {
        // Closing deletes this view: nothing of it is touched afterwards.
        if (auto* owner = dynamic_cast<MainComponentBase*> (getParentComponent()))
            owner->showLiveView (false);

        return;
    }

    MainComponentBase::buttonClicked (button);
}
