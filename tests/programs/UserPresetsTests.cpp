#include "programs/ProgramTree.h"
#include "programs/UserPresets.h"
#include "ProgramTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
    juce::String programFile (const juce::String& name, bool withFx)
    {
        return "<VELTState><CurrentProgram><VELTProgram><Name>" + name + "</Name><Author/><Comment/>"
               "<Parameters/></VELTProgram>" + juce::String (withFx ? "<FXProgram/>" : "") + "</CurrentProgram></VELTState>";
    }
}

TEST (UserPresets, ScanKeepsValidProgramFilesOnly)
{
    TemporaryHome home;
    const auto sounds = home.getFolder().getChildFile ("Documents/VELT/Sounds");
    ASSERT_TRUE (sounds.getChildFile ("Leads/Bright").createDirectory());

    sounds.getChildFile ("top.xml").replaceWithText (programFile ("Top", true));
    sounds.getChildFile ("Leads/Bright/deep.xml").replaceWithText (programFile ("Deep", true));
    sounds.getChildFile ("Leads/nofx.xml").replaceWithText (programFile ("No Effects", false));
    sounds.getChildFile ("Leads/other-root.xml").replaceWithText ("<Programs><VELTState/></Programs>");
    sounds.getChildFile ("Leads/no-program.xml").replaceWithText ("<VELTState><CurrentProgram/></VELTState>");
    sounds.getChildFile ("Leads/broken.xml").replaceWithText ("<VELTState><CurrentProgram>");
    sounds.getChildFile ("Leads/text.txt").replaceWithText (programFile ("Wrong Extension", true));
    sounds.getChildFile ("Leads/doctype.xml").replaceWithText ("<!DOCTYPE VELTState>" + programFile ("Doctype", true));

    // A link back to an ancestor would make an endless walk.
    ASSERT_EQ (symlink (sounds.getFullPathName().toRawUTF8(), sounds.getChildFile ("Leads/Bright/loop").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (symlink ("..", sounds.getChildFile ("Leads/up").getFullPathName().toRawUTF8()), 0);

    juce::XmlElement presets ("UserPresets");
    presets.createNewChildElement ("Stale");
    UserPresets::scan (sounds, presets);

    juce::StringArray names;

    for (auto* preset : presets.getChildIterator())
        names.add (ProgramTree::getProgramName (preset));

    names.sort (false);
    EXPECT_EQ (names.joinIntoString (","), "Deep,No Effects,Top");
}

TEST (UserPresets, MissingFolderGivesNoPresets)
{
    TemporaryHome home;
    juce::XmlElement presets ("UserPresets");
    UserPresets::scan (home.getFolder().getChildFile ("nowhere"), presets);
    EXPECT_EQ (presets.getNumChildElements(), 0);
}
