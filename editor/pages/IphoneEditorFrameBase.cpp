#include "editor/pages/IphoneEditorFrameBase.h"

namespace
{
const juce::Colour buttonColour (0xFFADADAD);
const juce::Colour gapColour (0xFF000000);

constexpr int buttonWidth = 24;
constexpr int buttonHeight = 64;

// Speeds of the animator: a turn eases out to a fifth of its speed, a snap back to rest.
constexpr double turnEndSpeed = 0.2;
constexpr double snapEndSpeed = 0.0;
}

IphoneEditorFrameBase::IphoneEditorFrameBase (VeltAudioProcessor& processorToUse)
    : processor (processorToUse)
{
    previousButton.setButtonText (TRANS ("<"));
    previousButton.setConnectedEdges (juce::Button::ConnectedOnLeft);
    nextButton.setButtonText (TRANS (">"));
    nextButton.setConnectedEdges (juce::Button::ConnectedOnRight);

    for (auto* button : { &previousButton, &nextButton })
    {
        button->setColour (juce::TextButton::buttonColourId, buttonColour);
        addAndMakeVisible (*button);
        button->addListener (this);
        // The frame sees the presses too, so that a held button stops the flicks.
        button->addMouseListener (this, false);
    }

    setSize (IphoneEditorBase::pageWidth, IphoneEditorBase::pageHeight);
}

IphoneEditorFrameBase::~IphoneEditorFrameBase()
{
    for (auto* button : { &previousButton, &nextButton })
    {
        button->removeMouseListener (this);
        button->removeListener (this);
    }
}

void IphoneEditorFrameBase::addPage (IphoneEditorBase* page)
{
    pages.add (page);
}

//==============================================================================
void IphoneEditorFrameBase::showPage (int index, bool animate)
{
    if (! juce::isPositiveAndBelow (index, pages.size()))
        return;

    auto* page = pages[index];

    if (! animate)
    {
        addAndMakeVisible (page);
        page->setTopLeftPosition (0, 0);
        page->toBack();

        if (current >= 0 && current != index)
            removeChildComponent (pages[current]);

        current = index;
        repaint();
    }
    else if (index == current)
    {
        // Buttons and flicks only ask for a neighbour; a turn to the shown page has nowhere to go.
        return;
    }
    else
    {
        const auto forwards = index > current;
        const auto width = getWidth();
        auto*& incomingSide = forwards ? nextNeighbour : previousNeighbour;
        auto*& otherSide = forwards ? previousNeighbour : nextNeighbour;

        if (incomingSide != page)
            prepareNeighbour (page, forwards ? width : -width);

        slide (*page, 0, false, turnEndSpeed);
        incomingSide = nullptr;
        slideOut (pages[current], forwards ? -width : width, turnEndSpeed);
        otherSide = nullptr;
        current = index;
    }

    updateButtons();
}

void IphoneEditorFrameBase::prepareNeighbour (IphoneEditorBase* page, int x)
{
    addAndMakeVisible (page);
    page->setTopLeftPosition (x, 0);
    page->toBack();
    page->refreshAllControls();
}

void IphoneEditorFrameBase::slide (juce::Component& component, int x, bool proxy, double endSpeed)
{
    animator.animateComponent (&component, { x, 0, getWidth(), getHeight() }, 1.0f, slideMs, proxy, 1.0, endSpeed);
}

void IphoneEditorFrameBase::slideOut (IphoneEditorBase* page, int x, double endSpeed)
{
    // A snapshot slides out, so only the incoming page repaints; the page itself leaves now.
    slide (*page, x, true, endSpeed);
    removeChildComponent (page);
}

void IphoneEditorFrameBase::updateButtons()
{
    previousButton.setVisible (current > 0);
    nextButton.setVisible (current < pages.size() - 1);
}

//==============================================================================
void IphoneEditorFrameBase::flickStarted()
{
    if (buttonHeld || current < 0)
        return;

    previousNeighbour = current >= 1 ? pages[current - 1] : nullptr;
    nextNeighbour = current < pages.size() - 1 ? pages[current + 1] : nullptr;

    if (previousNeighbour != nullptr)
        prepareNeighbour (previousNeighbour, -getWidth());

    if (nextNeighbour != nullptr)
        prepareNeighbour (nextNeighbour, getWidth());
}

void IphoneEditorFrameBase::flickMoved (int distance)
{
    if (buttonHeld || current < 0)
        return;

    if (current == 0)
        distance = juce::jmin (distance, rubberBand);

    if (current == pages.size() - 1)
        distance = juce::jmax (distance, -rubberBand);

    pages[current]->setTopLeftPosition (distance, 0);

    if (previousNeighbour != nullptr)
        previousNeighbour->setTopLeftPosition (distance - getWidth(), 0);

    if (nextNeighbour != nullptr)
        nextNeighbour->setTopLeftPosition (distance + getWidth(), 0);
}

void IphoneEditorFrameBase::flickEnded (int distance, float velocity)
{
    if (buttonHeld || current < 0)
        return;

    const auto width = getWidth();
    const auto turns = std::abs (distance) > width / 3 || std::abs (velocity) > turningVelocity;
    // The distance alone chooses the direction; the velocity's sign is not consulted.
    const auto target = distance <= 0 ? current + 1 : current - 1;

    if (turns && juce::isPositiveAndBelow (target, pages.size()))
    {
        showPage (target, true);
        return;
    }

    slide (*pages[current], 0, false, snapEndSpeed);

    if (distance > 0 && previousNeighbour != nullptr)
        slide (*previousNeighbour, -width, true, snapEndSpeed);

    if (distance < 0 && nextNeighbour != nullptr)
        slide (*nextNeighbour, width, true, snapEndSpeed);

    for (auto* neighbour : { previousNeighbour, nextNeighbour })
        if (neighbour != nullptr)
            removeChildComponent (neighbour);

    previousNeighbour = nullptr;
    nextNeighbour = nullptr;
}

//==============================================================================
void IphoneEditorFrameBase::buttonClicked (juce::Button* button)
{
    if (button == &previousButton)
        showPage (current - 1, true);
    else if (button == &nextButton)
        showPage (current + 1, true);
}

bool IphoneEditorFrameBase::isNavigationButton (const juce::Component* component) const noexcept
{
    return component == &previousButton || component == &nextButton;
}

void IphoneEditorFrameBase::mouseDown (const juce::MouseEvent& event)
{
    if (isNavigationButton (event.eventComponent))
        buttonHeld = true;
}

void IphoneEditorFrameBase::mouseUp (const juce::MouseEvent& event)
{
    if (isNavigationButton (event.eventComponent))
        buttonHeld = false;
}

void IphoneEditorFrameBase::paint (juce::Graphics& g)
{
    g.fillAll (gapColour);
}

void IphoneEditorFrameBase::resized()
{
    const auto y = getHeight() / 2 - buttonHeight / 2;
    previousButton.setBounds (0, y, buttonWidth, buttonHeight);
    nextButton.setBounds (getWidth() - buttonWidth, y, buttonWidth, buttonHeight);
}
