#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

/** The bank of programs: a "Programs" tree of program state trees, one per slot, kept in the
    bank file "Default.veltpresets" (JUCE's default XML text form followed by one NUL byte).

    Every (re)load completes the entries with what the current parameter and effect tables have
    and saves the bank when that changed an entry's hash. A file that is not exactly a bank of
    programs is never lost to a save: before anything is written it is kept aside (KeptAside),
    and the bank takes what could be read from it, its non-program slots filled from the
    factory set. A file that cannot be read at all, or holds no program or more than
    maxPrograms, gives the factory set. Message thread only.
*/
class ProgramBank
{
public:
    /** Adds what a program state tree lacks, in place. */
    using Completer = std::function<void (juce::XmlElement& tree)>;

    static constexpr int numFactorySlots = 128;
    static constexpr int maxPrograms = 1024;

    /** An empty bankFile (no data folder) keeps the bank in memory without a file. */
    ProgramBank (juce::File bankFile, const juce::XmlElement& factoryBank, Completer completeProgramTree);

    /** Reloads the file when there is no bank yet, when forced or when the file is newer than
        the last load or save, then completes the entries. Returns true when it reloaded. */
    bool load (bool force);

    /** Writes the bank file; returns false (the old file kept) when writing failed, or when the
        last load found a damaged file it could not keep aside. */
    bool save();

    /** Replaces the bank by copies of the factory programs (128 slots) and saves. */
    void createDefault();

    /** The completion loop of load on the bank in memory; saves when an entry changed. */
    void upgrade();

    /** Replaces the whole bank tree (a restored backup); the caller saves and reloads. */
    void replaceTree (std::unique_ptr<juce::XmlElement> newTree);

    int getNumPrograms() const noexcept;
    bool isSlot (int n) const noexcept { return n >= 0 && n < getNumPrograms(); }

    /** Program n, or null when n is no slot. */
    juce::XmlElement* getProgram (int n) const noexcept;

    /** Overwrites slot n with a copy of tree and saves. False (nothing changed) when n is no slot. */
    bool storeProgram (int n, const juce::XmlElement& tree);

    /** Moves the given rows as one block to insertIndex (raised to 0; past the end appends),
        keeping their order; the caller saves (after telling its listeners). Rows that are no slot are ignored. followedSlot names a
        slot whose entry is tracked: it is updated to that entry's new slot. Returns the slots
        the moved block occupies afterwards. */
    juce::SparseSet<int> move (const juce::SparseSet<int>& rows, int insertIndex, int& followedSlot);

    const juce::XmlElement* getTree() const noexcept { return tree.get(); }
    juce::File getFile() const { return file; }
    juce::URL getUrl() const { return juce::URL (file); }

    /** Last-write time of the bank file in ms since 1970 at the last load or save (0: none). */
    juce::int64 getFileTime() const noexcept { return fileTime; }

    /** The bank file's text form (declaration, CRLF, two-space indent, wrap 60) without the NUL. */
    static juce::String toFileText (const juce::XmlElement& bankTree);

private:
    static juce::int64 readFileTime (const juce::File& f);

    /** The programs of the bank file, or null (none, or refused). Sets keptAside when the
        file was moved aside. */
    std::unique_ptr<juce::XmlElement> readFile (bool& keptAside);

    /** A "Programs" tree of the root's element children, those that are no program tree
        replaced by the factory program of their slot; damage says what was wrong. Null when
        no program is left or there are too many. */
    std::unique_ptr<juce::XmlElement> collectPrograms (const juce::XmlElement& root, juce::String& damage) const;
    bool completeEntries();

    juce::File file;
    const juce::XmlElement& factory;
    Completer complete;
    std::unique_ptr<juce::XmlElement> tree;
    juce::int64 fileTime = 0;
    bool saveBlocked = false;   // the damaged file could not be kept aside: the bank stays in memory

    JUCE_DECLARE_NON_COPYABLE (ProgramBank)
};
