#include "tests/support/gui/ProcessorHarness.h"

#include "editor/VeltAudioProcessorEditor.h"
#include "engine/LoadingThread.h"
#include "tests/support/waves/SharedWaveCache.h"

#include <utility>

namespace velt::test
{
ProcessorHarness::ProcessorHarness() : ProcessorHarness (Options {}) {}

ProcessorHarness::ProcessorHarness (Options optionsToUse)
    : options (optionsToUse)
{
    if (options.seedWaveCache)
        linkSharedWaveCache (getHome());

    if (options.holdLoading)
    {
        LoadingThread::holdAll();
        loadingHeld = true;
        options.waitForTables = false;
    }

    create();
}

ProcessorHarness::~ProcessorHarness()
{
    destroy();
}

void ProcessorHarness::create()
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (options.standalone ? juce::AudioProcessor::wrapperType_Standalone
                                                                     : options.pluginWrapper);
    processor = std::make_unique<VeltAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    if (options.waitForTables)
    {
        waitForTables();
        prepareForPlayback();
    }
}

void ProcessorHarness::prepareForPlayback()
{
    // The stand-alone player enables the main buses this way before playing.
    processor->setPlayConfigDetails (2, 2, options.sampleRate, 512);
    processor->prepareToPlay (options.sampleRate, 512);
}

bool ProcessorHarness::waitForTables()
{
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;

    while (processor->isLoadingWaveTables() && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (5);

    return ! processor->isLoadingWaveTables();
}

bool ProcessorHarness::releaseLoading()
{
    if (! std::exchange (loadingHeld, false))
        return false;

    LoadingThread::releaseAll();

    if (! waitForTables())
        return false;

    prepareForPlayback();
    return true;
}

void ProcessorHarness::destroy()
{
    // A held loading thread would keep the processor's destructor waiting for ever.
    releaseLoading();
    closeEditor();
    processor.reset();
}

void ProcessorHarness::recreate()
{
    destroy();
    create();
}

VeltAudioProcessorEditor& ProcessorHarness::openEditor (bool onDesktop)
{
    if (editor == nullptr)
    {
        if (! options.updateCheck)
            processor->updateCheckStarted = true;

        editor.reset (processor->createEditorIfNeeded());
        jassert (dynamic_cast<VeltAudioProcessorEditor*> (editor.get()) != nullptr);

        if (onDesktop)
        {
            editor->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
            editor->setVisible (true);
            editor->toFront (true);
        }
    }

    return *getEditor();
}

VeltAudioProcessorEditor* ProcessorHarness::getEditor() const noexcept
{
    return dynamic_cast<VeltAudioProcessorEditor*> (editor.get());
}

void ProcessorHarness::closeEditor()
{
    if (editor == nullptr)
        return;

    processor->editorBeingDeleted (editor.get());
    editor.reset();
}
}
