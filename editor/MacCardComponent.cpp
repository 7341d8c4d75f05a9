#include "editor/MacCardComponent.h"

#include "editor/pages/VeltFxTabbedComponent.h"
#include "editor/services/EditorServices.h"
#include "editor/shell/LoadingComponent.h"
#include "editor/shell/RootWidgets.h"
#include "orvojuce/widgets/OrvoLed.h"

MacCardComponent::MacCardComponent (VeltAudioProcessor& processorToUse)
    : IphoneEditorBase (processorToUse, nullptr)
{
    using MacCardLayout::Row;
    using MacCardLayout::Icon;

    // Children are added in their table order, which is also their z-order.
    for (const auto& card : MacCardLayout::cards())
    {
        auto page = card.make (processor);
        addAndMakeVisible (*page);
        page->setBounds (card.bounds());
        cards.push_back (std::move (page));
    }

    effectTabs = std::make_unique<VeltFxTabbedComponent>();
    addGroup (*effectTabs, 1, MacCardLayout::effectTabs());

    const auto layout = MacCardLayout::header();
    addHeaderRows (layout, Row::title, Row::title);
    lfoModGroup = std::make_unique<juce::TabbedComponent> (juce::TabbedButtonBar::TabsAtBottom);
    addGroup (*lfoModGroup, 2, MacCardLayout::lfoModTabs());
    addHeaderRows (layout, Row::eqLowKnob, Row::eqLowKnob);
    pitchRoutingGroup = std::make_unique<juce::TabbedComponent> (juce::TabbedButtonBar::TabsAtBottom);
    addGroup (*pitchRoutingGroup, 0, MacCardLayout::pitchRoutingTabs());
    addHeaderRows (layout, Row::subtitle, Row::volumeCaption);

    keyboard = std::make_unique<juce::MidiKeyboardComponent> (getKeyboardState(), juce::MidiKeyboardComponent::horizontalKeyboard);
    addAndMakeVisible (*keyboard);
    keyboard->setBounds (MacCardLayout::keyboardBounds);
    visualiser = std::make_unique<VisualiserView> (visualiserBufferSize);
    addAndMakeVisible (*visualiser);
    visualiser->setBounds (MacCardLayout::visualiserBounds);

    addHeaderRows (layout, Row::programName, Row::version);

    for (auto icon : { Icon::settings, Icon::exportProgram, Icon::importProgram, Icon::write, Icon::info })
        addIconButton (icon);

    addHeaderRows (layout, Row::breathMeterCaption, Row::vibratoMeter);
    octaveUp = addOctaveButton (">", MacCardLayout::octaveUpBounds);
    octaveDown = addOctaveButton ("<", MacCardLayout::octaveDownBounds);
    addHeaderRows (layout, Row::rawVibratoMeterCaption, Row::rawVibratoMeter);
    addIconButton (Icon::upload);
    addHeaderRows (layout, Row::breathResponseKnob, Row::breathResponseCaption);

    for (auto icon : { Icon::list, Icon::previous, Icon::next })
        addIconButton (icon);

    addHeaderRows (layout, Row::analogKnob, Row::analogCaption);

    if (processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        for (auto icon : { Icon::importProgram, Icon::exportProgram })
            iconButtons[(size_t) icon]->setVisible (false);

    if (auto* name = getHeaderControlAs<juce::Label> (Row::programName))
    {
        name->setEditable (true, true, false);
        name->addListener (this);
    }

    fillSlots();
    listenToEffects();
    effectTabs->setTabIndicator (0, true);

    for (auto* group : { static_cast<juce::TabbedComponent*> (effectTabs.get()), lfoModGroup.get(), pitchRoutingGroup.get() })
    {
        group->setIndent (0);
        group->setOutline (0);
    }

    setSize (designWidth, designHeight);
    initialise();

    // initialise() made every label transparent to the mouse; the name stays editable.
    if (auto* name = getHeaderControl (Row::programName))
        name->setInterceptsMouseClicks (true, true);

    if (processor.isLoadingWaveTables())
    {
        loadingOverlay = std::make_unique<LoadingComponent>();
        addAndMakeVisible (*loadingOverlay);
        loadingOverlay->setBounds (getLocalBounds());
    }
}

MacCardComponent::~MacCardComponent()
{
    // The audio thread pushes blocks into the visualiser until the processor forgets this view.
    detachFromProcessor();

    for (auto index : listenedEffectIndices)
        if (auto* parameter = getBoundParameter (index))
            parameter->removeListener (&getParameterListener());

    cancelPendingUpdate();
}

//==============================================================================
void MacCardComponent::addHeaderRows (const PageLayout& header, MacCardLayout::Row first, MacCardLayout::Row last)
{
    PageLayout rows = header;
    rows.controls.assign (header.controls.begin() + (int) first, header.controls.begin() + (int) last + 1);
    addControls (rows);
}

void MacCardComponent::addGroup (juce::TabbedComponent& group, int column, const std::vector<MacCardLayout::Tab>& tabs)
{
    addAndMakeVisible (group);
    group.setTabBarDepth (MacCardLayout::tabBarDepth);

    for (const auto& tab : tabs)
        group.addTab (TRANS (tab.name), juce::Colour (MacCardLayout::tabColour), tab.make (processor).release(), true);

    group.setCurrentTabIndex (0);
    group.setBounds (MacCardLayout::groupBounds (column));
}

void MacCardComponent::addIconButton (MacCardLayout::Icon icon)
{
    auto button = RootWidgets::makeIconButton (MacCardLayout::iconName (icon), *this);
    addAndMakeVisible (*button);
    button->setBounds (MacCardLayout::iconBounds (icon, getWidth()));
    iconButtons[(size_t) icon] = std::move (button);
}

std::unique_ptr<juce::TextButton> MacCardComponent::addOctaveButton (const char* text, juce::Rectangle<int> bounds)
{
    auto button = RootWidgets::makeOctaveButton (text, *this);
    addAndMakeVisible (*button);
    button->setBounds (bounds);
    return button;
}

void MacCardComponent::fillSlots()
{
    using MacCardLayout::Row;
    using MacCardLayout::Icon;

    slots.programNumber = getHeaderControlAs<juce::Label> (Row::programNumber);
    slots.programName = getHeaderControlAs<juce::Label> (Row::programName);
    slots.previousProgram = iconButtons[(size_t) Icon::previous].get();
    slots.nextProgram = iconButtons[(size_t) Icon::next].get();
    slots.keyboard = keyboard.get();
    slots.octaveUp = octaveUp.get();
    slots.octaveDown = octaveDown.get();
    slots.breathMeter = getHeaderControlAs<orvojuce::OrvoLed> (Row::breathMeter);
    slots.vibratoMeter = getHeaderControlAs<orvojuce::OrvoLed> (Row::vibratoMeter);
    slots.rawVibratoMeter = getHeaderControlAs<orvojuce::OrvoLed> (Row::rawVibratoMeter);
    slots.glideMeter = getHeaderControlAs<orvojuce::OrvoLed> (Row::glideMeter);
    slots.pitchBendMeter = getHeaderControlAs<orvojuce::OrvoLed> (Row::pitchBendMeter);
    slots.visualiser = visualiser.get();
    slots.version = getHeaderControlAs<juce::Label> (Row::version);
    slots.upload = iconButtons[(size_t) Icon::upload].get();
}

void MacCardComponent::listenToEffects()
{
    effectBaseIndices.add (-1);

    for (const auto* name : MacCardLayout::effectNames)
        effectBaseIndices.add (processor.getEffectParameterIndex (name));

    // An effect the processor does not know (-1) gets no listener and keeps its indicator.
    for (int tab = 1; tab < effectBaseIndices.size(); ++tab)
    {
        const auto index = effectBaseIndices[tab];

        if (listenedEffectIndices.contains (index))
            continue;

        if (auto* parameter = getBoundParameter (index))
        {
            parameter->addListener (&getParameterListener());
            listenedEffectIndices.add (index);
        }
    }
}

//==============================================================================
IphoneEditorBase* MacCardComponent::getCard (int column, int row) const noexcept
{
    // The cards are in table order: column by column, each from the top.
    const auto index = (size_t) (column * 4 + row);
    return juce::isPositiveAndBelow (column, 3) && juce::isPositiveAndBelow (row, 4) && index < cards.size()
               ? cards[index].get() : nullptr;
}

void MacCardComponent::closeSettingsPanel()
{
    if (auto* editor = processor.getEditorServices())
        editor->showSettings (false);
}

//==============================================================================
void MacCardComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (MacCardLayout::background));
    g.setColour (juce::Colour (MacCardLayout::frameFill));
    g.fillRoundedRectangle (MacCardLayout::programFrame, 5.0f);
    g.setColour (juce::Colour (MacCardLayout::frameOutline));
    g.drawRoundedRectangle (MacCardLayout::programFrame, 5.0f, 2.0f);

    g.setColour (juce::Colour (MacCardLayout::frameFill));

    using MacCardLayout::Row;

    for (auto row : { Row::breathMeter, Row::vibratoMeter, Row::rawVibratoMeter, Row::glideMeter, Row::pitchBendMeter })
        if (auto* meter = getHeaderControl (row))
            g.fillRect (meter->getBounds());
}

void MacCardComponent::resized()
{
    // The page base places the captions and the breath response knob counted from the centre.
    IphoneEditorBase::resized();

    for (size_t icon = 0; icon < iconButtons.size(); ++icon)
        if (auto& button = iconButtons[icon])
            button->setBounds (MacCardLayout::iconBounds ((MacCardLayout::Icon) icon, getWidth()));
}

void MacCardComponent::timerCallback()
{
    removeOverlayWhenLoaded();
    MainComponentBase::timerCallback();
}

void MacCardComponent::removeOverlayWhenLoaded()
{
    if (loadingOverlay == nullptr || overlayRemovalScheduled || processor.isLoadingWaveTables())
        return;

    // Asked once: a delayed call per tick would pile up until the first one ran.
    overlayRemovalScheduled = true;
    animator.fadeOut (loadingOverlay.get(), overlayFadeMs);
    juce::Component::SafePointer<MacCardComponent> self (this);
    juce::Timer::callAfterDelay (overlayFadeMs, [self]
    {
        if (self != nullptr)
            self->removeOverlay();
    });
}

void MacCardComponent::removeOverlay()
{
    if (loadingOverlay == nullptr)
        return;

    removeChildComponent (loadingOverlay.get());
    loadingOverlay.reset();
}

void MacCardComponent::handleAsyncUpdate()
{
    IphoneEditorBase::handleAsyncUpdate();
    refreshEffectIndicators();
}

void MacCardComponent::refreshEffectIndicators()
{
    // Tab 0, EXCITER, belongs to the core and stays lit.
    for (int tab = 1; tab < effectBaseIndices.size(); ++tab)
        if (auto* bypass = getBoundParameter (effectBaseIndices[tab]))
            effectTabs->setTabIndicator (tab, snappedValueOf (*bypass) < 0.5f);
}

//==============================================================================
void MacCardComponent::sliderValueChanged (juce::Slider* slider)
{
    handleSliderValueChanged (slider);
}

void MacCardComponent::sliderDragStarted (juce::Slider* slider)
{
    handleSliderDragStarted (slider);
}

void MacCardComponent::sliderDragEnded (juce::Slider* slider)
{
    handleSliderDragEnded (slider);
}

void MacCardComponent::labelTextChanged (juce::Label*)
{
    // The base renames the program through the name label's own change callback.
}

void MacCardComponent::buttonClicked (juce::Button* button)
{
    using MacCardLayout::Row;
    using MacCardLayout::Icon;

    auto* editor = processor.getEditorServices();
    const auto is = [&] (Icon icon) { return button == iconButtons[(size_t) icon].get(); };

    if (is (Icon::settings))
    {
        if (editor != nullptr)
            editor->showSettings (true);
    }
    else if (is (Icon::exportProgram))
    {
        exportProgramFile();
    }
    else if (is (Icon::importProgram))
    {
        processor.openProgramFileChooser();
    }
    else if (is (Icon::write) || is (Icon::list))
    {
        if (editor != nullptr)
            editor->showProgramList (true, is (Icon::write));
    }
    else if (is (Icon::info))
    {
        if (editor != nullptr)
            editor->showInfoPanel (true);
    }
    else
    {
        handleButtonClicked (button);
    }
}
