#include "editor/VeltAudioProcessorEditor.h"

#include "editor/IphoneMainComponent.h"
#include "editor/MacCardComponent.h"
#include "editor/shell/MacInfoComponent.h"
#include "lists/IphoneProgramList.h"
#include "lists/MacProgramListComponent.h"
#include "online/UpdateService.h"
#include "orvojuce/widgets/OrvoAlertComponent.h"
#include "processor/VeltAudioProcessor.h"
#include "settings/MacMiniSettingsComponent.h"
#include "settings/MacSettingsComponent.h"

#include <limits>

VeltAudioProcessorEditor::VeltAudioProcessorEditor (VeltAudioProcessor& processorToUse)
    : juce::AudioProcessorEditor (processorToUse),
      veltProcessor (processorToUse)
{
    // Every view, and every font (JUCE 7 resolves typefaces through the desktop default),
    // takes the product look-and-feel.
    juce::Desktop::getInstance().setDefaultLookAndFeel (&lookAndFeel);

    // Alerts are laid out for the editor's high-density views.
    orvojuce::OrvoAlertComponent::setScaleFactor (2.0f);

    setLayout (! veltProcessor.isMobileEditor());

    auto width = veltProcessor.getEditorWidth();
    auto height = veltProcessor.getEditorHeight();

    if (width < 0 || height < 0)
    {
        width = MacCardComponent::designWidth;
        height = MacCardComponent::designHeight;
    }

    setSizeWithinDisplay (width, height);

    const auto wrapper = veltProcessor.wrapperType;
    setConstrainer (&constrainer);
    setResizable (true, wrapper != juce::AudioProcessor::wrapperType_Standalone
                            && wrapper != juce::AudioProcessor::wrapperType_AudioUnitv3);
    setAspectRatioOf (*currentRoot);

    // Once per processor, whichever of its editors comes first.
    if (! veltProcessor.updateCheckStarted.exchange (true))
        veltProcessor.startUpdateCheck (this, {}, UpdateService::loadConfiguration().productCode);

    startTimer (timerIntervalMs);
}

VeltAudioProcessorEditor::~VeltAudioProcessorEditor()
{
    stopTimer();
    setConstrainer (nullptr);
    // An open select-mode list restores its snapshot, which the roots still hear of.
    showProgramList (false, false);
    settingsPanel.reset();
    commentPanel.reset();
    desktopRoot.reset();
    compactRoot.reset();
    currentRoot = nullptr;

    // Another editor may have made its own look-and-feel the default since.
    auto& desktop = juce::Desktop::getInstance();

    if (&desktop.getDefaultLookAndFeel() == &lookAndFeel)
        desktop.setDefaultLookAndFeel (nullptr);
}

void VeltAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

void VeltAudioProcessorEditor::resized()
{
    // A size bigger than the display would open the next session off the screen.
    if (veltProcessor.wrapperType != juce::AudioProcessor::wrapperType_AudioUnitv3)
    {
        const auto saved = juce::Rectangle<int> (getWidth(), getHeight()).constrainedWithin (getDisplayArea().withZeroOrigin());
        veltProcessor.setEditorSize (saved.getWidth(), saved.getHeight());
    }

    // The root keeps its proportions: a size of other proportions (one a window manager
    // imposed) shows it whole and centred, with the black background beside it.
    if (currentRoot != nullptr && currentRoot->getWidth() > 0 && currentRoot->getHeight() > 0)
    {
        const auto scale = juce::jmin ((double) getWidth() / (double) currentRoot->getWidth(),
                                       (double) getHeight() / (double) currentRoot->getHeight());
        const auto x = ((double) getWidth() - scale * currentRoot->getWidth()) / 2.0;
        const auto y = ((double) getHeight() - scale * currentRoot->getHeight()) / 2.0;
        currentRoot->setTransform (juce::AffineTransform::scale ((float) scale).translated ((float) x, (float) y));
    }

    auto* topLevel = getTopLevelComponent();

    if (auto* peer = topLevel->getPeer())
    {
        if (peer->isFullScreen())
        {
            if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            {
                const auto area = display->userArea;
                topLevel->setBounds (area.getX() + area.getWidth() / 2 - getWidth() / 2,
                                     area.getY() + area.getHeight() / 2 - getHeight() / 2,
                                     getWidth(), getHeight());
            }
        }
    }
}

void VeltAudioProcessorEditor::setLayout (bool desktop)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (desktop)
    {
        if (desktopRoot == nullptr)
            desktopRoot = std::make_unique<MacCardComponent> (veltProcessor);

        addAndMakeVisible (*desktopRoot);
        currentRoot = desktopRoot.get();

        if (compactRoot != nullptr)
            removeChildComponent (compactRoot.get());

        applyDesktopEditorSize (veltProcessor.getDesktopEditorSize());
    }
    else
    {
        if (compactRoot == nullptr)
            compactRoot = std::make_unique<IphoneMainComponent> (veltProcessor);

        addAndMakeVisible (*compactRoot);
        currentRoot = compactRoot.get();

        if (desktopRoot != nullptr)
            removeChildComponent (desktopRoot.get());

        applyMobileEditorSize (veltProcessor.getMobileEditorSize());
    }
}

void VeltAudioProcessorEditor::applyMobileEditorSize (int size)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (compactRoot == nullptr || ! veltProcessor.isMobileEditor())
        return;

    setAspectRatioOf (*compactRoot);
    const auto factor = size == 2 ? 2 : 1;
    setSizeWithinDisplay (compactRoot->getWidth() * factor, compactRoot->getHeight() * factor);
}

void VeltAudioProcessorEditor::applyDesktopEditorSize (int size)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (desktopRoot == nullptr || veltProcessor.isMobileEditor())
        return;

    setAspectRatioOf (*desktopRoot);

    if (size < 1 || size > 5)
        size = 5;

    setSizeWithinDisplay (size * MacCardComponent::designWidth / (size + 1),
                          size * MacCardComponent::designHeight / (size + 1));
}

void VeltAudioProcessorEditor::requestSize (int width, int height)
{
    requestedWidth = width;
    requestedHeight = height;
    sizeRequestPending = true;
}

void VeltAudioProcessorEditor::timerCallback()
{
    if (! sizeRequestPending)
        return;

    sizeRequestPending = false;
    setSizeWithinDisplay (requestedWidth, requestedHeight);
}

juce::Rectangle<int> VeltAudioProcessorEditor::getDisplayArea() const
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = isShowing() ? displays.getDisplayForRect (getScreenBounds()) : displays.getPrimaryDisplay();

    if (display == nullptr)
        return { std::numeric_limits<int>::max() / 2, std::numeric_limits<int>::max() / 2 };

    auto area = display->userArea;

    if (auto* peer = getPeer())
        if (const auto frame = peer->getFrameSizeIfPresent())
            area = frame->subtractedFrom (area);

    return area;
}

void VeltAudioProcessorEditor::setSizeWithinDisplay (int width, int height)
{
    const auto area = getDisplayArea();

    if (width > area.getWidth() || height > area.getHeight())
    {
        const auto scale = juce::jmin ((double) area.getWidth() / (double) width, (double) area.getHeight() / (double) height);
        width = (int) (width * scale);
        height = (int) (height * scale);
    }

    setSize (width, height);
}

void VeltAudioProcessorEditor::showSettings (bool show)
{
    if (! show)
    {
        if (settingsPanel != nullptr)
            currentRoot->removeChildComponent (settingsPanel.get());

        settingsPanel.reset();
        return;
    }

    if (veltProcessor.isMobileEditor())
        settingsPanel = std::make_unique<MacMiniSettingsComponent> (veltProcessor);
    else
        settingsPanel = std::make_unique<MacSettingsComponent> (veltProcessor);

    currentRoot->addAndMakeVisible (*settingsPanel);
    settingsPanel->setTopLeftPosition (0, 0);
}

void VeltAudioProcessorEditor::showInfoPanel (bool show)
{
    if (! show)
    {
        if (commentPanel != nullptr)
            currentRoot->removeChildComponent (commentPanel.get());

        commentPanel.reset();
        return;
    }

    if (commentPanel != nullptr)
        return;

    commentPanel = std::make_unique<MacInfoComponent> (veltProcessor);
    currentRoot->addAndMakeVisible (*commentPanel);
    commentPanel->setTopLeftPosition (0, 0);
}

void VeltAudioProcessorEditor::showProgramList (bool show, bool writeMode)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (! show)
    {
        // Moved out first: the panel's destructor ends the preview, and whatever that tells
        // must find no half-deleted panel here.
        if (auto panel = std::move (desktopProgramList))
            if (auto* parent = panel->getParentComponent())
                parent->removeChildComponent (panel.get());

        if (auto list = std::move (compactProgramList))
            if (auto* parent = list->getParentComponent())
                parent->removeChildComponent (list.get());

        return;
    }

    if (veltProcessor.isMobileEditor())
    {
        if (compactProgramList != nullptr)
            return;

        compactProgramList = std::make_unique<IphoneProgramList> (veltProcessor);
        currentRoot->addAndMakeVisible (*compactProgramList);
        compactProgramList->setTopLeftPosition (0, 0);
        return;
    }

    if (desktopProgramList != nullptr)
        return;

    desktopProgramList = std::make_unique<MacProgramListComponent> (veltProcessor, writeMode);
    currentRoot->addAndMakeVisible (*desktopProgramList);
    desktopProgramList->setTopLeftPosition (0, 0);
}

void VeltAudioProcessorEditor::setFullScreen (bool on)
{
    if (juce::JUCEApplicationBase::getInstance() == nullptr)
        return;

    fullScreen = on;
    auto* topLevel = getTopLevelComponent();

    if (on)
    {
        juce::Desktop::getInstance().setKioskModeComponent (topLevel);
        return;
    }

    juce::Desktop::getInstance().setKioskModeComponent (nullptr);

    if (auto* window = dynamic_cast<juce::ResizableWindow*> (topLevel))
        if (window->isFullScreen())
            window->setFullScreen (false);
}

void VeltAudioProcessorEditor::setAspectRatioOf (const juce::Component& root)
{
    const auto ratio = root.getHeight() > 0 ? (double) root.getWidth() / (double) root.getHeight() : 0.0;

    if (auto* constrainer = getConstrainer())
        constrainer->setFixedAspectRatio (ratio > 0.0 ? ratio : 0.0);
}
