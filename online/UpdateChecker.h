#pragma once

#include "online/UpdateService.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** What one check needs on its worker thread. */
struct UpdateCheckRequest
{
    juce::Component::SafePointer<juce::Component> editor;
    juce::String baseUrl, productCode, installedVersion;
};

/** The update check: one request on a worker thread, and on the message thread a three-button
    prompt over the editor when the service names a later version, at most once in 24 hours.

    The worker belongs to the checker, and the checker to the processor: its destructor ends a
    request in progress and waits for the worker, so the check never runs on past the processor
    that started it. The worker touches neither the settings file nor the editor; it reaches the
    message thread through UpdatePromptMessage, and a deleted editor makes that message (and an
    alert already shown over it) do nothing.
*/
class UpdateChecker
{
public:
    /** Milliseconds since 1970; every time read or stored comes from it. */
    using Clock = std::function<juce::int64()>;

    explicit UpdateChecker (Clock clock = [] { return juce::Time::currentTimeMillis(); });
    ~UpdateChecker();

    /** [message thread] An empty base address means the configured channel's. Stops when the
        settings switch the check off or a prompt was shown within 24 hours; otherwise starts
        the worker, which asks for the release of productCode. */
    void startUpdateCheck (juce::Component* editor, const juce::String& baseUrl, const juce::String& productCode);

    /** True while a worker is still running. */
    bool isChecking() const;

    /** [message thread] Shows the prompt unless the editor is gone, the check is switched off,
        this version was skipped or a prompt was shown within 24 hours; stores the time. */
    static void showUpdatePrompt (juce::Component* editor, const UpdateReleaseInfo& info,
                                  const juce::String& installedVersion, const Clock& clock);

    /** [message thread] The prompt's answer: 1 opens the page (when there is one) in the
        browser, 2 skips this version, 3 closes; each stores the time. */
    static void onUpdatePromptResult (int result, const juce::String& version, const juce::String& page, juce::int64 nowMs);

private:
    class Worker;

    Clock clock;
    std::unique_ptr<Worker> worker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateChecker)
};

/** Carries a newer release from the worker to the message thread. */
class UpdatePromptMessage : public juce::CallbackMessage
{
public:
    UpdatePromptMessage (juce::Component::SafePointer<juce::Component> editor, UpdateReleaseInfo info,
                         juce::String installedVersion, UpdateChecker::Clock clock);

    void messageCallback() override;

private:
    juce::Component::SafePointer<juce::Component> editor;
    UpdateReleaseInfo info;
    juce::String installedVersion;
    UpdateChecker::Clock clock;
};
