#include "online/UpdateChecker.h"

#include "online/UpdateSettings.h"
#include "orvojuce/net/BrowserLauncher.h"
#include "orvojuce/widgets/OrvoAlertComponent.h"

class UpdateChecker::Worker : public juce::Thread
{
public:
    Worker (std::unique_ptr<UpdateCheckRequest> requestToRun, Clock clockToUse)
        : juce::Thread ("UpdateCheck"), request (std::move (requestToRun)), clock (std::move (clockToUse))
    {
    }

    ~Worker() override
    {
        client.cancel();
        stopThread (-1);
    }

    void run() override
    {
        UpdateReleaseInfo info;

        if (UpdateService::fetchLatestRelease (client, request->baseUrl, request->productCode, info)
            && UpdateService::isNewerVersion (request->installedVersion, info.version) && ! threadShouldExit())
        {
            (new UpdatePromptMessage (std::move (request->editor), info, request->installedVersion, clock))->post();
        }

        request.reset();
    }

private:
    std::unique_ptr<UpdateCheckRequest> request;
    Clock clock;
    orvojuce::HttpClient client;
};

//==============================================================================
UpdateChecker::UpdateChecker (Clock clockToUse)
    : clock (std::move (clockToUse))
{
}

UpdateChecker::~UpdateChecker() = default;

void UpdateChecker::startUpdateCheck (juce::Component* editor, const juce::String& baseUrl, const juce::String& productCode)
{
    const auto base = baseUrl.isNotEmpty() ? baseUrl : UpdateService::loadConfiguration().selectBase();

    if (const auto settings = UpdateSettings::openUpdateSettings(); settings != nullptr && UpdateSettings::isCheckDisabled (*settings))
        return;

    if (UpdateSettings::wasPromptedRecently (clock()))
        return;

    auto request = std::make_unique<UpdateCheckRequest>();
    request->editor = editor;
    request->baseUrl = base;
    request->productCode = productCode;
    request->installedVersion = UpdateService::getInstalledVersion();

    worker.reset();
    worker = std::make_unique<Worker> (std::move (request), clock);

    if (! worker->startThread())
        worker.reset();
}

bool UpdateChecker::isChecking() const
{
    return worker != nullptr && worker->isThreadRunning();
}

void UpdateChecker::showUpdatePrompt (juce::Component* editor, const UpdateReleaseInfo& info,
                                      const juce::String& installedVersion, const Clock& clock)
{
    if (editor == nullptr)
        return;

    if (const auto settings = UpdateSettings::openUpdateSettings())
        if (UpdateSettings::isCheckDisabled (*settings) || settings->getValue ("skippedUpdateVersion") == info.version)
            return;

    if (UpdateSettings::wasPromptedRecently (clock()))
        return;

    const auto page = info.productPageUrl.isNotEmpty() ? info.productPageUrl : info.downloadPageUrl;
    UpdateSettings::storePrompt (clock());

    const auto message = juce::translate ("A newer version of VELT3 is available.") + "\n\n"
                       + juce::translate ("Installed: ") + installedVersion + "\n"
                       + juce::translate ("Latest: ") + info.version;

    new orvojuce::OrvoAlertComponent (editor, juce::translate ("Update Available"), message,
                                      { juce::translate ("Download"), juce::translate ("Skip this version"), juce::translate ("Close") },
                                      0,
                                      [version = info.version, page, clock] (int result)
                                      {
                                          onUpdatePromptResult (result, version, page, clock());
                                      });
}

void UpdateChecker::onUpdatePromptResult (int result, const juce::String& version, const juce::String& page, juce::int64 nowMs)
{
    UpdateSettings::storePrompt (nowMs, result == 2 ? version : juce::String());

    // The page comes from the service: the launcher opens it only when it is a plain https
    // address, and never through a shell.
    if (result == 1 && page.isNotEmpty())
        orvojuce::BrowserLauncher::openPage (page);
}

//==============================================================================
UpdatePromptMessage::UpdatePromptMessage (juce::Component::SafePointer<juce::Component> editorToUse, UpdateReleaseInfo infoToShow,
                                          juce::String installed, UpdateChecker::Clock clockToUse)
    : editor (std::move (editorToUse)), info (std::move (infoToShow)),
      installedVersion (std::move (installed)), clock (std::move (clockToUse))
{
}

void UpdatePromptMessage::messageCallback()
{
    UpdateChecker::showUpdatePrompt (editor.getComponent(), info, installedVersion, clock);
}
