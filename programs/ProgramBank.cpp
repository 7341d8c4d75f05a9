#include "programs/ProgramBank.h"

#include "files/CheckedXml.h"
#include "files/KeptAside.h"
#include "files/RegularFile.h"
#include "files/SafeFileWriter.h"
#include "files/StaleTemporaries.h"
#include "programs/PatchHash.h"
#include "programs/ProgramTree.h"

#include <cstring>

ProgramBank::ProgramBank (juce::File bankFile, const juce::XmlElement& factoryBank, Completer completeProgramTree)
    : file (std::move (bankFile)), factory (factoryBank), complete (std::move (completeProgramTree))
{
    StaleTemporaries::remove (file);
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
    saveBlocked = false;
    bool keptAside = false;
    tree = readFile (keptAside);

    if (tree == nullptr)
        createDefault();

    // A file kept aside has left its place: what was read from it is written back at once.
    if (completeEntries() || keptAside)
        save();

    return true;
}

std::unique_ptr<juce::XmlElement> ProgramBank::readFile (bool& keptAside)
{
    const auto keep = [this, &keptAside] (const juce::String& why)
    {
        // A file that cannot be moved aside is the only copy of what it holds: never written over.
        keptAside = true;
        saveBlocked = KeptAside::move (file, "bank file", why) == juce::File();
    };

    if (! RegularFile::existsAtPath (file))
        return nullptr;

    juce::MemoryBlock data;
    const auto status = RegularFile::read (file, (int64_t) CheckedXml::limitsFor (XmlKind::bank).maxBytes + 1, data);

    if (status != RegularFile::Status::ok)
    {
        keep (RegularFile::describe (status));
        return nullptr;
    }

    // An empty file holds nothing to keep.
    if (data.isEmpty())
        return nullptr;

    // The text ends at the NUL that ends the file; anything behind an earlier NUL is damage.
    const auto* bytes = static_cast<const char*> (data.getData());
    const auto* nul = static_cast<const char*> (std::memchr (bytes, 0, data.getSize()));
    const auto textSize = nul != nullptr ? (size_t) (nul - bytes) : data.getSize();
    auto parsed = CheckedXml::parse (bytes, textSize, XmlKind::bank, file.getFullPathName());

    if (parsed.root == nullptr)
    {
        keep (parsed.refusal);
        return nullptr;
    }

    juce::String damage;
    auto programs = collectPrograms (*parsed.root, damage);

    if (programs == nullptr)
    {
        keep (damage);
        return nullptr;
    }

    if (damage.isEmpty() && textSize + 1 < data.getSize())
        damage = "bytes follow the end of the bank";

    if (damage.isNotEmpty())
        keep (damage);

    return programs;
}

std::unique_ptr<juce::XmlElement> ProgramBank::collectPrograms (const juce::XmlElement& root, juce::String& damage) const
{
    int numSlots = 0;

    for (auto* child = root.getFirstChildElement(); child != nullptr; child = child->getNextElement())
        numSlots += child->isTextElement() ? 0 : 1;

    if (numSlots > maxPrograms)
    {
        damage = "more than " + juce::String (maxPrograms) + " programs";
        return nullptr;
    }

    if (root.getTagName() != "Programs")
        damage = "the root is " + root.getTagName() + ", not Programs";

    auto programs = std::make_unique<juce::XmlElement> ("Programs");
    int filled = 0;

    for (auto* child = root.getFirstChildElement(); child != nullptr; child = child->getNextElement())
    {
        if (child->isTextElement())
        {
            if (child->getText().containsNonWhitespaceChars())
                damage = "text between the programs";

            continue;
        }

        const auto slot = programs->getNumChildElements();

        if (ProgramTree::isProgramTree (child))
        {
            programs->addChildElement (new juce::XmlElement (*child));
        }
        else if (auto* replacement = factory.getChildElement (slot < factory.getNumChildElements() ? slot : 0))
        {
            programs->addChildElement (new juce::XmlElement (*replacement));
            ++filled;
        }
    }

    if (programs->getNumChildElements() == filled)
    {
        damage = numSlots == 0 ? "no programs" : "no program in any slot";
        return nullptr;
    }

    if (filled > 0)
        damage = juce::String (filled) + (filled == 1 ? " slot holds" : " slots hold") + " no program; filled from the factory set";

    return programs;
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
    if (tree == nullptr || file == juce::File() || saveBlocked)
        return false;

    const auto text = toFileText (*tree);
    const auto written = SafeFileWriter::write (file, [&text] (juce::OutputStream& out)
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
