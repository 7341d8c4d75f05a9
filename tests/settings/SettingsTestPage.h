#pragma once

#include "app/holder/StandaloneHolder.h"
#include "editor/services/SettingsPanelHost.h"
#include "settings/SettingsComponentBase.h"
#include "tests/support/gui/AlertTexts.h"
#include "tests/support/gui/ProcessorHarness.h"

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <vector>

class VeltAudioProcessorEditor;

namespace orvojuce
{
class OrvoAlertComponent;
}

namespace velt::test
{
using Slot = SettingsComponentBase::Slot;

/** Every slot in declaration order. */
std::vector<Slot> allSlots();

/** A settings page built the way the real pages are built: a control of the slot's kind for
    each slot it is given, laid out in a grid at the top (the lower third stays empty), then the
    refresh. It counts every listener callback its controls make, as a page that forwards them
    would receive them. */
class SettingsTestPage : public SettingsComponentBase,
                         public juce::Button::Listener,
                         public juce::ComboBox::Listener,
                         public juce::Slider::Listener,
                         public juce::Label::Listener
{
public:
    static constexpr int width = 568, height = 320;

    explicit SettingsTestPage (VeltAudioProcessor& processor, const std::vector<Slot>& slotsToFill = allSlots());

    template <typename Control>
    Control& get (Slot slot) const
    {
        auto* control = getSlot<Control> (slot);
        jassert (control != nullptr);
        return *control;
    }

    /** Listener callbacks seen so far. */
    int getNotifications() const noexcept { return notifications; }

    bool hasFileChooser() const noexcept { return fileChooser != nullptr; }
    bool hasWifiSelector() const noexcept { return wifiSelector != nullptr; }

    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* comboBox) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void labelTextChanged (juce::Label*) override { ++notifications; }

private:
    std::vector<std::unique_ptr<juce::Component>> controls;
    int notifications = 0;
};

/** A main component that owns its settings panel and closes it on request. */
class PanelHost : public juce::Component,
                  public SettingsPanelHost
{
public:
    void show (std::unique_ptr<juce::Component> newPanel);
    void closeSettingsPanel() override;
    juce::Component* getPanel() const noexcept { return panel.get(); }

private:
    std::unique_ptr<juce::Component> panel;
};

/** A stand-alone holder that records what it is asked and keeps the application settings in
    "~/.VELT3/VELT3.settings" of the test's home. Installed while it lives. */
class RecordingHolder : public StandaloneHolder
{
public:
    RecordingHolder();
    ~RecordingHolder() override;

    void showAudioSettingsDialog() override { ++audioDialogs; }
    void saveAudioDeviceState() override { ++deviceStateSaves; }
    juce::AudioDeviceManager& getDeviceManager() override { return deviceManager; }
    juce::PropertiesFile* getApplicationSettings() override { return &settings; }

    static juce::File getSettingsFile();

    int audioDialogs = 0;
    int deviceStateSaves = 0;

private:
    juce::AudioDeviceManager deviceManager;
    juce::PropertiesFile settings;
};

/** A processor (stand-alone unless told otherwise, wave tables left loading) with its editor
    open, and a settings page over the editor's root. */
class SettingsSession
{
public:
    explicit SettingsSession (juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_Standalone,
                              bool onDesktop = false);
    ~SettingsSession();

    VeltAudioProcessor& getProcessor() noexcept { return *harness; }
    VeltAudioProcessorEditor& getEditor() noexcept { return *editor; }
    juce::Component& getRoot();
    const juce::File& getHome() const noexcept { return harness.getHome(); }

    /** Builds a new page (replacing the last one) over the root. */
    SettingsTestPage& openPage (const std::vector<Slot>& slotsToFill = allSlots());
    SettingsTestPage& getPage() noexcept { return *page; }
    void closePage();

    /** Closes the page and the editor and opens a new editor, which picks its typeface for the
        language active now, as the next start of the application would. */
    void reopenEditor();

    /** The alert on top of the root, or nullptr. */
    orvojuce::OrvoAlertComponent* findAlert();

private:
    ProcessorHarness harness;
    bool onDesktop;
    VeltAudioProcessorEditor* editor;
    std::unique_ptr<SettingsTestPage> page;
};

/** Clicks a button as a click arrives (asynchronously) and lets the click arrive. */
void click (juce::Button& button);

/** Answers an alert from the keyboard: button n (from 1) with the arrow keys and Return, 0 with
    Escape. */
void answer (orvojuce::OrvoAlertComponent& alert, int button);

/** The bank file the processor keeps. */
juce::File getBankFile (VeltAudioProcessor& processor);

/** A bank tree of count copies of the bank's first program, named "Backup 1", "Backup 2", ... */
std::unique_ptr<juce::XmlElement> makeSmallBank (VeltAudioProcessor& processor, int count);

/** The program names a bank tree holds, in order. */
juce::StringArray getProgramNames (const juce::XmlElement& bank);

/** Sets an environment variable for its lifetime. */
struct ScopedEnvironment
{
    ScopedEnvironment (const char* nameToSet, const char* value) : name (nameToSet)
    {
        if (const auto* old = std::getenv (name))
            previous = old, hadPrevious = true;

        ::setenv (name, value, 1);
    }

    ~ScopedEnvironment()
    {
        if (hadPrevious)
            ::setenv (name, previous.toRawUTF8(), 1);
        else
            ::unsetenv (name);
    }

    const char* name;
    juce::String previous;
    bool hadPrevious = false;
};
}
