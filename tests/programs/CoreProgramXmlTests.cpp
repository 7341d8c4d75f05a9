/*
 * Tests how VeltCore writes its program as XML and reads it back. The written text is compared
 * with a stored file, hand-made documents probe the reader's rules and messages, and random
 * programs make the whole trip. Values in a record and in the core are addressed by position in
 * the parameter table, so the tests look positions up by id. The written text also serves as a
 * snapshot: two equal texts mean the same program.
 */
#include "engine/VeltCore.h"
#include "ProgramTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
    // The returned size counts the terminating zero, so ten characters give size 11 with the zero
    // at index 10. The strlen check also rules out an earlier zero, which would cut the returned
    // string short.
    std::string writeText (const VeltCore& core)
    {
        std::unique_ptr<char[]> text;
        const auto size = core.writeProgramXml (text);
        EXPECT_EQ (text[size - 1], '\0');
        EXPECT_EQ (std::strlen (text.get()) + 1, size);
        return text.get();
    }

    // Compares ids exactly, including case. An unknown id fails the test but still returns 0, a
    // valid index, so the caller carries on without reading out of range.
    uint32_t indexOf (const char* id)
    {
        for (uint32_t i = 0; i < VeltCore::getNumParameters(); ++i)
            if (std::strcmp (VeltCore::getParameterInfo (i)->id, id) == 0)
                return i;

        ADD_FAILURE() << "no parameter " << id;
        return 0;
    }

    // Must stay in step with fixture-program.xml, as the golden test expects exactly these values.
    // Parameters not set here keep what a new ProgramRecord holds.
    ProgramRecord fixtureRecord()
    {
        ProgramRecord record;
        // The markup characters and quotes bring the writer's escaping into the golden comparison.
        record.name = "Lead <1> & \"Co\"";
        record.author = "Brellix";
        record.comment = "";
        record.patchMD5 = "0123456789abcdef0123456789abcdef";
        record.values[indexOf ("Osc1Sync")] = 1;
        record.values[indexOf ("Osc1Semi")] = -12;
        record.values[indexOf ("Osc2Tune")] = 5;
        record.values[indexOf ("Filter1Type")] = 2;
        record.values[indexOf ("Filter1Frequency")] = 1.7f;
        record.values[indexOf ("EqLowGain")] = -3;
        record.values[indexOf ("Mod1Source1")] = 1;
        return record;
    }

    juce::File testData (const char* name)
    {
        const auto* folder = std::getenv ("VELT_TEST_DATA");
        return juce::File (folder != nullptr ? folder : "").getChildFile ("programs").getChildFile (name);
    }

    // A document with one element left out: the given tag anywhere on the VELTState path.
    std::string programWithout (const std::string& tag)
    {
        // A leaf element is dropped whole, while a container is renamed to Other in both its tags.
        // The document therefore stays well formed and the children survive, but off the expected
        // path.
        auto line = [&tag] (const std::string& t, const std::string& text) { return t == tag ? std::string() : text; };
        auto open = [&tag] (const std::string& t) { return t == tag ? std::string ("<Other>") : "<" + t + ">"; };
        auto close = [&tag] (const std::string& t) { return t == tag ? std::string ("</Other>") : "</" + t + ">"; };

        return open ("VELTState") + open ("CurrentProgram") + open ("VELTProgram")
             + line ("Name", "<Name>N</Name>") + line ("Author", "<Author>A</Author>")
             + line ("Comment", "<Comment>C</Comment>") + line ("PatchMD5", "<PatchMD5>H</PatchMD5>")
             + line ("Parameters", "<Parameters><Osc1Semi>7</Osc1Semi></Parameters>")
             + close ("VELTProgram") + close ("CurrentProgram") + close ("VELTState");
    }

    // Result and output are kept apart because a missing PatchMD5 prints a message and is still
    // accepted.
    struct CapturedRead
    {
        bool result;
        std::string output;
    };

    CapturedRead readCapturing (VeltCore& core, const char* text)
    {
        // Capturing must start before the read. Fetching the text ends it, which matters in loops,
        // since GoogleTest allows one stdout capture at a time.
        testing::internal::CaptureStdout();
        const auto result = core.readProgramXml (text);
        return { result, testing::internal::GetCapturedStdout() };
    }
}

TEST (CoreProgramXml, WriterMatchesGoldenText)
{
    VeltCore core;
    core.init();
    core.setProgram (fixtureRecord());

    const auto golden = testData ("fixture-program.xml");
    // Stops here because a missing file would load as an empty string and show up as a puzzling
    // text difference.
    ASSERT_TRUE (golden.existsAsFile()) << golden.getFullPathName();
    EXPECT_EQ (writeText (core), golden.loadFileAsString().toStdString());
}

TEST (CoreProgramXml, ReaderReportsEachMissingElement)
{
    // Each row expects a single message, so nothing further may be printed after the first missing
    // element. PatchMD5 is the one optional element.
    const struct { const char* missing; const char* line; bool accepted; } cases[] = {
        { "VELTState",      "Root element not found!\n",           false },
        { "CurrentProgram", "CurrentProgram element not found!\n", false },
        { "VELTProgram",    "VELTProgram element not found!\n",    false },
        { "Name",           "Name element not found!\n",           false },
        { "Author",         "Author element not found!\n",         false },
        { "Comment",        "Comment element not found!\n",        false },
        { "Parameters",     "Parameters element not found!\n",     false },
        { "PatchMD5",       "PatchMD5 element not found!\n",       true },
    };

    for (const auto& c : cases)
    {
        VeltCore core;
        core.init();
        core.setProgram (fixtureRecord());
        // A refused read must change nothing, not even the fields that stand before the missing
        // element, such as Name when Parameters is absent.
        const auto before = writeText (core);

        const auto read = readCapturing (core, programWithout (c.missing).c_str());
        EXPECT_EQ (read.output, c.line) << c.missing;
        EXPECT_EQ (read.result, c.accepted) << c.missing;

        if (c.accepted)
        {
            // The fixture had a hash and Osc1Semi at -12, so these values show that the old hash
            // is cleared and the new parameter applied.
            EXPECT_EQ (core.getProgram().patchMD5, "");
            EXPECT_EQ (core.getParameterValue (indexOf ("Osc1Semi")), 7.0f);
        }
        else
        {
            EXPECT_EQ (writeText (core), before) << c.missing;
        }
    }
}

TEST (CoreProgramXml, ReaderReportsParseErrors)
{
    VeltCore core;
    core.init();

    // The cast gives the list one element type, as nullptr and string literals would not deduce to
    // a common one.
    for (const char* text : { static_cast<const char*> (nullptr), "", "<VELTState><CurrentProgram>" })
    {
        const auto read = readCapturing (core, text);
        EXPECT_FALSE (read.result);
        // A search back from position 0 can match only at the start, so this tests the prefix and
        // leaves the parser's own wording open.
        EXPECT_EQ (read.output.rfind ("Failed to parse XML: ", 0), 0u) << read.output;
        EXPECT_EQ (std::count (read.output.begin(), read.output.end(), '\n'), 1);
        EXPECT_EQ (read.output.back(), '\n');
    }
}

TEST (CoreProgramXml, ValueTextsByRowType)
{
    // The switch takes "on" in any case as 1 and otherwise the leading number, so 0.7 stays 0.7
    // and "yes" gives 0. A choice matches its names in any case but takes no index: "bpf12" gives
    // 3, while "3" gives 0. Numbers may have leading blanks and trailing letters.
    const struct { const char* id; const char* text; float expected; } cases[] = {
        { "Osc1Sync", "On", 1 }, { "Osc1Sync", "ON", 1 }, { "Osc1Sync", "on", 1 }, { "Osc1Sync", "1", 1 },
        { "Osc1Sync", "yes", 0 }, { "Osc1Sync", "On ", 0 }, { "Osc1Sync", "Off", 0 }, { "Osc1Sync", "0.7", 0.7f },
        { "Filter1Type", "bpf12", 3 }, { "Filter1Type", "3", 0 }, { "Filter1Type", "Nothing", 0 },
        { "Mod1Source1", "breath (+)", 1 },
        { "Osc1Tune", "  5.00", 5 }, { "Osc1Tune", "-3.5abc", -3.5f }, { "Osc1Tune", "abc", 0 },
        { "Osc1Semi", "-12", -12 }, { "Filter3Stage", "12", 12 },
    };

    for (const auto& c : cases)
    {
        VeltCore core;
        core.init();
        // The other elements are present but empty, since the read would be refused without Name,
        // Author or Comment.
        const auto text = "<VELTState><CurrentProgram><VELTProgram><Name/><Author/><Comment/><PatchMD5/><Parameters><"
                        + std::string (c.id) + ">" + c.text + "</" + c.id + "></Parameters></VELTProgram></CurrentProgram></VELTState>";
        ASSERT_TRUE (core.readProgramXml (text.c_str()));
        EXPECT_FLOAT_EQ (core.getParameterValue (indexOf (c.id)), c.expected) << c.id << " " << c.text;
    }
}

TEST (CoreProgramXml, ReaderDetails)
{
    VeltCore core;
    core.init();
    const auto* text = "<VELTState><CurrentProgram><VELTProgram>"
                       "<Name><!-- note -->Reed &amp; Brass</Name><Author>A</Author><Comment/><PatchMD5>abc</PatchMD5>"
                       "<Parameters><Osc1Semi>3</Osc1Semi><Unknown>5</Unknown><Dummy151>2.00</Dummy151>"
                       "<osc1tune>9</osc1tune><Osc1Semi>-4</Osc1Semi><Osc2Semi/></Parameters>"
                       "</VELTProgram></CurrentProgram></VELTState>";
    ASSERT_TRUE (core.readProgramXml (text));
    EXPECT_EQ (core.getProgramName(), "Reed & Brass");
    EXPECT_EQ (core.getProgramComment(), "");
    EXPECT_EQ (core.getProgram().patchMD5, "abc");
    EXPECT_EQ (core.getParameterValue (indexOf ("Osc1Semi")), -4.0f) << "the later element wins";
    EXPECT_EQ (core.getParameterValue (indexOf ("Osc1Tune")), 0.0f) << "ids compare case-sensitively";
    EXPECT_EQ (core.getParameterValue (indexOf ("Osc2Semi")), 0.0f);
    // The 2.00 given to Dummy151 must not end up in Analog.
    EXPECT_EQ (core.getParameterValue (indexOf ("Analog")), 0.0f) << "Dummy151 is no parameter";
    EXPECT_EQ (core.getParameterValue (indexOf ("Osc2Tune")), 5.0f) << "missing elements keep the table default";
}

TEST (CoreProgramXml, RoundTripKeepsTextAndValues)
{
    std::mt19937 random (20261221);
    // Whitespace-only texts read back empty (both XML libraries drop such text nodes), so
    // every random text holds at least one visible character.
    const std::vector<std::string> pieces { "a", "Z", "0", "9", " ", "<", ">", "&", "\"", "'", "\xc3\xa9", "\xe3\x81\x82", "\n", "\t" };

    // Both cores live through all rounds, so a field the reader failed to overwrite would still
    // hold the previous program's value and show as a difference.
    VeltCore writer, reader;
    writer.init();
    reader.init();

    for (int program = 0; program <= 1000; ++program)
    {
        ProgramRecord record;

        // Round 0 sends a record through exactly as constructed.
        if (program > 0)
        {
            for (uint32_t i = 0; i < VeltCore::getNumParameters(); ++i)
            {
                const auto& row = *VeltCore::getParameterInfo (i);
                const auto step = row.type == ParameterInfo::onOff ? 1.0f : row.step;
                // The small addend makes up for rounding in the division: ten steps that come out
                // as 9.9999 would otherwise floor to 9 and the maximum would never be drawn.
                const auto steps = (int) std::floor ((row.maxValue - row.minValue) / step + 0.001f);
                const auto choice = std::uniform_int_distribution<int> (0, steps) (random);
                record.values[i] = std::min (row.maxValue, row.minValue + (float) choice * step);
            }

            for (auto* text : { &record.name, &record.author, &record.comment })
            {
                // The count is drawn once and may be 0. Texts can begin with whitespace but never
                // end with it, because of the final x.
                for (int c = std::uniform_int_distribution<int> (0, 12) (random); --c >= 0;)
                    *text += pieces[std::uniform_int_distribution<size_t> (0, pieces.size() - 1) (random)];

                *text += "x";
            }

            record.patchMD5 = "f" + std::to_string (program);
        }

        writer.setProgram (record);
        const auto first = writeText (writer);
        ASSERT_TRUE (reader.readProgramXml (first.c_str()));
        ASSERT_EQ (writeText (reader), first) << "program " << program;

        for (uint32_t i = 0; i < VeltCore::getNumParameters(); ++i)
        {
            const auto& row = *VeltCore::getParameterInfo (i);
            // Half a unit of the second decimal is allowed for fractional values: 1.234 coming
            // back as 1.23 is off by 0.004 and passes. Switches, choices and integers must return
            // exactly.
            const auto tolerance = row.type == ParameterInfo::onOff || row.type == ParameterInfo::choice || row.type == ParameterInfo::integer ? 0.0f : 0.005f;
            ASSERT_NEAR (reader.getParameterValue (i), writer.getParameterValue (i), tolerance) << row.id << " in program " << program;
        }
    }
}
