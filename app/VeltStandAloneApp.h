#pragma once

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "app/SingleInstanceChannel.h"
#include "app/StandaloneHolderBridge.h"
#include "app/QuitSignal.h"

namespace juce
{
/** The stand-alone application: one instance per user, a window around the processor,
    state saved when the system suspends and at shutdown. */
class VeltStandAloneApp : public JUCEApplication
{
public:
    VeltStandAloneApp();
    ~VeltStandAloneApp() override;

    const String getApplicationName() override;
    const String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;
    void initialise (const String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const String& commandLine) override;
    void systemRequestedQuit() override;
    void suspended() override;
    void resumed() override;

    virtual StandaloneFilterWindow* createWindow();

    ApplicationProperties& getApplicationSettings() { return applicationSettings; }
    StandaloneFilterWindow* getMainWindow() const { return mainWindow.get(); }

private:
    void startInstanceChannel();

    ApplicationProperties applicationSettings;
    StandaloneHolderBridge holderBridge;
    std::unique_ptr<StandaloneFilterWindow> mainWindow;
    std::unique_ptr<SingleInstanceChannel> instanceChannel;
    std::unique_ptr<QuitSignal> quitSignal;
    bool handedToRunningInstance = false;
    bool reachedRunningInstance = false;
};
}
