#include "editor/shell/UploadTask.h"

class MainComponentBase::UploadTask::UploadDoneMessage : public juce::CallbackMessage
{
public:
    UploadDoneMessage (UploadTask& uploadTask, bool uploadSucceeded)
        : task (uploadTask), succeeded (uploadSucceeded)
    {
    }

    void messageCallback() override
    {
        if (task.completion != nullptr)
            task.completion (succeeded);

        if (auto* window = task.getAlertWindow())
            window->exitModalState (0);

        delete &task;
    }

private:
    UploadTask& task;
    const bool succeeded;
};

MainComponentBase::UploadTask::UploadTask (VeltAudioProcessor& processorToUse, std::function<void (bool)> onFinished)
    : juce::ThreadWithProgressWindow ("Uploading...", false, true, cancellingTimeOutMs, TRANS ("Cancel"), nullptr),
      processor (processorToUse),
      completion (std::move (onFinished))
{
    addListener (this);
}

MainComponentBase::UploadTask::~UploadTask()
{
    removeListener (this);
}

void MainComponentBase::UploadTask::run()
{
    setStatusMessage (TRANS ("Uploading..."));

    // The result travels only in the message, which is posted as the run's last act.
    processor.uploadPatch ([this] (bool succeeded) { (new UploadDoneMessage (*this, succeeded))->post(); }, &client);
}

void MainComponentBase::UploadTask::exitSignalSent()
{
    client.cancel();
}
