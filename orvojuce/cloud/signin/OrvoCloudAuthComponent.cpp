#include "orvojuce/cloud/signin/OrvoCloudAuthComponent.h"

#include "orvojuce/net/BrowserLauncher.h"
#include "orvojuce/net/EndpointGuard.h"
#include "orvojuce/net/HttpClient.h"

#include <cmath>
#include <thread>

namespace orvojuce
{
namespace
{
    constexpr int defaultPollIntervalSeconds = 5;
    constexpr int slowDownSeconds = 5;
    constexpr int copiedFeedbackMs = 1000;
    constexpr int hideAfterSuccessMs = 1000;
    constexpr int requestTimeoutMs = 30000;
    constexpr int maxRedirects = 5;
    const juce::Colour background (0xff323e44);

    /** A form value as the services expect it: everything but letters, digits and
        , $ _ - . * ! ' ( ) escaped as UTF-8. */
    juce::String escaped (const juce::String& value)
    {
        return juce::URL::addEscapeChars (value, false);
    }

    /** "error", then ": " and "error_description" when that is not empty. */
    juce::String errorMessageOf (const juce::var& answer)
    {
        const auto description = answer["error_description"].toString();
        return answer["error"].toString() + (description.isNotEmpty() ? ": " + description : juce::String());
    }

    bool hasProperty (const juce::var& object, const char* name)
    {
        const auto* dynamic = object.getDynamicObject();
        return dynamic != nullptr && dynamic->hasProperty (name);
    }

    struct FormAnswer
    {
        bool ok = false;
        juce::String body;
        int status = 0;
    };

    FormAnswer postForm (const juce::String& url, const juce::String& formBody)
    {
        try
        {
            HttpRequest request;
            request.url = url;
            request.method = formBody.isEmpty() ? "GET" : "POST";
            request.headers = { { "Content-Type", "application/x-www-form-urlencoded" },
                                { "Accept", "application/json" },
                                { "User-Agent", "ORVOJUCE CloudAuth/1.0" } };
            request.body = juce::MemoryBlock (formBody.toRawUTF8(), formBody.getNumBytesAsUTF8());
            request.timeoutMs = requestTimeoutMs;
            request.maxRedirects = maxRedirects;

            HttpClient client;
            const auto response = client.send (request);

            if (! response.answered)
                return { false, "Failed to connect to server", 0 };

            return { response.ok, response.getBodyText(), response.status };
        }
        catch (const std::exception& e)
        {
            return { false, "HTTP request exception: " + juce::String (e.what()), 0 };
        }
        catch (...)
        {
            return { false, "Unknown HTTP request error", 0 };
        }
    }

    std::unique_ptr<juce::Label> makeLabel (const juce::String& text, float height, juce::Justification justification)
    {
        auto label = std::make_unique<juce::Label> (juce::String(), text);
        label->setFont (juce::Font (height));
        label->setJustificationType (justification);
        label->setColour (juce::Label::textColourId, juce::Colours::white);
        return label;
    }
}

/** The verification link: its address opens through the checked launch, since JUCE's own
    would hand it to a shell. The address is kept as text: assigning a juce::URL copies its
    empty POST block with a memcpy from a null pointer. */
class OrvoCloudAuthComponent::VerificationLink : public juce::HyperlinkButton
{
public:
    VerificationLink() : juce::HyperlinkButton ({}, {}) {}

    void setAddress (const juce::String& newAddress) { address = newAddress; }

protected:
    void clicked() override { BrowserLauncher::openPage (address); }

private:
    juce::String address;
};

OrvoCloudAuthComponent::OrvoCloudAuthComponent (const CloudCredentials& credentials, const CloudEndpoints& serviceEndpoints)
    : googleClientId (credentials.googleClientId),
      googleClientSecret (credentials.googleClientSecret),
      oneDriveClientId (credentials.oneDriveClientId),
      oneDriveClientSecret (credentials.oneDriveClientSecret),
      endpoints (serviceEndpoints)
{
    titleLabel = makeLabel (juce::translate ("Title"), 20.0f, juce::Justification::centred);
    titleLabel->setFont (juce::Font (20.0f, juce::Font::bold));

    instructionsLabel = makeLabel ({}, 13.0f, juce::Justification::topLeft);
    instructionsLabel->setColour (juce::Label::textColourId, juce::Colour (0xffd0d8dc));

    codeLabel = makeLabel ("XXX-XXX-XXX", 28.0f, juce::Justification::centred);
    codeLabel->setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 28.0f, juce::Font::bold));
    codeLabel->setColour (juce::Label::backgroundColourId, juce::Colour (0xff263035));

    urlLink = std::make_unique<VerificationLink>();
    urlLink->setFont (juce::Font (15.0f), false, juce::Justification::centred);
    urlLink->setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xff7fc4ff));

    cancelButton = std::make_unique<juce::TextButton> (juce::translate ("Cancel"));
    copyUrlButton = std::make_unique<juce::TextButton> (juce::translate ("Copy URL"));
    copyCodeButton = std::make_unique<juce::TextButton> (juce::translate ("Copy Code"));
    progressBar = std::make_unique<juce::ProgressBar> (progress);

    for (auto* child : std::initializer_list<juce::Component*> { titleLabel.get(), instructionsLabel.get(), codeLabel.get(),
                                                                   urlLink.get(), cancelButton.get(), copyUrlButton.get(),
                                                                   copyCodeButton.get(), progressBar.get() })
        addAndMakeVisible (child);

    // Names for the owner's look-and-feel and for tests that find the children.
    titleLabel->setComponentID ("title");
    instructionsLabel->setComponentID ("instructions");
    codeLabel->setComponentID ("code");
    urlLink->setComponentID ("url");
    cancelButton->setComponentID ("cancel");
    copyUrlButton->setComponentID ("copyUrl");
    copyCodeButton->setComponentID ("copyCode");
    progressBar->setComponentID ("progress");

    for (auto* button : std::initializer_list<juce::Button*> { urlLink.get(), cancelButton.get(), copyUrlButton.get(), copyCodeButton.get() })
        button->addListener (this);

    setWantsKeyboardFocus (true);
    showWaitingForCode();
    setStatus ({});
}

OrvoCloudAuthComponent::~OrvoCloudAuthComponent()
{
    isPolling = false;
    stopTimer();
    hideAfterSuccess.stop();
    restoreCopyCodeCaption.stop();
    restoreCopyUrlCaption.stop();
    onAuthComplete = nullptr;
    onCancel = nullptr;
    deviceCode.clear();
    userCode.clear();
    verificationUrl.clear();
    alive->store (false);

    titleLabel.reset();
    instructionsLabel.reset();
    codeLabel.reset();
    urlLink.reset();
    cancelButton.reset();
    copyUrlButton.reset();
    copyCodeButton.reset();
    progressBar.reset();
}

CloudAddress OrvoCloudAuthComponent::addressOf (CloudEndpoints::Service service, const juce::String& path) const
{
    return endpoints.addressOf (service, path);
}

void OrvoCloudAuthComponent::startAuthentication()
{
    JUCE_ASSERT_MESSAGE_THREAD

    using Service = CloudEndpoints::Service;
    const auto google = serviceType == GoogleDrive;
    const auto oneDrive = serviceType == OneDrive;

    titleLabel->setText (juce::translate (google ? "Google Drive Authentication" : oneDrive ? "OneDrive Authentication" : "Title"),
                         juce::dontSendNotification);

    // Whatever was running ends here: its answers no longer count, and a sign-in that has
    // just succeeded no longer hides the panel.
    ++generation;
    hideAfterSuccess.stop();
    forgetSignIn();
    showWaitingForCode();

    if (google && (googleClientId.isEmpty() || googleClientSecret.isEmpty()))
    {
        handleAuthenticationError ("Google credentials not set");
        return;
    }

    if (oneDrive && oneDriveClientId.isEmpty())
    {
        handleAuthenticationError ("OneDrive credentials not set");
        return;
    }

    // Another service has no device endpoint and would read no verification address.
    if (! google && ! oneDrive)
    {
        handleAuthenticationError (juce::translate ("Incomplete device code response"));
        return;
    }

    const auto address = google ? addressOf (Service::googleOAuth, "/device/code")
                                : addressOf (Service::microsoftLogin, "/consumers/oauth2/v2.0/devicecode");
    const auto body = google ? "client_id=" + escaped (googleClientId) + "&scope=" + escaped (endpoints.googleDriveScope)
                             : "client_id=" + escaped (oneDriveClientId) + "&scope=" + escaped ("Files.ReadWrite offline_access");

    if (! address.isValid())
    {
        handleAuthenticationError (juce::translate ("Failed to request device code: ") + address.error);
        return;
    }

    isPolling = true;
    setStatus (juce::translate ("Requesting authentication code..."));
    postForSignIn (address.url, body, [this] (bool ok, const juce::String& answer, int status)
    {
        handleDeviceCodeResult (ok, answer, status);
    });
}

void OrvoCloudAuthComponent::postForSignIn (const juce::String& url, const juce::String& formBody,
                                            std::function<void (bool, const juce::String&, int)> handler)
{
    const auto sentBy = generation;
    juce::Component::SafePointer<OrvoCloudAuthComponent> panel (this);

    postFormAsync (url, formBody, [panel, sentBy, handler] (bool ok, juce::String body, int status)
    {
        if (panel != nullptr && panel->isPolling && panel->generation == sentBy)
            handler (ok, body, status);
    });
}

void OrvoCloudAuthComponent::postFormAsync (const juce::String& url, const juce::String& formBody, FormCallback callback)
{
    juce::Component::SafePointer<OrvoCloudAuthComponent> panel (this);

    // A plain detached thread: in JUCE 7.0.5 a juce::Thread::launch thread that ends at once
    // can delete itself while its launcher still holds the thread's start lock.
    std::thread ([panel, flag = alive, url, formBody, callback]
    {
        // Only an early exit: the test that counts is made on the message thread.
        if (! flag->load())
            return;

        const auto answer = postForm (url, formBody);

        if (! flag->load())
            return;

        juce::MessageManager::callAsync ([panel, flag, callback, answer]
        {
            if (panel != nullptr && callback)
                callback (answer.ok, answer.body, answer.status);
        });
    }).detach();
}

void OrvoCloudAuthComponent::handleDeviceCodeResult (bool ok, const juce::String& body, int statusCode)
{
    if (ok && statusCode == 200)
        parseDeviceCodeResponse (body);
    else
        handleAuthenticationError (juce::translate ("Failed to request device code: ") + body);
}

void OrvoCloudAuthComponent::parseDeviceCodeResponse (const juce::String& responseText)
{
    // JUCE counts an array as an object; only a JSON object is one here.
    const auto answer = juce::JSON::parse (responseText);

    if (answer.getDynamicObject() == nullptr)
    {
        handleAuthenticationError (juce::translate ("Invalid response format"));
        return;
    }

    if (hasProperty (answer, "error"))
    {
        handleAuthenticationError (errorMessageOf (answer));
        return;
    }

    deviceCode = answer["device_code"].toString();
    userCode = answer["user_code"].toString();

    if (serviceType == GoogleDrive)
        verificationUrl = answer["verification_url"].toString();
    else if (serviceType == OneDrive)
        verificationUrl = answer["verification_uri"].toString();

    if (hasProperty (answer, "interval"))
    {
        // 0 would flood the service and a large value overflow the timer.
        const auto seconds = (double) answer["interval"];

        if (std::isfinite (seconds))
            pollInterval = (int) juce::jlimit (1.0, 600.0, seconds);
    }

    // The address becomes a link the user opens: nothing that a shell or an opener's scripts
    // could read as more than an address.
    if (deviceCode.isEmpty() || userCode.isEmpty() || ! EndpointGuard::isSafePageAddress (verificationUrl))
    {
        handleAuthenticationError (juce::translate ("Incomplete device code response"));
        return;
    }

    showDeviceCode();
    progress = 0.3;
    progressBar->repaint();
    setStatus (juce::translate ("Waiting for user authentication..."));
    startTimer (pollInterval * 1000);
}

void OrvoCloudAuthComponent::showDeviceCode()
{
    using Service = CloudEndpoints::Service;

    codeLabel->setText (userCode, juce::dontSendNotification);
    urlLink->setButtonText (verificationUrl);
    urlLink->setTooltip (verificationUrl);
    urlLink->setAddress (verificationUrl);
    urlLink->setEnabled (true);
    copyUrlButton->setEnabled (true);
    copyCodeButton->setEnabled (true);

    juce::String firstLine;

    if (serviceType == GoogleDrive)
        firstLine = addressOf (Service::googleVerification, {}).url;
    else if (serviceType == OneDrive)
        firstLine = addressOf (Service::microsoftVerification, {}).url;

    instructions = juce::translate ("1. Click URL or go to ") + firstLine + "\n" + juce::translate ("2. Enter the code") + "\n"
                   + juce::translate ("3. Complete authentication");
    setStatus (statusText);
    repaint();
}

void OrvoCloudAuthComponent::timerCallback()
{
    if (! isPolling)
        return;

    ++pollCount;

    if (pollCount > maxPolls)
    {
        handleAuthenticationError (juce::translate ("Authentication timeout"));
        return;
    }

    progress = 0.3 + 0.005 * pollCount;
    progressBar->repaint();
    setStatus (juce::translate ("Checking authentication... (") + juce::String (pollCount) + "/" + juce::String (maxPolls) + ")");

    using Service = CloudEndpoints::Service;
    const auto google = serviceType == GoogleDrive;
    const auto address = google ? addressOf (Service::googleOAuth, "/token")
                                : addressOf (Service::microsoftLogin, "/consumers/oauth2/v2.0/token");
    const auto& clientId = google ? googleClientId : oneDriveClientId;
    const auto& clientSecret = google ? googleClientSecret : oneDriveClientSecret;
    const auto body = "client_id=" + escaped (clientId) + "&client_secret=" + escaped (clientSecret)
                      + "&device_code=" + escaped (deviceCode) + "&grant_type=urn:ietf:params:oauth:grant-type:device_code";

    // A poll that gets no answer (a failure text is no JSON) leaves the sign-in to the next tick.
    postForSignIn (address.url, body, [this] (bool, const juce::String& answer, int)
    {
        handleTokenResponse (answer);
    });
}

void OrvoCloudAuthComponent::handleTokenResponse (const juce::String& responseText)
{
    const auto answer = juce::JSON::parse (responseText);

    if (answer.getDynamicObject() == nullptr)
        return;

    if (hasProperty (answer, "access_token"))
    {
        const auto accessToken = answer["access_token"].toString();
        const auto refreshToken = answer["refresh_token"].toString();
        handleAuthenticationSuccess();

        if (onAuthComplete)
        {
            try
            {
                onAuthComplete (true, {}, accessToken, refreshToken);
            }
            catch (...)
            {
                // An owner's failure is its own; the sign-in has ended either way.
            }
        }

        return;
    }

    if (! hasProperty (answer, "error"))
        return;

    const auto error = answer["error"].toString();

    if (error == "authorization_pending")
        return;

    if (error == "slow_down")
    {
        pollInterval += slowDownSeconds;
        stopTimer();
        startTimer (pollInterval * 1000);
        return;
    }

    handleAuthenticationError (errorMessageOf (answer));
}

void OrvoCloudAuthComponent::handleAuthenticationSuccess()
{
    stopTimer();
    isPolling = false;
    progress = 1.0;
    progressBar->repaint();
    setStatus (juce::translate ("Authentication successful!"));

    hideAfterSuccess.start (hideAfterSuccessMs);
}

void OrvoCloudAuthComponent::handleAuthenticationError (const juce::String& message)
{
    stopTimer();
    isPolling = false;
    progress = 0.0;
    progressBar->repaint();
    setStatus (juce::translate ("Error: ") + message);

    if (onAuthComplete)
    {
        try
        {
            onAuthComplete (false, message, {}, {});
        }
        catch (...)
        {
            // As on success: the sign-in has ended either way.
        }
    }
}

void OrvoCloudAuthComponent::cancelAuthentication()
{
    JUCE_ASSERT_MESSAGE_THREAD

    forgetSignIn();
    setStatus ({});
    resetCodeDisplay();
}

void OrvoCloudAuthComponent::forgetSignIn()
{
    isPolling = false;
    stopTimer();
    deviceCode.clear();
    userCode.clear();
    verificationUrl.clear();
    pollCount = 0;
    pollInterval = defaultPollIntervalSeconds;
    progress = 0.0;
}

void OrvoCloudAuthComponent::resetCodeDisplay()
{
    showWaitingForCode();
    progressBar->repaint();
    setVisible (false);
}

void OrvoCloudAuthComponent::showWaitingForCode()
{
    const auto waiting = juce::translate ("Waiting for code...");
    codeLabel->setText (waiting, juce::dontSendNotification);
    urlLink->setButtonText (waiting);
    urlLink->setTooltip (waiting);
    urlLink->setEnabled (false);
    copyUrlButton->setEnabled (false);
    copyCodeButton->setEnabled (false);
    instructions = juce::translate ("1. Click URL or go to the URL below") + "\n" + juce::translate ("2. Enter the code") + "\n"
                   + juce::translate ("3. Complete authentication");
    setStatus (statusText);
}

void OrvoCloudAuthComponent::setStatus (const juce::String& text)
{
    statusText = text;
    instructionsLabel->setText (text.isEmpty() ? instructions : instructions + "\n" + text, juce::dontSendNotification);
}

void OrvoCloudAuthComponent::copyToClipboard (const juce::String& text)
{
    juce::SystemClipboard::copyTextToClipboard (text);

    if (text == userCode)
        flashCopied (*copyCodeButton, restoreCopyCodeCaption);
    else if (text == verificationUrl)
        flashCopied (*copyUrlButton, restoreCopyUrlCaption);
}

void OrvoCloudAuthComponent::flashCopied (juce::Button& button, Delayed& restoreCaption)
{
    // Back to the button's own caption a second after the last click, not to what it showed
    // then: a second click within the second would otherwise keep "Copied!" for good.
    button.setButtonText (juce::translate ("Copied!"));
    restoreCaption.start (copiedFeedbackMs);
}

void OrvoCloudAuthComponent::buttonClicked (juce::Button* button)
{
    if (button == cancelButton.get())
    {
        cancelAuthentication();

        if (onCancel)
            onCancel();
    }
    else if (button == copyUrlButton.get())
    {
        if (verificationUrl.isNotEmpty())
            copyToClipboard (verificationUrl);
    }
    else if (button == copyCodeButton.get())
    {
        if (userCode.isNotEmpty())
            copyToClipboard (userCode);
    }
}

bool OrvoCloudAuthComponent::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;

    if (onCancel)
        onCancel();

    cancelAuthentication();
    return true;
}

void OrvoCloudAuthComponent::paint (juce::Graphics& g)
{
    g.fillAll (background);
}

void OrvoCloudAuthComponent::resized()
{
    const auto w = getWidth();
    const auto wide = w - 32;
    const auto left = w / 2 - wide / 2;

    titleLabel->setBounds (left, 8, wide, 32);
    instructionsLabel->setBounds (left, 40, wide, 56);
    urlLink->setBounds (left, 104, wide, 24);
    copyUrlButton->setBounds (w / 2 - 64, 136, 128, 24);
    codeLabel->setBounds (w / 2 - 268, 168, 536, 32);
    copyCodeButton->setBounds (w / 2 - 64, 208, 128, 24);
    progressBar->setBounds (w / 2 - 144, 240, 288, 24);
    cancelButton->setBounds (w / 2 - 64, 280, 128, 24);
}

}
