#pragma once

#include "orvojuce/cloud/CloudCredentials.h"
#include "orvojuce/cloud/CloudEndpoints.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

namespace orvojuce
{

/** The device-flow sign-in panel: asks a service for a device code, shows the user code and
    the verification address, polls the token endpoint until the user has approved the
    sign-in elsewhere, and hands the two tokens to onAuthComplete. It keeps no token after
    that call.

    The owner sets serviceType and the credentials (the constructor fills them from a
    CloudCredentials), assigns the callbacks, shows the panel and calls startAuthentication.
    A sign-in ends with onAuthComplete (true, "", access, refresh) and the panel hiding itself
    a second later; with onAuthComplete (false, message, "", "") and the panel staying as it
    is; or, on Cancel or Escape, with onCancel and the panel hidden.

    Each request runs on a thread of its own and is answered on the message thread. Answers
    of a sign-in that has ended, or of an earlier one, are dropped, so a late answer never
    reports after the end nor lands in the next sign-in. The verification address comes from
    the network: only an https address of plain URI characters (http on a loopback host) is
    shown, and the link opens it through the checked browser launch.

    Every operation runs on the message thread.
*/
class OrvoCloudAuthComponent : public juce::Component,
                               public juce::Timer,
                               public juce::Button::Listener
{
public:
    enum ServiceType
    {
        GoogleDrive = 0,
        OneDrive = 1
    };

    using FormCallback = std::function<void (bool ok, juce::String body, int statusCode)>;

    /** A panel for the services of endpoints, with the registrations of credentials. */
    OrvoCloudAuthComponent (const CloudCredentials& credentials, const CloudEndpoints& endpoints);
    ~OrvoCloudAuthComponent() override;

    std::function<void (bool success, juce::String errorMessage, juce::String accessToken, juce::String refreshToken)> onAuthComplete;
    std::function<void()> onCancel;

    int serviceType = GoogleDrive;

    /** Google needs the id and the secret, OneDrive the id (its renewal sends no secret). */
    juce::String googleClientId;
    juce::String googleClientSecret;
    juce::String oneDriveClientId;
    juce::String oneDriveClientSecret;

    /** Starts a sign-in for serviceType, ending any running one. */
    void startAuthentication();

    /** Stops the sign-in, forgets its values, puts the code display back and hides the panel. */
    void cancelAuthentication();

    /** Puts text on the clipboard; the copy button of the user code or the address shows
        "Copied!" for a second. */
    void copyToClipboard (const juce::String& text);

    /** One form request on a thread of its own, answered on the message thread unless the
        panel has gone: a POST of formBody, or a GET when it is empty; at most five redirects,
        each to the same scheme, host and port; 30 s to connect. Without an answer: (false,
        "Failed to connect to server", 0). */
    void postFormAsync (const juce::String& url, const juce::String& formBody, FormCallback callback);

    bool isSignInRunning() const noexcept { return isPolling; }

    /** Requests sent and not yet answered (or whose answer has not yet run). */
    bool hasRequestsUnderWay() const noexcept { return alive.use_count() > 1; }
    double getProgress() const noexcept { return progress; }
    int getPollCount() const noexcept { return pollCount; }

    /** The panel's status line (the last line of the instructions). */
    juce::String getStatusText() const { return statusText; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;

    /** One poll of the token endpoint; the 121st ends the sign-in. */
    void timerCallback() override;

    void buttonClicked (juce::Button* button) override;

    static constexpr int maxPolls = 120;

private:
    /** A call once, a while after start; owned by the panel, so it never outlives it (a
        juce::Timer::callAfterDelay still pending at shutdown is never freed). */
    class Delayed : private juce::Timer
    {
    public:
        explicit Delayed (std::function<void()> callbackToUse) : callback (std::move (callbackToUse)) {}
        ~Delayed() override { stopTimer(); }

        /** Starts the wait again when it is already running. */
        void start (int milliseconds) { startTimer (milliseconds); }
        void stop() { stopTimer(); }

    private:
        void timerCallback() override
        {
            stopTimer();
            callback();
        }

        std::function<void()> callback;
    };

    void handleDeviceCodeResult (bool ok, const juce::String& body, int statusCode);
    void parseDeviceCodeResponse (const juce::String& responseText);
    void showDeviceCode();
    void handleTokenResponse (const juce::String& responseText);
    void handleAuthenticationSuccess();
    void handleAuthenticationError (const juce::String& message);
    void resetCodeDisplay();

    /** Stops polling and puts the sign-in's values back to those of an idle panel. */
    void forgetSignIn();

    /** The code display while no code is known: placeholder texts, link and copy buttons off. */
    void showWaitingForCode();
    void setStatus (const juce::String& text);
    void flashCopied (juce::Button& button, Delayed& restoreCaption);

    /** A request of the running sign-in whose answer goes to handler, unless the sign-in has
        ended or another has started by the time it comes. */
    void postForSignIn (const juce::String& url, const juce::String& formBody,
                        std::function<void (bool, const juce::String&, int)> handler);

    CloudAddress addressOf (CloudEndpoints::Service service, const juce::String& path) const;

    const CloudEndpoints endpoints;

    bool isPolling = false;
    juce::String deviceCode;
    juce::String userCode;
    juce::String verificationUrl;
    int pollCount = 0;
    int pollInterval = 5;
    double progress = 0.0;

    /** Counts sign-ins; each request carries the number of the one that sent it. */
    int generation = 0;

    /** The three steps, and below them the status line. */
    juce::String instructions;
    juce::String statusText;

    /** Cleared by the destructor, for request threads that have not yet posted; each
        request holds it until its answer has run. */
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);

    std::unique_ptr<juce::Label> titleLabel;
    std::unique_ptr<juce::Label> instructionsLabel;
    std::unique_ptr<juce::Label> codeLabel;
    class VerificationLink;
    std::unique_ptr<VerificationLink> urlLink;
    std::unique_ptr<juce::TextButton> cancelButton;
    std::unique_ptr<juce::TextButton> copyUrlButton;
    std::unique_ptr<juce::TextButton> copyCodeButton;
    std::unique_ptr<juce::ProgressBar> progressBar;

    Delayed hideAfterSuccess { [this] { setVisible (false); } };
    Delayed restoreCopyCodeCaption { [this] { copyCodeButton->setButtonText (juce::translate ("Copy Code")); } };
    Delayed restoreCopyUrlCaption { [this] { copyUrlButton->setButtonText (juce::translate ("Copy URL")); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvoCloudAuthComponent)
};

}
