#include "AuthPanelSession.h"

namespace velt::test
{
std::vector<SignInService> signInServices()
{
    return {
        { "GoogleDrive", OrvoCloudAuthComponent::GoogleDrive, CloudServices::Service::google,
          "/google-oauth/device/code", "/google-oauth/token", "verification_url", "verification_uri",
          [] (const orvojuce::CloudEndpoints& endpoints) { return juce::URL::addEscapeChars (endpoints.googleDriveScope, false); } },
        { "OneDrive", OrvoCloudAuthComponent::OneDrive, CloudServices::Service::microsoft,
          "/microsoft-login/consumers/oauth2/v2.0/devicecode", "/microsoft-login/consumers/oauth2/v2.0/token",
          "verification_uri", "verification_url", [] (const orvojuce::CloudEndpoints&) { return juce::String ("Files.ReadWrite%20offline_access"); } },
    };
}

std::string labelOf (const ::testing::TestParamInfo<SignInService>& info)
{
    return info.param.label;
}

AuthPanelSession::AuthPanelSession (const SignInService& serviceToUse)
    : service (serviceToUse)
{
    makePanel (endpoints);
}

void AuthPanelSession::makePanel (const orvojuce::CloudEndpoints& endpointsToUse)
{
    panel = std::make_unique<OrvoCloudAuthComponent> (CloudServices::getCredentials(), endpointsToUse);
    panel->serviceType = service.serviceType;
    panel->setSize (600, 320);
    panel->setVisible (true);
    panel->onAuthComplete = [this] (bool ok, juce::String message, juce::String access, juce::String refresh)
    {
        completions.push_back ({ ok, message, access, refresh });
    };
}

bool AuthPanelSession::startAndShowCode()
{
    panel->startAuthentication();
    pumpUntil ([this] { return panel->isTimerRunning() || ! panel->isSignInRunning(); });
    const auto shown = panel->isTimerRunning();
    holdTimer();
    return shown;
}

bool AuthPanelSession::settle()
{
    const auto settled = pumpUntil ([this] { return ! panel->hasRequestsUnderWay(); });
    holdTimer();
    return settled;
}

void AuthPanelSession::holdTimer()
{
    if (panel->isTimerRunning())
    {
        timerMs = panel->getTimerInterval();
        panel->stopTimer();
    }
}

void AuthPanelSession::poll()
{
    panel->timerCallback();
    EXPECT_TRUE (settle());
}

void AuthPanelSession::scriptDeviceAnswer (int status, const juce::String& body, int delayMs)
{
    EXPECT_TRUE (services.getServer().script (ScriptedAnswer::text (status, body, service.devicePath).after (delayMs).once()));
}

void AuthPanelSession::scriptTokenAnswer (int status, const juce::var& body, int delayMs)
{
    EXPECT_TRUE (services.getServer().script (ScriptedAnswer::text (status, juce::JSON::toString (body, true), service.tokenPath)
                                                  .after (delayMs)
                                                  .once()));
}

juce::var AuthPanelSession::deviceAnswer (const juce::String& key, const juce::String& address) const
{
    auto answer = jsonObject ({ { "device_code", "dc-scripted" }, { "user_code", "ABCD-EFGH" } });
    answer.getDynamicObject()->setProperty (key.toRawUTF8(), address);
    return answer;
}

void AuthPanelSession::seedFlow (int pending, bool deny)
{
    const auto name = CloudServices::nameOf (service.service);
    const auto flow = jsonObject ({ { "pending", pending }, { "deny", deny }, { "slowDownAt", 0 } });
    EXPECT_TRUE (services.seed (jsonObject ({ { "deviceFlow", jsonObject ({ { name.toRawUTF8(), flow } }) } })).isObject());
}

juce::String AuthPanelSession::childText (const juce::String& id)
{
    auto* child = panel->findChildWithID (id);

    if (auto* label = dynamic_cast<juce::Label*> (child))
        return label->getText();

    if (auto* button = dynamic_cast<juce::Button*> (child))
        return button->getButtonText();

    ADD_FAILURE() << "no child " << id;
    return {};
}

bool AuthPanelSession::isChildEnabled (const juce::String& id)
{
    auto* child = panel->findChildWithID (id);
    return child != nullptr && child->isEnabled();
}
}
