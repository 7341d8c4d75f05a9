#include "editor/IphoneMainComponent.h"

#include "editor/pages/IphoneEditorFrames.h"
#include "editor/services/EditorServices.h"
#include "editor/services/StandaloneHostQuery.h"
#include "editor/shell/LoadingComponent.h"
#include "editor/shell/RootWidgets.h"
#include "lists/IphoneMiniProgramList.h"
#include "orvojuce/widgets/OrvoLed.h"

#include <functional>

namespace
{
struct Tab
{
    const char* name;
    std::function<juce::Component* (VeltAudioProcessor&)> make;
};

template <typename Content>
Tab tab (const char* name)
{
    return { name, [] (VeltAudioProcessor& processor) -> juce::Component* { return new Content (processor); } };
}

/** The tabs in their order; LIST (index 0) goes inside the stand-alone application. */
const std::vector<Tab>& tabTable()
{
    static const std::vector<Tab> tabs {
        tab<IphoneMiniProgramList> ("LIST"),
        tab<IphoneOscEditorFrame> ("OSC"),
        tab<IphoneFilterEditorFrame> ("FLT"),
        tab<IphoneAmpEditorFrame> ("AMP"),
        tab<IphoneEgLfoEditorFrame> ("EG/LFO"),
        tab<IphoneModEditorFrame> ("MOD"),
        tab<IphoneFxEditorFrame> ("FX"),
        tab<IphoneMasterEditorFrame> ("MASTER"),
    };
    return tabs;
}

constexpr int oscTab = 1;
const juce::Colour tabColour { 0xffd3d3d3 };
const juce::Colour background { 0xff000000 };
const juce::Colour band { 0xff303030 };
const juce::Colour dimText { 0x80ffffff };
constexpr float captionHeight = 10.0f;
constexpr float programTextHeight = 17.0f;
constexpr float smallTextHeight = 12.0f;

/** Row i of the meters (BREATH, VIBRATO, VIB.RAW, GLIDE, PITCH B.): caption, then meter. */
juce::Rectangle<int> captionBounds (int row) { return { 352, 232 + 16 * row, 56, 24 }; }
juce::Rectangle<int> meterBounds (int row) { return { 400, 240 + 16 * row, 152, 8 }; }
}

IphoneMainComponent::IphoneMainComponent (VeltAudioProcessor& processorToUse)
    : MainComponentBase (processorToUse)
{
    using RootWidgets::makeIconButton;
    using RootWidgets::makeLabel;
    const auto left = juce::Justification::centredLeft;

    visualiser = std::make_unique<VisualiserView> (visualiserBufferSize);
    addChild (*visualiser);
    meterRows.build (*this, captionHeight, captionBounds, meterBounds);
    meterHeading = makeLabel ("MIDI MONITOR", smallTextHeight, juce::Justification::centred);
    addChild (*meterHeading, { 400, 216, 152, 24 });
    programName = makeLabel ("PROGRAM NAME", programTextHeight, left);
    programName->setEditable (true, true, false);
    programName->addListener (this);
    addChild (*programName, { 144, 184, 184, 24 });

    tabs = std::make_unique<juce::TabbedComponent> (juce::TabbedButtonBar::TabsAtBottom);
    addChild (*tabs);
    tabs->setTabBarDepth (tabBarDepth);

    for (const auto& entry : tabTable())
        tabs->addTab (TRANS (entry.name), tabColour, entry.make (processor), true);

    tabs->setCurrentTabIndex (oscTab);

    sizeLabel = makeLabel ("label text", smallTextHeight, left);
    sizeLabel->setColour (juce::Label::textColourId, dimText);
    addChild (*sizeLabel, { 0, 0, 88, 16 });
    settingsButton = makeIconButton ("settings", *this);
    addChild (*settingsButton);
    keyboardButton = makeIconButton ("keyboard", *this);
    addChild (*keyboardButton);
    exportButton = makeIconButton ("export", *this);
    addChild (*exportButton);
    importButton = makeIconButton ("import", *this);
    addChild (*importButton);
    previousButton = RootWidgets::makeTextButton ("<", *this, RootWidgets::textButtonColour);
    addChild (*previousButton, { 8, 184, 40, 24 });
    nextButton = RootWidgets::makeTextButton (">", *this, RootWidgets::textButtonColour);
    addChild (*nextButton, { 56, 184, 40, 24 });
    writeButton = makeIconButton ("write", *this);
    addChild (*writeButton);
    programNumber = makeLabel ("001", programTextHeight, juce::Justification::centredRight);
    addChild (*programNumber, { 104, 184, 40, 24 });
    version = makeLabel ("(placeholder)", smallTextHeight, left);
    version->setColour (juce::Label::textColourId, dimText);
    addChild (*version, { 0, 304, 240, 16 });
    infoButton = makeIconButton ("info", *this);
    addChild (*infoButton);
    keyboardRow.build (*this, getKeyboardState(), *this, 216);
    programNumberButton = makeIconButton ({}, *this);
    addChild (*programNumberButton, { 104, 184, 40, 24 });
    liveViewButton = RootWidgets::makeTextButton ("LIVE VIEW", *this, RootWidgets::textButtonColour);
    addChild (*liveViewButton, { 8, 280, 72, 24 });
    uploadButton = makeIconButton ("upload", *this);
    addChild (*uploadButton);
    presetsButton = makeIconButton ("list", *this);
    addChild (*presetsButton);

    slots.visualiser = visualiser.get();
    meterRows.fillSlots (slots);
    slots.programName = programName.get();
    slots.settings = settingsButton.get();
    slots.keyboardToggle = keyboardButton.get();
    slots.previousProgram = previousButton.get();
    slots.nextProgram = nextButton.get();
    slots.write = writeButton.get();
    slots.programNumber = programNumber.get();
    slots.version = version.get();
    slots.info = infoButton.get();
    keyboardRow.fillSlots (slots);
    slots.programList = programNumberButton.get();
    slots.liveView = liveViewButton.get();
    slots.upload = uploadButton.get();

    if (processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
    {
        importButton->setVisible (false);
        exportButton->setVisible (false);
    }

    // The stand-alone application picks programs from its own lists; the current tab stays OSC.
    if (StandaloneHostQuery::isStandaloneHost())
        tabs->removeTab (0);

    // Built visible, so this hides the keyboard and its octave buttons.
    toggleKeyboard();
    handleAsyncUpdate();
    setSize (designWidth, designHeight);
    initialise();

    if (processor.isLoadingWaveTables())
    {
        loadingOverlay = std::make_unique<LoadingComponent>();
        addAndMakeVisible (*loadingOverlay);
        loadingOverlay->centreWithSize (getWidth(), getHeight());
    }

    tabs->setIndent (0);
    tabs->setOutline (0);
}

IphoneMainComponent::~IphoneMainComponent()
{
    // The audio thread pushes into the visualiser until the processor forgets this view.
    detachFromProcessor();
    animator.cancelAllAnimations (false);
}

void IphoneMainComponent::addChild (juce::Component& child, juce::Rectangle<int> bounds)
{
    addAndMakeVisible (child);

    if (! bounds.isEmpty())
        child.setBounds (bounds);
}

void IphoneMainComponent::paint (juce::Graphics& g)
{
    g.fillAll (background);
    g.setColour (band);
    g.fillRect (0, getHeight() - 145, getWidth(), 41);
}

void IphoneMainComponent::resized()
{
    const auto w = getWidth();
    const auto c = w / 2;

    keyboardRow.layout (w);
    // The key width follows the keyboard's width.
    MainComponentBase::resized();

    visualiser->setBounds (0, 216, w - 216, 104);
    tabs->setBounds (0, 0, w, 175);
    settingsButton->setBounds (c + 252, 8, 24, 24);

    const std::pair<juce::Component*, int> iconRow[] = {
        { presetsButton.get(), 60 }, { infoButton.get(), 92 }, { importButton.get(), 124 }, { exportButton.get(), 156 },
        { writeButton.get(), 188 }, { uploadButton.get(), 220 }, { keyboardButton.get(), 252 },
    };

    for (const auto& [button, offset] : iconRow)
        button->setBounds (c + offset, 184, 24, 24);

    sizeLabel->setText (juce::String (w) + " x " + juce::String (getHeight()), juce::dontSendNotification);
}

void IphoneMainComponent::timerCallback()
{
    // The fade hides the overlay at once, so it starts once and one removal follows it.
    if (loadingOverlay != nullptr && loadingOverlay->isVisible() && ! processor.isLoadingWaveTables())
    {
        animator.fadeOut (loadingOverlay.get(), overlayFadeMs);
        juce::Timer::callAfterDelay (overlayFadeMs, [self = juce::Component::SafePointer<IphoneMainComponent> (this)]
        {
            if (self != nullptr)
                self->removeLoadingOverlay();
        });
    }

    MainComponentBase::timerCallback();
}

void IphoneMainComponent::removeLoadingOverlay()
{
    if (loadingOverlay == nullptr)
        return;

    removeChildComponent (loadingOverlay.get());
    loadingOverlay.reset();
}

void IphoneMainComponent::buttonClicked (juce::Button* button)
{
    if (button == exportButton.get())
    {
        exportProgramFile();
        return;
    }

    if (button == importButton.get())
    {
        processor.openProgramFileChooser();
        return;
    }

    if (button == presetsButton.get())
        if (auto* editor = processor.getEditorServices())
            editor->showProgramList (true, false);

    MainComponentBase::buttonClicked (button);
}
