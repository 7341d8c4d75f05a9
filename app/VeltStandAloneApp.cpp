#include "app/VeltStandAloneApp.h"

#include "app/AppSettingsAccess.h"
#include "app/ApplicationSettingsCheck.h"
#include "editor/services/StandaloneHostQuery.h"
#include "processor/VeltAudioProcessor.h"

#include <iostream>

namespace juce
{
VeltStandAloneApp::VeltStandAloneApp()
{
    PluginHostType::jucePlugInClientCurrentWrapperType = AudioProcessor::wrapperType_Standalone;

    PropertiesFile::Options options;
    options.applicationName = "VELT3";
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = PropertiesFile::storeAsXML;
    applicationSettings.setStorageParameters (options);

    // The framework's holder and window read the file unchecked: it is checked first.
    const auto admission = ApplicationSettingsCheck::admit (options.getDefaultFile());

    if (auto* settings = applicationSettings.getUserSettings())
        ApplicationSettingsCheck::apply (admission, *settings);

    // One instance per user. A later launch hands its command line to the running one
    // (which may still be starting up) and ends.
    instanceChannel = std::make_unique<SingleInstanceChannel> (SingleInstanceChannel::getDefaultFolder());

    if (! instanceChannel->tryBecomePrimary())
    {
        handedToRunningInstance = true;
        const auto forwarded = SingleInstanceChannel::makeForwardable (getCommandLineParameters(),
                                                                       File::getCurrentWorkingDirectory());

        for (int attempt = 0; attempt < 50 && ! reachedRunningInstance; ++attempt)
        {
            reachedRunningInstance = instanceChannel->sendToRunningInstance (forwarded);

            if (! reachedRunningInstance)
                Thread::sleep (100);
        }

        // The running copy may be another build, or hidden: say where the request went.
        std::cout << (reachedRunningInstance ? "VELT3 is already running: this launch was handed to it."
                                             : "VELT3 is already running but did not answer: this launch was not handed to it.")
                  << std::endl;
    }
}

VeltStandAloneApp::~VeltStandAloneApp()
{
    instanceChannel.reset();
    StandaloneHolder::install (nullptr);
    mainWindow.reset();
}

const String VeltStandAloneApp::getApplicationName()    { return "VELT3"; }
const String VeltStandAloneApp::getApplicationVersion() { return JucePlugin_VersionString; }

// The framework's own instance lock on this platform is one file shared by every user of
// the machine, and it cannot forward a command line; the per-user instance channel keeps
// this application single instead.
bool VeltStandAloneApp::moreThanOneInstanceAllowed() { return true; }

StandaloneFilterWindow* VeltStandAloneApp::createWindow()
{
    auto* settings = applicationSettings.getUserSettings();

    AudioDeviceManager::AudioDeviceSetup defaultSetup;
    defaultSetup.bufferSize = 256;
    const AudioDeviceManager::AudioDeviceSetup* preferredSetup = &defaultSetup;

    if (settings != nullptr)
    {
        if (settings->containsKey ("audioSetup"))
            preferredSetup = nullptr;
        else
            settings->setValue ("shouldMuteInput", var());
    }

    Array<StandalonePluginHolder::PluginInOuts> channels;
    channels.add ({ 2, 2 });

    return new StandaloneFilterWindow (getApplicationName(),
                                       LookAndFeel::getDefaultLookAndFeel().findColour (ResizableWindow::backgroundColourId),
                                       settings,
                                       false,
                                       {},
                                       preferredSetup,
                                       channels,
                                       true);
}

void VeltStandAloneApp::initialise (const String&)
{
    if (handedToRunningInstance)
    {
        setApplicationReturnValue (reachedRunningInstance ? 0 : 1);
        quit();
        return;
    }

    quitSignal = std::make_unique<QuitSignal> ([this] { systemRequestedQuit(); });
    // The window builds the editor, whose views ask this.
    StandaloneHostQuery::install (&::isStandaloneHost);
    mainWindow.reset (createWindow());
    StandaloneHolder::install (&holderBridge);

    const auto area = Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr
                          ? Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea
                          : Rectangle<int> (0, 0, mainWindow->getWidth(), mainWindow->getHeight());
    // Centred, and on the screen even when the saved or default size would not fit it.
    mainWindow->setBounds (mainWindow->getBounds().withCentre (area.getCentre()).constrainedWithin (area));
    mainWindow->setVisible (true);

    startInstanceChannel();
}

void VeltStandAloneApp::startInstanceChannel()
{
    instanceChannel->startListening ([] (const String& commandLine)
    {
        MessageManager::callAsync ([commandLine]
        {
            if (auto* app = dynamic_cast<VeltStandAloneApp*> (JUCEApplicationBase::getInstance()))
                app->anotherInstanceStarted (commandLine);
        });
    });
}

void VeltStandAloneApp::shutdown()
{
    quitSignal.reset();
    instanceChannel.reset();

    if (auto* holder = StandalonePluginHolder::getInstance())
        holder->savePluginState();

    StandaloneHolder::install (nullptr);
    mainWindow.reset();
    StandaloneHostQuery::install (nullptr);
    applicationSettings.saveIfNeeded();
}

void VeltStandAloneApp::anotherInstanceStarted (const String& commandLine)
{
    const auto file = SingleInstanceChannel::findForwardedFile (commandLine);

    if (file == File())
        return;

    if (auto* holder = StandalonePluginHolder::getInstance())
        if (auto* processor = dynamic_cast<VeltAudioProcessor*> (holder->processor.get()))
            processor->loadProgramFile (file.getFullPathName());
}

void VeltStandAloneApp::systemRequestedQuit()
{
    const int modalCount = ModalComponentManager::getInstance()->getNumModalComponents();

    if (modalCount == 0)
    {
        quit();
        return;
    }

    // Earliest opened first: the manager's index 0 is the most recent.
    for (int i = modalCount; --i >= 0;)
        if (auto* modal = ModalComponentManager::getInstance()->getModalComponent (i))
            modal->exitModalState (0);

    Timer::callAfterDelay (100, []
    {
        if (auto* app = JUCEApplicationBase::getInstance())
            app->systemRequestedQuit();
    });
}

void VeltStandAloneApp::suspended()
{
    if (auto* holder = StandalonePluginHolder::getInstance())
        holder->savePluginState();
}

void VeltStandAloneApp::resumed() {}
}

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new juce::VeltStandAloneApp();
}
