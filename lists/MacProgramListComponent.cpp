#include "lists/MacProgramListComponent.h"

#include "editor/services/PanelHeading.h"
#include "lists/ListTableStyle.h"
#include "lists/MacCommunityListComponent.h"
#include "lists/MacPresetListComponent.h"
#include "lists/MacUserPresetListComponent.h"
#include "processor/VeltAudioProcessor.h"

namespace
{
const juce::Colour tabColour { 0xffd3d3d3 };
}

MacProgramListComponent::MacProgramListComponent (VeltAudioProcessor& processorToUse, bool writeModeToUse)
    : processor (processorToUse), writeMode (writeModeToUse), selection (processorToUse)
{
    if (! writeMode)
        selection.beginPreview();

    addAndMakeVisible (tabs);
    tabs.setTabBarDepth (tabBarDepth);
    tabs.addTab (TRANS ("Preset"), tabColour, new MacPresetListComponent (processor, writeMode), true);
    tabs.addTab (TRANS ("Folder"), tabColour, new MacUserPresetListComponent (processor), true);
    tabs.addTab (TRANS ("Community"), tabColour, new MacCommunityListComponent (processor), true);
    tabs.setCurrentTabIndex (0);

    addAndMakeVisible (closeButton);
    PanelHeading::setUpCloseButton (closeButton, *this);

    addAndMakeVisible (titleLabel);
    PanelHeading::setUpTitle (titleLabel);

    overwriteButton.setButtonText (TRANS ("Overwrite"));
    addAndMakeVisible (overwriteButton);
    overwriteButton.addListener (this);
    overwriteButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff950101));

    if (writeMode)
    {
        titleLabel.setText ("Write a program", juce::dontSendNotification);
        tabs.removeTab (1);
    }
    else
    {
        selection.reloadBank();
        // The table was built on the bank as it was; a reloaded file may hold other rows.
        getPresetList().getTable().updateContent();
        titleLabel.setText ("Select a program", juce::dontSendNotification);
        overwriteButton.setVisible (false);
    }

    setSize (designWidth, designHeight);
}

MacProgramListComponent::~MacProgramListComponent()
{
    // After a commit the preview has ended and this restores nothing.
    processor.endPreview (true);
    closeButton.removeListener (this);
    overwriteButton.removeListener (this);
}

MacPresetListComponent& MacProgramListComponent::getPresetList()
{
    return *static_cast<MacPresetListComponent*> (tabs.getTabContentComponent (0));
}

void MacProgramListComponent::paint (juce::Graphics& g)
{
    g.fillAll (ListTableStyle::background);
}

void MacProgramListComponent::resized()
{
    const auto w = getWidth();
    tabs.setBounds (0, tabBarDepth, w, getHeight() - tabBarDepth);
    closeButton.setBounds (w - 1744, 8, 32, 32);
    titleLabel.setBounds (48, 8, w - 224, 32);
    overwriteButton.setBounds (w - 168, 8, 120, 32);
}

void MacProgramListComponent::buttonClicked (juce::Button* button)
{
    if (button == &closeButton)
    {
        // Deletes this panel, whose destructor cancels a preview.
        selection.close();
        return;
    }

    if (button != &overwriteButton)
        return;

    const auto target = getPresetList().getTable().getSelectedRow (0);

    if (target < 0)
        return;

    selection.askOverwrite (target, "\n\n",
                            [safeThis = juce::Component::SafePointer<MacProgramListComponent> (this), target] (int result)
    {
        if (safeThis != nullptr)
            safeThis->overwriteConfirmed (result, target);
    });
}

void MacProgramListComponent::overwriteConfirmed (int result, int target)
{
    if (result == 1)
        selection.overwrite (target);
}
