#include "programs/ProgramBank.h"

#include "programs/AtomicFileWriter.h"
#include "programs/PatchHash.h"
#include "programs/ProgramTree.h"
#include "programs/SafeXml.h"

#include <iostream>

ProgramBank::ProgramBank (juce::File bankFile, const juce::XmlElement& factoryBank, Completer completeProgramTree)
    : file (std::move (bankFile)), factory (factoryBank), complete (std::move (completeProgramTree))
{
}

juce::int64 ProgramBank::readFileTime (const juce::File& f)
{
    return f.existsAsFile() ? f.getLastModificationTime().toMilliseconds() : 0;
}

juce::String ProgramBank::toFileText (const juce::XmlElement& bankTree)
{
    return bankTree.toString();
}

bool ProgramBank::load (bool force)
{
    const auto time = readFileTime (file);

    if (tree != nullptr && ! force && fileTime >= time)
        return false;

    fileTime = time;
    tree = SafeXml::parseFile (file);

    if (tree == nullptr)
    {
        // A file that exists but cannot be read would be lost to the factory set: keep it.
        if (file.existsAsFile() && file.getSize() > 0)
            keepUnreadableFile();

        createDefault();
    }

    if (completeEntries())
        save();

    return true;
}

void ProgramBank::keepUnreadableFile()
{
    const auto stamp = juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S");
    const auto kept = file.getSiblingFile (file.getFileName() + ".corrupt-" + stamp)
                          .getNonexistentSibling (false);

    if (file.moveFileTo (kept))
        std::cout << "The bank file could not be read; it was kept as " << kept.getFullPathName()
                  << " and the factory programs were restored." << std::endl;
    else
        std::cout << "The bank file could not be read and could not be kept aside; "
                     "the factory programs were restored." << std::endl;
}

bool ProgramBank::completeEntries()
{
    auto replaced = false;

    for (int slot = 0; slot < tree->getNumChildElements(); ++slot)
    {
        auto* entry = tree->getChildElement (slot);
        const auto before = PatchHash::hashProgramTree (entry);
        auto copy = std::make_unique<juce::XmlElement> (*entry);
        complete (*copy);
        auto after = PatchHash::hashProgramTree (copy.get());
        auto stamped = false;

        if (after.isEmpty())
        {
            after = PatchHash::computePatchMD5 (copy.get());
            stamped = true;
        }

        if (before != after)
        {
            if (! stamped)
                PatchHash::computePatchMD5 (copy.get());

            tree->replaceChildElement (entry, copy.release());
            replaced = true;
        }
    }

    return replaced;
}

void ProgramBank::upgrade()
{
    if (tree != nullptr && completeEntries())
        save();
}

bool ProgramBank::save()
{
    // Without a data folder the bank lives in memory only; an empty path must never
    // become a file at the root.
    if (tree == nullptr || file == juce::File())
        return false;

    const auto text = toFileText (*tree);
    const auto written = AtomicFileWriter::write (file, [&text] (juce::OutputStream& out)
    {
        return out.writeText (text, false, false, nullptr) && out.writeByte (0);
    });

    fileTime = readFileTime (file);
    return written;
}

void ProgramBank::createDefault()
{
    tree = std::make_unique<juce::XmlElement> ("Programs");
    const auto available = factory.getNumChildElements();

    for (int slot = 0; slot < numFactorySlots; ++slot)
        if (auto* source = factory.getChildElement (slot < available ? slot : 0))
            tree->addChildElement (new juce::XmlElement (*source));

    save();
}

void ProgramBank::replaceTree (std::unique_ptr<juce::XmlElement> newTree)
{
    if (newTree != nullptr)
        tree = std::move (newTree);
}

int ProgramBank::getNumPrograms() const noexcept
{
    return tree != nullptr ? tree->getNumChildElements() : 0;
}

juce::XmlElement* ProgramBank::getProgram (int n) const noexcept
{
    return isSlot (n) ? tree->getChildElement (n) : nullptr;
}

bool ProgramBank::storeProgram (int n, const juce::XmlElement& program)
{
    auto* old = getProgram (n);

    if (old == nullptr)
        return false;

    tree->replaceChildElement (old, new juce::XmlElement (program));
    save();
    return true;
}

juce::SparseSet<int> ProgramBank::move (const juce::SparseSet<int>& rows, int insertIndex, int& followedSlot)
{
    if (tree == nullptr)
        return {};

    juce::Array<int> selected;

    for (int i = 0; i < rows.size(); ++i)
        if (isSlot (rows[i]))
            selected.add (rows[i]);

    auto* followed = getProgram (followedSlot);
    auto n = juce::jmax (0, insertIndex);
    juce::Array<juce::XmlElement*> detached;

    for (int i = selected.size(); --i >= 0;)
    {
        const auto slot = selected[i];
        auto* entry = tree->getChildElement (slot);
        tree->removeChildElement (entry, false);
        detached.insert (0, entry);

        if (slot < n)
            --n;
    }

    n = juce::jmin (n, tree->getNumChildElements());

    for (int i = 0; i < detached.size(); ++i)
        tree->insertChildElement (detached[i], n + i);

    if (followed != nullptr)
        followedSlot = ProgramTree::indexOfChild (*tree, followed);

    juce::SparseSet<int> result;

    if (! detached.isEmpty())
        result.addRange ({ n, n + detached.size() });

    return result;
}
