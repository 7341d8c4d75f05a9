#pragma once

#include "editor/shell/MainComponentBase.h"
#include "editor/shell/RootWidgets.h"

#include <memory>

class LoadingComponent;

/** The compact touch layout's root, 568 x 320 on black: the section frames in a tab bar at
    the top, the program row on a grey band, the controller meters, the visualiser, an
    on-screen keyboard on request and the LIVE VIEW button at the bottom. The base drives the
    widgets; this view builds and places them, fades out the start-up overlay and handles its
    own export, import and presets buttons.

    Inside a plug-in host the tabs begin with LIST, the mini program list; inside the
    stand-alone application (StandaloneHostQuery) that tab goes. Import and export show only
    in the stand-alone wrapper. [message thread, except the base's audio tap] */
class IphoneMainComponent : public MainComponentBase,
                            public juce::Label::Listener,
                            public juce::Button::Listener
{
public:
    static constexpr int designWidth = 568;
    static constexpr int designHeight = 320;
    static constexpr int tabBarDepth = 29;
    static constexpr int overlayFadeMs = 500;

    explicit IphoneMainComponent (VeltAudioProcessor& processor);
    ~IphoneMainComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;
    void labelTextChanged (juce::Label*) override {}
    void buttonClicked (juce::Button* button) override;

    /** Removes and deletes the start-up overlay; nothing when there is none. */
    void removeLoadingOverlay();

    juce::TabbedComponent& getTabs() noexcept { return *tabs; }
    juce::Label& getSizeLabel() noexcept { return *sizeLabel; }
    juce::ImageButton& getExportButton() noexcept { return *exportButton; }
    juce::ImageButton& getImportButton() noexcept { return *importButton; }
    juce::ImageButton& getPresetsButton() noexcept { return *presetsButton; }
    LoadingComponent* getLoadingOverlay() const noexcept { return loadingOverlay.get(); }
    const WidgetSlots& getSlots() const noexcept { return slots; }

private:
    void addChild (juce::Component& child, juce::Rectangle<int> bounds = {});

    // In creation order, which is also the z-order.
    std::unique_ptr<VisualiserView> visualiser;
    RootWidgets::MeterRows meterRows;
    std::unique_ptr<juce::Label> meterHeading, programName;
    std::unique_ptr<juce::TabbedComponent> tabs;
    std::unique_ptr<juce::Label> sizeLabel;
    std::unique_ptr<juce::ImageButton> settingsButton, keyboardButton, exportButton, importButton;
    std::unique_ptr<juce::TextButton> previousButton, nextButton;
    std::unique_ptr<juce::ImageButton> writeButton;
    std::unique_ptr<juce::Label> programNumber, version;
    std::unique_ptr<juce::ImageButton> infoButton;
    RootWidgets::KeyboardRow keyboardRow;
    std::unique_ptr<juce::ImageButton> programNumberButton;
    std::unique_ptr<juce::TextButton> liveViewButton;
    std::unique_ptr<juce::ImageButton> uploadButton, presetsButton;

    std::unique_ptr<LoadingComponent> loadingOverlay;
    juce::ComponentAnimator animator;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IphoneMainComponent)
};
