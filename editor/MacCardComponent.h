#pragma once

#include "editor/MacCardLayout.h"
#include "editor/pages/IphoneEditorBase.h"

#include <array>
#include <memory>
#include <vector>

class LoadingComponent;
class VeltFxTabbedComponent;

/** The desktop root view: every synthesis section on one 1752 x 960 card.

    Twelve section pages sit as cards over three tab groups (pitch and routing, the effects,
    LFO and modulation); a header carries the title, the program display, the icon buttons and
    six master knobs, a footer the keyboard, the visualiser and five meters. The root is a page
    without a flick listener: it binds the master knobs like any page and fills the main
    component base's slots with its program display, step and upload buttons, keyboard,
    meters, visualiser and version. It handles its list, info, write, settings, import and
    export buttons itself, lights each effect tab while its effect's Bypass is off, and shows
    the loading overlay while the wave tables are built.

    Message thread only, except the parameter notifications of the page base (any thread:
    they mark and trigger the asynchronous update, which also refreshes the indicators).
*/
class MacCardComponent : public IphoneEditorBase,
                         public juce::Slider::Listener,
                         public juce::Label::Listener,
                         public juce::Button::Listener
{
public:
    static constexpr int designWidth = MacCardLayout::width;
    static constexpr int designHeight = MacCardLayout::height;
    static constexpr int overlayFadeMs = 500;

    explicit MacCardComponent (VeltAudioProcessor& processor);
    ~MacCardComponent() override;

    /** The card at column (0..2) and row (0..3), or nullptr. */
    IphoneEditorBase* getCard (int column, int row) const noexcept;

    juce::TabbedComponent& getPitchRoutingGroup() const noexcept { return *pitchRoutingGroup; }
    VeltFxTabbedComponent& getEffectTabs() const noexcept { return *effectTabs; }
    juce::TabbedComponent& getLfoModGroup() const noexcept { return *lfoModGroup; }

    juce::ImageButton& getIconButton (MacCardLayout::Icon icon) const noexcept { return *iconButtons[(size_t) icon]; }

    /** The label, knob or meter of a header row. */
    juce::Component* getHeaderControl (MacCardLayout::Row row) const noexcept { return getControl ((int) row); }

    template <typename ControlType>
    ControlType* getHeaderControlAs (MacCardLayout::Row row) const noexcept
    {
        return dynamic_cast<ControlType*> (getHeaderControl (row));
    }

    juce::MidiKeyboardComponent& getKeyboard() const noexcept { return *keyboard; }
    VisualiserView& getVisualiser() const noexcept { return *visualiser; }
    juce::TextButton& getOctaveUpButton() const noexcept { return *octaveUp; }
    juce::TextButton& getOctaveDownButton() const noexcept { return *octaveDown; }

    /** The loading overlay while it is shown, else nullptr. */
    LoadingComponent* getLoadingOverlay() const noexcept { return loadingOverlay.get(); }

    /** The settings page of the desktop layout closes through the editor that opened it. */
    void closeSettingsPanel() override;

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;
    void handleAsyncUpdate() override;
    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;
    void labelTextChanged (juce::Label* label) override;
    void buttonClicked (juce::Button* button) override;

private:
    void addHeaderRows (const PageLayout& header, MacCardLayout::Row first, MacCardLayout::Row last);
    void addGroup (juce::TabbedComponent& group, int column, const std::vector<MacCardLayout::Tab>& tabs);
    void addIconButton (MacCardLayout::Icon icon);
    std::unique_ptr<juce::TextButton> addOctaveButton (const char* text, juce::Rectangle<int> bounds);
    void removeOverlay();
    void fillSlots();
    void listenToEffects();
    void refreshEffectIndicators();
    void removeOverlayWhenLoaded();

    /** -1 for EXCITER, then the host index of each effect's Bypass in tab order (-1: unknown). */
    juce::Array<int> effectBaseIndices;
    juce::Array<int> listenedEffectIndices;

    std::unique_ptr<LoadingComponent> loadingOverlay;
    bool overlayRemovalScheduled = false;
    juce::ComponentAnimator animator;

    std::vector<std::unique_ptr<IphoneEditorBase>> cards;
    std::unique_ptr<VeltFxTabbedComponent> effectTabs;
    std::unique_ptr<juce::TabbedComponent> lfoModGroup, pitchRoutingGroup;
    std::unique_ptr<juce::MidiKeyboardComponent> keyboard;
    std::unique_ptr<VisualiserView> visualiser;
    std::array<std::unique_ptr<juce::ImageButton>, MacCardLayout::numIcons> iconButtons;
    std::unique_ptr<juce::TextButton> octaveUp, octaveDown;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacCardComponent)
};
