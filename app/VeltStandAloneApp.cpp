#include "app/VeltStandAloneApp.h"

#include "processor/VeltAudioProcessor.h"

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
    applicationSettings.getUserSettings();

    // The framework cannot forward a later launch's command line on this platform, so a
    // launch that finds a running instance hands its command line over here and ends.
    SingleInstanceChannel channel (SingleInstanceChannel::getDefaultFolder());
    const auto forwarded = SingleInstanceChannel::makeForwardable (getCommandLineParameters(),
                                                                   File::getCurrentWorkingDirectory());
    handedToRunningInstance = channel.sendToRunningInstance (forwarded);
}

VeltStandAloneApp::~VeltStandAloneApp()
{
    instanceChannel.reset();
    mainWindow.reset();
}

const String VeltStandAloneApp::getApplicationName()    { return "VELT3"; }
const String VeltStandAloneApp::getApplicationVersion() { return "1.50.91"; }

bool VeltStandAloneApp::moreThanOneInstanceAllowed() { return false; }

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
    // A launch whose command line reached the running instance ends, even if the
    // framework's own instance lock has gone stale.
    if (handedToRunningInstance)
    {
        quit();
        return;
    }

    mainWindow.reset (createWindow());

    const auto area = Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr
                          ? Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea
                          : Rectangle<int> (0, 0, mainWindow->getWidth(), mainWindow->getHeight());
    mainWindow->setBounds (mainWindow->getBounds().withCentre (area.getCentre()));
    mainWindow->setVisible (true);

    startInstanceChannel();
    quitSignal = std::make_unique<QuitSignal> ([this] { systemRequestedQuit(); });
}

void VeltStandAloneApp::startInstanceChannel()
{
    instanceChannel = std::make_unique<SingleInstanceChannel> (SingleInstanceChannel::getDefaultFolder());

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

    mainWindow.reset();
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
