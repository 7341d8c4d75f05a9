#pragma once

#include "orvojuce/cloud/CloudCredentials.h"
#include "orvojuce/cloud/CloudEndpoints.h"
#include "tests/support/net/LoopbackServer.h"

#include <memory>

namespace velt::test
{
/** A JSON object with these members, in this order. */
juce::var jsonObject (std::initializer_list<std::pair<const char*, juce::var>> members);

/** The loopback substitute for the two cloud services (cloud_services.py, which documents
    the paths, state and commands), started for one test with dummy client registrations.

    Every wait is bounded (the LoopbackServer's limits); the server stops when the fixture
    goes, also when the test fails, and by itself when this process is gone.
*/
class CloudServices
{
public:
    enum class Service { google, microsoft };

    struct Tokens
    {
        juce::String accessToken, refreshToken;
    };

    /** extraArguments go to the script (for example "--idle-timeout", "1"). */
    explicit CloudServices (const juce::StringArray& extraArguments = {});

    static juce::File getScript();

    bool isRunning() const noexcept { return server->isRunning(); }

    /** Scripted answers, the request log and the lifetime of the process. */
    LoopbackServer& getServer() noexcept { return *server; }

    juce::String getBaseUrl() const { return server->getBaseUrl(); }

    /** Every base on the substitute, one path prefix per service host. */
    orvojuce::CloudEndpoints getEndpoints() const;

    /** The dummy registrations the substitute knows. */
    static orvojuce::CloudCredentials getCredentials();

    static juce::String nameOf (Service service);

    /** A fresh pair issued to the test's client of that service; refreshToken, when given,
        is the refresh token's exact text. */
    Tokens grantTokens (Service service, int expiresInSeconds = 3600, const juce::String& refreshToken = {});

    bool revoke (const juce::String& token);
    bool expire (const juce::String& token);

    /** Moves a Drive item to the trash. */
    bool trash (const juce::String& driveId);

    /** One "seed" command with the given sections; the server's answer, void on failure. */
    juce::var seed (const juce::var& sections);

    /** The "state" answer: drive, graph, deviceCodes and leaks. */
    juce::var getState();

    /** Forgets all state, answers and log, and registers the clients again. */
    bool reset();

private:
    bool registerClients();
    juce::var command (const juce::String& name, const juce::var& arguments = {});

    std::unique_ptr<LoopbackServer> server;
};
}
