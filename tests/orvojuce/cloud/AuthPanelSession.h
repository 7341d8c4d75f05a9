#pragma once

#include "CloudSession.h"

#include "orvojuce/cloud/signin/OrvoCloudAuthComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace velt::test
{
using orvojuce::OrvoCloudAuthComponent;

/** One service as the sign-in panel meets it on the substitute. */
struct SignInService
{
    const char* label;
    int serviceType;
    CloudServices::Service service;

    /** Request targets on the substitute. */
    juce::String devicePath, tokenPath;

    /** The member that holds the verification address, and the other service's name for it. */
    juce::String addressKey, otherAddressKey;

    /** The device request's scope as it goes over the wire. */
    std::function<juce::String (const orvojuce::CloudEndpoints&)> wireScope;
};

inline void PrintTo (const SignInService& service, std::ostream* stream) { *stream << service.label; }

std::vector<SignInService> signInServices();

std::string labelOf (const ::testing::TestParamInfo<SignInService>& info);

/** What one onAuthComplete call carried. */
struct Completion
{
    bool ok = false;
    juce::String message, accessToken, refreshToken;
};

/** A session with a sign-in panel for one service, driven by calling its poll tick: the
    panel's own timer is stopped whenever it runs, after its interval is noted in timerMs. */
class AuthPanelSession : public CloudSession
{
public:
    explicit AuthPanelSession (const SignInService& service);

    /** A new panel for the service on endpointsToUse, recording into completions. */
    void makePanel (const orvojuce::CloudEndpoints& endpointsToUse);

    /** Starts a sign-in and runs the message loop until the code is shown or the sign-in
        has ended; true when the code is shown. */
    bool startAndShowCode();

    /** Runs the message loop until no request of the panel is under way. */
    bool settle();

    /** Notes the interval of the running poll timer and stops it. */
    void holdTimer();

    /** One tick of the poll timer, run until its answer has been handled. */
    void poll();

    /** Scripts the next answer of the device or the token endpoint. */
    void scriptDeviceAnswer (int status, const juce::String& body, int delayMs = 0);
    void scriptTokenAnswer (int status, const juce::var& body, int delayMs = 0);

    /** A device answer as the service would give it, with the address under key. */
    juce::var deviceAnswer (const juce::String& key, const juce::String& address) const;

    /** The substitute's next device flows: the first `pending` polls wait, then the tokens
        come (or the refusal, with deny). */
    void seedFlow (int pending, bool deny = false);

    std::vector<RecordedRequest> deviceRequests() { return requestsTo (service.devicePath); }
    std::vector<RecordedRequest> tokenRequests() { return requestsTo (service.tokenPath); }

    juce::String childText (const juce::String& id);
    bool isChildEnabled (const juce::String& id);

    const SignInService service;
    std::unique_ptr<OrvoCloudAuthComponent> panel;
    std::vector<Completion> completions;

    /** The poll timer's interval when it last ran, in milliseconds. */
    int timerMs = 0;
};
}
