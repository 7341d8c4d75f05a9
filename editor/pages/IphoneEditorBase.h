#pragma once

#include "editor/pages/FlickTracker.h"
#include "editor/pages/PageLayout.h"
#include "editor/shell/MainComponentBase.h"

#include <atomic>
#include <memory>
#include <vector>

class VeltLookAndFeel;

/** The base of every section page and of the desktop root: binds each control to one host
    parameter, reports drags on the page's background to a FlickListener, and builds its
    controls from a PageLayout.

    Bindings work both ways without echo: a user edit passes through the parameter's range
    (clamped, snapped where the range has a step) and is sent to the host; a change of a bound
    parameter, from any thread, only marks its controls, and one asynchronous pass on the
    message thread sets every marked control without notification.

    How a page is built (in its constructor, after this base):
      1. build (layout): creates, styles and adds the table's controls in table order, binds
         them, sizes the page and calls initialise(); or, for a view that must fill the base's
         widget slots first: addControls (layout), fill the slots, setSize, initialise();
      2. a page that is a juce::Slider::Listener, juce::Button::Listener or
         juce::ComboBox::Listener is made the listener of its knobs, toggles or boxes, and
         forwards to handleSliderValueChanged and its siblings (IphoneSectionPage does that);
      3. a page that drives some controls itself reaches them by their row in its table,
         getControlAs<juce::Slider> (row), best through an enum of rows in table order.
    The page registers with the processor and its parameters only in initialise(), once it
    is whole, and through members of its own (see MainComponentBase), never itself: host
    automation calls the parameters' listeners from the audio thread.
*/
class IphoneEditorBase : public MainComponentBase
{
public:
    /** Told of drags that start on the page's background or on one of its labels. Distances
        are horizontal pixels from the press to the pointer (positive to the right); the
        velocity is in pixels per millisecond. */
    class FlickListener
    {
    public:
        virtual ~FlickListener() = default;

        virtual void flickStarted() {}
        virtual void flickMoved (int distance) {}
        virtual void flickEnded (int distance, float velocity) {}
    };

    /** One bound control. The control is not owned; dirty is set from any thread. */
    struct ParameterBinding
    {
        ParameterBinding (int index, juce::Component* boundControl) : parameterIndex (index), control (boundControl) {}

        const int parameterIndex;
        std::atomic<bool> dirty { true };
        juce::Component* const control;
    };

    static constexpr int pageWidth = 568;
    static constexpr int pageHeight = 143;

    /** flickListener may be null: drags then report nothing. */
    IphoneEditorBase (VeltAudioProcessor& processor, FlickListener* flickListener);
    ~IphoneEditorBase() override;

    /** Creates the layout's controls, binds them, sizes the page and calls initialise(). */
    void build (const PageLayout& layout);

    /** Creates, styles, adds and binds the layout's controls and sets their bounds, without
        sizing the page or calling initialise(). */
    void addControls (const PageLayout& layout);

    /** The control that row of the built layout made, or nullptr. */
    juce::Component* getControl (int row) const noexcept;

    template <typename ControlType>
    ControlType* getControlAs (int row) const noexcept
    {
        return dynamic_cast<ControlType*> (getControl (row));
    }

    int getNumControls() const noexcept { return (int) controls.size(); }

    /** Binds control to host parameter index: one record per control, made before
        initialise(), which starts the page listening to the bound parameters (so no
        notification meets a binding table that still grows). */
    void bindParameter (int parameterIndex, juce::Component* control);

    /** The index of control's first binding, or -1. */
    int getBoundParameterIndex (const juce::Component* control) const noexcept;

    /** The control-to-parameter paths; the page's listener overrides forward to them. */
    void handleSliderValueChanged (juce::Slider* slider);
    void handleComboBoxChanged (juce::ComboBox* box);
    void handleButtonClicked (juce::Button* button);
    void handleSliderDragStarted (juce::Slider* slider);
    void handleSliderDragEnded (juce::Slider* slider);

    /** The last step of every page constructor: registers with the processor and the bound
        parameters, fills the bound boxes with their choices, makes the labels transparent to
        the mouse, applies the knob mode and refreshes every control. */
    void initialise() override;

    /** Marks every binding for the next refresh and triggers it. */
    virtual void refreshAllControls();

    FlickListener* getFlickListener() const noexcept { return flickListener; }

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void handleAsyncUpdate() override;

    /** [any thread] Marks the parameter's bindings and triggers the refresh. Not virtual, so
        that no call from another thread reads a vtable pointer under change. */
    void parameterValueChanged (int parameterIndex, float newValue);

protected:
    /** The host parameter at index, or nullptr when the index is outside the list or names no
        ranged parameter. */
    juce::RangedAudioParameter* getBoundParameter (int parameterIndex) const;

    /** The parameter's value as a control shows it: clamped to 0..1, in its range, snapped. */
    static float snappedValueOf (const juce::RangedAudioParameter& parameter);

    /** What the parameters call in this page's place; for a subclass that listens to more. */
    juce::AudioProcessorParameter::Listener& getParameterListener() noexcept { return parameterLink; }

    /** True once after any bound or listened parameter changed since the last call. */
    bool takeParameterChange() noexcept { return parameterChanged.exchange (false); }

private:
    struct BuiltControl
    {
        ControlLayout layout;
        std::unique_ptr<juce::Component> component;
    };

    /** Final and whole while registered, as MainComponentBase's ProcessorLink. */
    struct ParameterLink final : public juce::AudioProcessorParameter::Listener
    {
        explicit ParameterLink (IphoneEditorBase& p) : page (p) {}

        void parameterValueChanged (int parameterIndex, float newValue) override { page.parameterValueChanged (parameterIndex, newValue); }
        void parameterGestureChanged (int, bool) override {}

        IphoneEditorBase& page;
    };

    std::unique_ptr<juce::Component> createControl (const PageLayout& layout, const ControlLayout& control);
    juce::LookAndFeel* lookAndFeelFor (ValueText valueText);
    const ParameterBinding* findBinding (const juce::Component* control) const noexcept;
    void sendToParameter (const juce::Component* control, float value);
    void refreshControl (ParameterBinding& binding);
    void fillChoiceBoxes();
    void listenToParameters();
    void stopListeningToParameters();

    FlickListener* const flickListener;
    FlickTracker flick;
    std::vector<std::unique_ptr<ParameterBinding>> bindings;
    bool listeningToParameters = false;
    ParameterLink parameterLink { *this };
    std::atomic<bool> parameterChanged { false };

    juce::Colour background { 0xFF323E44 };
    // The variants outlive the controls that use them: declared before them.
    std::unique_ptr<VeltLookAndFeel> hzLook, bpmLook, secLook;
    std::vector<BuiltControl> controls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IphoneEditorBase)
};
