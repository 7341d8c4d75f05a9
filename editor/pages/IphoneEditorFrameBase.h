#pragma once

#include "editor/pages/IphoneEditorBase.h"

/** A carousel of section pages, one shown at a time: a flick on a page or the "<" and ">"
    buttons at its edges turn to the neighbouring page with a 200 ms slide. The frame is the
    flick listener of its pages. During a flick the neighbours stand left and right of the
    current page and move with the finger; a release turns the page when it went past a third
    of the width or was fast, and snaps back otherwise. The first and last pages give at most
    24 pixels of rubber band. While "<" or ">" is held, flicks are ignored. Message thread only.

    A frame class's constructor creates its pages with the frame as their listener, adds
    them with addPage, then shows page 0 at once. */
class IphoneEditorFrameBase : public juce::Component,
                              public IphoneEditorBase::FlickListener,
                              public juce::Button::Listener
{
public:
    static constexpr int slideMs = 200;
    static constexpr int rubberBand = 24;
    /** Pixels per millisecond above which a flick turns the page whatever its distance. */
    static constexpr float turningVelocity = 0.05f;

    explicit IphoneEditorFrameBase (VeltAudioProcessor& processor);
    ~IphoneEditorFrameBase() override;

    /** Appends a page; the frame owns it. */
    void addPage (IphoneEditorBase* page);

    /** Shows page index at once or with a slide; an index outside the pages, or an animated
        turn to the page already shown, does nothing. */
    void showPage (int index, bool animate);

    int getCurrentIndex() const noexcept { return current; }
    int getNumPages() const noexcept { return pages.size(); }
    IphoneEditorBase* getPage (int index) const noexcept { return pages[index]; }

    juce::TextButton& getPreviousButton() noexcept { return previousButton; }
    juce::TextButton& getNextButton() noexcept { return nextButton; }

    //==============================================================================
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void flickStarted() override;
    void flickMoved (int distance) override;
    void flickEnded (int distance, float velocity) override;
    void buttonClicked (juce::Button* button) override;

protected:
    VeltAudioProcessor& processor;

private:
    void prepareNeighbour (IphoneEditorBase* page, int x);
    void slide (juce::Component& component, int x, bool proxy, double endSpeed);
    void slideOut (IphoneEditorBase* page, int x, double endSpeed);
    void updateButtons();
    bool isNavigationButton (const juce::Component* component) const noexcept;

    juce::OwnedArray<IphoneEditorBase> pages;
    int current = -1;
    IphoneEditorBase* previousNeighbour = nullptr;
    IphoneEditorBase* nextNeighbour = nullptr;
    juce::ComponentAnimator animator;
    bool buttonHeld = false;
    juce::TextButton previousButton, nextButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IphoneEditorFrameBase)
};
