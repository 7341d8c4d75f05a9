// The plug-in's editor entry point: the one place that knows both the processor and the
// editor, so that neither library links the other.

#include "editor/VeltAudioProcessorEditor.h"
#include "processor/VeltAudioProcessor.h"

juce::AudioProcessorEditor* VeltAudioProcessor::createEditor()
{
    if (! isConstructed())
        return nullptr;

    auto* editor = new VeltAudioProcessorEditor (*this);

    if (wrapperType == wrapperType_Standalone && juce::TopLevelWindow::getNumTopLevelWindows() == 1)
        juce::TopLevelWindow::getTopLevelWindow (0)->setUsingNativeTitleBar (true);

    return editor;
}
