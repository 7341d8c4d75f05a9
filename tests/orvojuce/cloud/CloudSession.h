#pragma once

#include "orvojuce/cloud/OrvoCachedCloudProvider.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/cloud/CloudServices.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace velt::test
{
using orvojuce::OrvoCachedCloudProvider;
using orvojuce::OrvoCloudStorageProvider;
using AuthStatus = OrvoCloudStorageProvider::AuthStatus;
using FileInfo = OrvoCloudStorageProvider::FileInfo;

/** What the callbacks of one operation were called with (the last call's values). */
struct Answer
{
    int calls = 0;
    bool ok = false;
    int status = -1;
    juce::String text;
    juce::var json;
    juce::MemoryBlock data;
    juce::Array<FileInfo> files;
    FileInfo info;
    bool onMessageThread = true;
};

/** Hands out callbacks of every shape that record into one Answer. */
class Answers
{
public:
    OrvoCloudStorageProvider::ResultCallback result();
    OrvoCloudStorageProvider::DataCallback data();
    OrvoCloudStorageProvider::ListCallback list();
    OrvoCachedCloudProvider::FileInfoCallback info();

    /** A request layer's callback: ok, status and the answer (text is its string form). */
    std::function<void (bool, int, juce::var)> api();

    const Answer& get() const noexcept { return *answer; }
    const Answer* operator->() const noexcept { return answer.get(); }

    /** No callback handed out is held anywhere any more: whatever was posted has run or
        has been dropped. */
    bool allReleased() const noexcept { return answer.use_count() == 1; }

private:
    static void note (Answer& answer);

    std::shared_ptr<Answer> answer = std::make_shared<Answer>();
};

/** Block equality that an empty block survives (JUCE compares even empty ones with memcmp). */
bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b);

juce::MemoryBlock bytesOf (const juce::String& text);

/** One test's world: a temporary HOME (so token files and caches land there), the message
    thread and the cloud substitute. */
class CloudSession
{
public:
    /** Runs the message loop until done() holds; false when that takes over 30 s. */
    bool pumpUntil (const std::function<bool()>& done);

    /** From now on the request lists below leave out what came before. */
    void forgetRequests();

    /** The requests whose target starts with prefix, in arrival order. */
    std::vector<RecordedRequest> requestsTo (const juce::String& prefix);

    /** The base address of a port on which nothing listens. */
    static juce::String closedBase();

    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI messageThread;
    CloudServices services;
    const orvojuce::CloudEndpoints endpoints = services.getEndpoints();

private:
    size_t forgottenRequests = 0;
};

/** A session with one provider of a kind. */
template <typename Provider>
class ProviderSession : public CloudSession
{
public:
    /** Runs the message loop until answers has been called `calls` times, none of its
        callbacks is held any more and no background work holds the provider; false when
        that takes over 30 s. */
    bool settle (const Answers& answers, int calls = 1)
    {
        return pumpUntil ([&] { return answers->calls >= calls && answers.allReleased() && provider.use_count() == 1; });
    }

    /** The same without an answer to wait for. */
    bool drain()
    {
        return pumpUntil ([&] { return provider.use_count() == 1; });
    }

    /** Starts an operation on callbacks of one Answers and settles it: the answer must come
        later than the call, exactly once, on the message thread. */
    Answer answerOf (const std::function<void (Answers&)>& start);

    std::shared_ptr<Provider> provider;
};

template <typename Provider>
Answer ProviderSession<Provider>::answerOf (const std::function<void (Answers&)>& start)
{
    Answers answers;
    start (answers);
    EXPECT_EQ (answers->calls, 0) << "answered inside the call";
    EXPECT_TRUE (settle (answers));
    EXPECT_EQ (answers->calls, 1);
    EXPECT_TRUE (answers->onMessageThread);
    return answers.get();
}
}
