#include "tests/support/cloud/CloudServices.h"

namespace velt::test
{
juce::var jsonObject (std::initializer_list<std::pair<const char*, juce::var>> members)
{
    auto* result = new juce::DynamicObject();

    for (const auto& [name, value] : members)
        result->setProperty (name, value);

    return juce::var (result);
}

CloudServices::CloudServices (const juce::StringArray& extraArguments)
    : server (std::make_unique<LoopbackServer> (getScript(), extraArguments))
{
    if (server->isRunning() && ! registerClients())
        server->stop();
}

juce::File CloudServices::getScript()
{
    return juce::File (VELT_TEST_CLOUD_SUPPORT_DIR).getChildFile ("cloud_services.py");
}

orvojuce::CloudEndpoints CloudServices::getEndpoints() const
{
    const auto base = getBaseUrl();
    orvojuce::CloudEndpoints endpoints;
    endpoints.googleOAuthBase = base + "/google-oauth";
    endpoints.googleDriveBase = base + "/google-drive";
    endpoints.microsoftLoginBase = base + "/microsoft-login";
    endpoints.microsoftGraphBase = base + "/microsoft-graph";
    endpoints.googleVerificationAddress = base + "/google-verify/device";
    endpoints.microsoftVerificationAddress = base + "/microsoft-verify/devicelogin";
    endpoints.googleDriveScope = base + "/auth/drive.file";
    return endpoints;
}

orvojuce::CloudCredentials CloudServices::getCredentials()
{
    orvojuce::CloudCredentials credentials;
    credentials.googleClientId = "dummy-google-client-id";
    credentials.googleClientSecret = "dummy-google-client-secret";
    credentials.oneDriveClientId = "dummy-onedrive-client-id";
    credentials.oneDriveClientSecret = "dummy-onedrive-client-secret";
    return credentials;
}

juce::String CloudServices::nameOf (Service service)
{
    return service == Service::google ? "google" : "microsoft";
}

bool CloudServices::registerClients()
{
    const auto credentials = getCredentials();
    const juce::Array<juce::var> clients {
        jsonObject ({ { "service", "google" }, { "clientId", credentials.googleClientId }, { "clientSecret", credentials.googleClientSecret } }),
        jsonObject ({ { "service", "microsoft" }, { "clientId", credentials.oneDriveClientId }, { "clientSecret", credentials.oneDriveClientSecret } }),
    };
    return (bool) seed (jsonObject ({ { "clients", clients } }))["ok"];
}

juce::var CloudServices::command (const juce::String& name, const juce::var& arguments)
{
    auto* request = new juce::DynamicObject();
    request->setProperty ("command", name);

    if (auto* members = arguments.getDynamicObject())
        for (const auto& member : members->getProperties())
            request->setProperty (member.name, member.value);

    return server->sendCommand (juce::var (request));
}

CloudServices::Tokens CloudServices::grantTokens (Service service, int expiresInSeconds, const juce::String& refreshToken)
{
    const auto credentials = getCredentials();
    const auto clientId = service == Service::google ? credentials.googleClientId : credentials.oneDriveClientId;
    auto grant = jsonObject ({ { "service", nameOf (service) }, { "clientId", clientId }, { "expiresIn", expiresInSeconds } });

    if (refreshToken.isNotEmpty())
        grant.getDynamicObject()->setProperty ("refreshToken", refreshToken);

    const juce::Array<juce::var> tokens { grant };
    const auto answer = seed (jsonObject ({ { "tokens", tokens } }));
    return { answer["tokens"][0]["accessToken"].toString(), answer["tokens"][0]["refreshToken"].toString() };
}

bool CloudServices::revoke (const juce::String& token)
{
    return (bool) command ("revoke", jsonObject ({ { "token", token } }))["ok"];
}

bool CloudServices::expire (const juce::String& token)
{
    return (bool) command ("expire", jsonObject ({ { "token", token } }))["ok"];
}

bool CloudServices::trash (const juce::String& driveId)
{
    return (bool) command ("trash", jsonObject ({ { "id", driveId } }))["ok"];
}

juce::var CloudServices::seed (const juce::var& sections)
{
    const auto answer = command ("seed", sections);
    return (bool) answer["ok"] ? answer : juce::var();
}

juce::var CloudServices::getState()
{
    return command ("state");
}

bool CloudServices::reset()
{
    return server->reset() && registerClients();
}
}
