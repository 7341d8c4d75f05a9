#pragma once

#include "lists/IphoneCommunityListComponent.h"
#include "lists/MacCommunityListComponent.h"
#include "programs/ProgramTree.h"
#include "tests/lists/ListTestSupport.h"
#include "tests/processor/CommunityFixture.h"

#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>

namespace velt::test::lists
{
/** One community list under test, in either layout, open over the editor's current root: the
    desktop one in the program list panel's "Community" tab, the compact one on its own (its
    host list comes later), with the preview its host would begin. */
struct OpenList
{
    const char* name;
    std::function<CommunityListBase* (VeltAudioProcessorEditor&)> open;
    std::function<bool (VeltAudioProcessorEditor&)> isOpen;
};

/** The records of the fixture list at "/patches", in server order, and their files. */
struct FixtureRecord
{
    const char* uuid;
    int bankSlot;          // the program the file holds; -1: a file that is no program
};

inline const FixtureRecord fixtureRecords[] = {
    { "own-1", 7 }, { "nokey-2", 9 }, { "date-3", 11 }, { "short-4", 13 }, { "bad-5", -1 },
};

/** A processor with its editor, a loopback community service serving the five fixture records
    and a file host serving their files; the user's trip key is "my trip key", the clock the
    test's, the time zone UTC. */
class CommunityListTest : public ::testing::Test
{
protected:
    static constexpr juce::int64 start = 1700000000000;
    static constexpr const char* ownTripKey = "my trip key";

    void SetUp() override
    {
        setenv ("TZ", "UTC", 1);
        tzset();
        ASSERT_TRUE (api.isRunning());
        ASSERT_TRUE (files.isRunning());
        writeCommunityConfiguration (processor.getHome(), api.getBaseUrl(), files.getBaseUrl() + "/files/");
        processor->setServiceClock ([this] { return now.load(); });
        processor->setTripKey (ownTripKey);
        ownHashText = processor->getTripKeyHash();
        serveList (fixtureList());
        serveFiles();
    }

    /** The fixture's JSON, with the user's own hash on the first record. */
    juce::String fixtureList (const juce::StringArray& onlyUuids = {}) const
    {
        const juce::String records[] = {
            R"({"programName": "Own Lead", "authorName": "me", "tripKeyMD5": ")" + ownHash() + R"(", "comment": "mine",
                "uuid": "own-1", "uploadDate": "2024-03-05T10:20:30Z", "s3Path": "p/own.veltprog"})",
            R"({"programName": "  Breath Pad ", "authorName": "ann", "tripKeyMD5": "", "comment": "soft lead",
                "uuid": "nokey-2", "uploadDate": "2023-12-31T23:30:00Z", "s3Path": "p/nokey.veltprog"})",
            R"({"programName": "Brass", "authorName": "bob", "tripKeyMD5": "0123456789abcdef0123456789abcdef",
                "uuid": "date-3", "uploadDate": "yesterday", "s3Path": "p/date.veltprog"})",
            R"({"programName": "", "authorName": "cy", "tripKeyMD5": "abcdef12", "comment": "LEAD line",
                "uuid": "short-4", "uploadDate": "2022-01-02T00:00:00Z", "s3Path": "p/short.veltprog"})",
            R"({"programName": "Noise", "authorName": "dee", "tripKeyMD5": "fedcba9876543210fedcba9876543210", "comment": "broken",
                "uuid": "bad-5", "uploadDate": "2021-06-07T08:09:10Z", "s3Path": "p/bad.veltprog"})",
        };

        juce::StringArray chosen;

        for (int i = 0; i < 5; ++i)
            if (onlyUuids.isEmpty() || onlyUuids.contains (fixtureRecords[i].uuid))
                chosen.add (records[i]);

        return "[" + chosen.joinIntoString (",\n") + "]";
    }

    juce::String ownHash() const { return ownHashText; }

    /** Answers every list request with body from now on. */
    void serveList (const juce::String& body)
    {
        api.reset();
        api.script (ScriptedAnswer::text (200, body, "/patches").onlyFor ("GET"));
    }

    /** Serves the fixture's files, after the answers given first. */
    void serveFiles (const std::vector<ScriptedAnswer>& first = {})
    {
        files.reset();
        files.script (first);

        for (const auto& record : fixtureRecords)
        {
            const auto path = "/files/p/" + juce::String (record.uuid).upToFirstOccurrenceOf ("-", false, false) + ".veltprog";
            files.script (ScriptedAnswer::text (200, record.bankSlot < 0 ? juce::String ("<NotAProgram/>") : programFile (record.bankSlot), path));
        }
    }

    /** The file of a bank slot, renamed so that the engine shows where it came from. */
    juce::String programFile (int slot)
    {
        juce::XmlElement tree (*processor->getBankProgram (slot));
        ProgramTree::replaceText (*ProgramTree::findChild (ProgramTree::getVeltProgram (&tree), "Name"), "Community " + juce::String (slot));
        return tree.toString();
    }

    /** The patch requests the file host saw, as targets. */
    juce::StringArray fileRequests()
    {
        juce::StringArray targets;

        for (const auto& request : files.getRequests())
            targets.add (request.target);

        return targets;
    }

    int listRequests()
    {
        int n = 0;

        for (const auto& request : api.getRequests())
            n += request.target == "/patches" ? 1 : 0;

        return n;
    }

    /** The uuids of the rows, in table order. */
    juce::StringArray rowUuids()
    {
        juce::StringArray uuids;

        for (const auto& patch : processor->getFilteredPatches())
            uuids.add (patch.uuid);

        return uuids;
    }

    int rowOf (const juce::String& uuid)
    {
        return rowUuids().indexOf (uuid);
    }

    /** Waits until the fetch the list started has filled the rows. */
    bool waitForRows (int rows = 5)
    {
        return pumpUntil ([this, rows] { return processor->getFilteredPatches().size() == rows; }, 15000);
    }

    /** Waits until a fetch started after the clock last moved has installed its records. */
    bool waitForFetch()
    {
        return pumpUntil ([this] { return processor->getLastPatchFetchMs() == now.load(); }, 15000);
    }

    /** The desktop list in its panel, in select or write mode. */
    OpenList desktop (bool writeMode = false)
    {
        return { "desktop",
                 [writeMode] (VeltAudioProcessorEditor& editor) -> CommunityListBase*
                 {
                     editor.showProgramList (true, writeMode);
                     auto& tabs = findPanel (editor)->getTabs();
                     tabs.setCurrentTabIndex (tabs.getNumTabs() - 1);
                     return dynamic_cast<MacCommunityListComponent*> (tabs.getTabContentComponent (tabs.getNumTabs() - 1));
                 },
                 [] (VeltAudioProcessorEditor& editor) { return findPanel (editor) != nullptr; } };
    }

    /** The compact list on the current root, closed by deleting it as its host list would. */
    OpenList compact()
    {
        return { "compact",
                 [this] (VeltAudioProcessorEditor& editor) -> CommunityListBase*
                 {
                     processor->beginPreview();
                     compactList = std::make_unique<IphoneCommunityListComponent> (*processor, [this] { compactList.reset(); });
                     editor.getCurrentRoot()->addAndMakeVisible (*compactList);
                     compactList->setTopLeftPosition (0, 24);
                     return compactList.get();
                 },
                 [this] (VeltAudioProcessorEditor&) { return compactList != nullptr; } };
    }

    /** The alert over the current root, or null. */
    orvojuce::OrvoAlertComponent* findAlert()
    {
        auto* editor = processor.getEditor();
        return editor != nullptr ? findChild<orvojuce::OrvoAlertComponent> (*editor->getCurrentRoot()) : nullptr;
    }

    /** The texts of the open alert, which is then answered with button; empty without one. */
    juce::StringArray takeAlert (const juce::String& button = "OK")
    {
        auto* alert = findAlert();

        if (alert == nullptr)
            return {};

        const auto texts = alertTexts (*alert);
        answer (*alert, button);
        return texts;
    }

    ProcessorHarness processor;
    LoopbackServer api, files;
    std::atomic<juce::int64> now { start };
    std::unique_ptr<IphoneCommunityListComponent> compactList;

private:
    juce::String ownHashText;
};
}
