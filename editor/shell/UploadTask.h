#pragma once

#include "editor/shell/MainComponentBase.h"
#include "orvojuce/net/HttpClient.h"

#include <functional>

/** The community upload of the current program in a modal progress window, on a thread of its
    own. Created on the heap by MainComponentBase::uploadConfirmed; it owns itself and is
    deleted only by the message that brings its result to the message thread, so nothing
    touches it after it is gone. The completion runs with the result first.

    Cancel asks the thread to exit, which also ends the request in progress: the run returns
    long before the window's time limit, after which JUCE would kill the thread. */
class MainComponentBase::UploadTask : public juce::ThreadWithProgressWindow,
                                      private juce::Thread::Listener
{
public:
    static constexpr int cancellingTimeOutMs = 10000;

    UploadTask (VeltAudioProcessor& processor, std::function<void (bool)> completion);
    ~UploadTask() override;

    void run() override;

private:
    class UploadDoneMessage;

    void exitSignalSent() override;

    VeltAudioProcessor& processor;
    std::function<void (bool)> completion;
    orvojuce::HttpClient client;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UploadTask)
};
