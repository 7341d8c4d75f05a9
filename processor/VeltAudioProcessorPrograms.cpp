#include "processor/VeltAudioProcessor.h"

#include "app/folders/DataFolders.h"
#include "effects/EffectChain.h"
#include "engine/VeltCore.h"
#include "files/CheckedXml.h"
#include "processor/ProgramChangeRelay.h"
#include "programs/FactoryResources.h"
#include "programs/PatchHash.h"
#include "programs/ProgramBank.h"
#include "programs/ProgramCompleter.h"
#include "programs/ProgramTree.h"
#include "programs/ProgramXml.h"
#include "programs/UserPresets.h"

//==============================================================================
// Resources and user presets

void VeltAudioProcessor::loadProgramResources()
{
    factoryBank = FactoryResources::parseFactoryBank();
    defaultFxPrograms = FactoryResources::parseDefaultFxPrograms();
    completer = std::make_unique<ProgramCompleter> (*effects);

    const auto folder = getAppDataProductFolder().getLocalFile();
    const auto bankFile = folder == juce::File() ? juce::File() : folder.getChildFile ("Default.veltpresets");
    bank = std::make_unique<ProgramBank> (bankFile, *factoryBank, [this] (juce::XmlElement& tree) { completeProgramTree (tree); });

    userPresets = std::make_unique<juce::XmlElement> ("UserPresets");
    loadUserPresets();
}

void VeltAudioProcessor::loadUserPresets()
{
    UserPresets::scan (getUserSoundsFolder(), *userPresets);
}

int VeltAudioProcessor::getNumUserPresets() const
{
    return userPresets != nullptr ? userPresets->getNumChildElements() : 0;
}

const juce::XmlElement* VeltAudioProcessor::getUserPreset (int index) const
{
    return juce::isPositiveAndBelow (index, getNumUserPresets()) ? userPresets->getChildElement (index) : nullptr;
}

juce::String VeltAudioProcessor::getUserPresetName (int index) const
{
    return ProgramTree::getProgramName (getUserPreset (index));
}

void VeltAudioProcessor::selectUserPreset (int index)
{
    if (auto* entry = getUserPreset (index))
        applyProgramXml (*entry, true);
}

void VeltAudioProcessor::openProgramFileChooser()
{
    programFileChooser = std::make_unique<juce::FileChooser> ("Select the program file to load...", juce::File(), "*");
    programFileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                     [weakThis = juce::WeakReference<VeltAudioProcessor> (this)] (const juce::FileChooser& chooser)
    {
        if (weakThis != nullptr && ! chooser.getResults().isEmpty())
            weakThis->loadProgramFile (chooser.getResult().getFullPathName());
    });
}

bool VeltAudioProcessor::loadProgramFile (const juce::String& path)
{
    const auto parsed = CheckedXml::parseFile (juce::File (path), XmlKind::programFile);

    // Well-formed XML that is no program would apply nothing yet report success.
    if (! ProgramTree::isProgramTree (parsed.root.get()))
        return false;

    applyProgramXml (*parsed.root, true);
    return true;
}

//==============================================================================
// Program trees

std::unique_ptr<juce::XmlElement> VeltAudioProcessor::createCurrentProgramXml() const
{
    return ProgramXml::createCurrentProgramXml (*core, *effects);
}

bool VeltAudioProcessor::prepareCoreProgram (const juce::XmlElement& tree, ProgramRecord& record)
{
    return ProgramXml::prepareCoreProgram (tree, record);
}

void VeltAudioProcessor::handOverCoreProgram (const ProgramRecord& record)
{
    // Installing drains the core's data ring, which the render reads: the render waits
    // for the hand-over only, never for the text being written or parsed.
    const juce::ScopedLock lock (getCallbackLock());
    core->setProgram (record);
}

void VeltAudioProcessor::applyProgramXml (const juce::XmlElement& tree, bool notify)
{
    ProgramRecord record;

    if (prepareCoreProgram (tree, record))
        handOverCoreProgram (record);

    if (auto* current = ProgramTree::getCurrentProgram (&tree))
    {
        if (auto* fxProgram = ProgramTree::findChild (current, "FXProgram"))
        {
            for (auto* entry = fxProgram->getFirstChildElement(); entry != nullptr; entry = entry->getNextElement())
                if (! entry->isTextElement())
                    applyFxProgramXml (*entry);
        }
        else
        {
            for (auto& program : defaultFxPrograms)
                if (program != nullptr)
                    applyFxProgramXml (*program);

            for (int e = 0; e < numEffects; ++e)
                bypassEffect (effects->getEffect (e).getName());
        }
    }

    if (notify)
    {
        syncHostParameters();
        callListeners ([] (Listener& l) { l.programLoaded(); });
    }
}

void VeltAudioProcessor::applyFxProgramXml (const juce::XmlElement& entry)
{
    const juce::ScopedLock lock (effectWriteLock);
    ProgramXml::applyFxProgramXml (*effects, entry);
}

void VeltAudioProcessor::syncHostParameters()
{
    int index = 0;

    for (; index < numCoreParameters; ++index)
        setHostParameterValue (index, core->getParameterValue ((uint32_t) index));

    for (int e = 0; e < numEffects; ++e)
    {
        auto& effect = effects->getEffect (e);

        for (uint32_t k = 0; k < effect.getNumParameters(); ++k, ++index)
            setHostParameterValue (index, effect.getParameter (k));
    }
}

juce::String VeltAudioProcessor::getChildElementText (const juce::XmlElement* parent, const juce::String& tag)
{
    return ProgramTree::getChildElementText (parent, tag);
}

juce::String VeltAudioProcessor::getProgramField (const juce::XmlElement* tree, const juce::String& field)
{
    return ProgramTree::getProgramField (tree, field);
}

juce::String VeltAudioProcessor::computePatchMD5 (juce::XmlElement* tree)
{
    return PatchHash::computePatchMD5 (tree);
}

juce::String VeltAudioProcessor::hashProgramTree (const juce::XmlElement* tree)
{
    return PatchHash::hashProgramTree (tree);
}

juce::String VeltAudioProcessor::getPatchMD5 (const juce::XmlElement* tree)
{
    return PatchHash::getPatchMD5 (tree);
}

//==============================================================================
// Selection and audition

void VeltAudioProcessor::setCurrentProgram (int index)
{
    if (programChangeRelay == nullptr)
    {
        selectProgram (index);
    }
    else if (juce::MessageManager::existsAndIsCurrentThread())
    {
        // A selection handed over earlier is older than this one.
        programChangeRelay->cancel();
        selectProgram (index);
    }
    else
    {
        programChangeRelay->post (index);
    }
}

void VeltAudioProcessor::selectProgram (int index)
{
    if (previewing || bank == nullptr || ! bank->isSlot (index))
        return;

    currentProgramIndex = index;
    auto* entry = bank->getProgram (index);

    if (PatchHash::getPatchMD5 (entry).isEmpty())
        PatchHash::computePatchMD5 (entry);

    applyProgramXml (*entry, true);

    snapshotParameters();
    rememberedProgramName = getCurrentProgramName();
    nameChanged = false;
    modified = false;

    callListeners ([index] (Listener& l) { l.currentProgramChanged (index); });
    callListeners ([] (Listener& l) { l.programLoaded(); });
    callListeners ([] (Listener& l) { l.programModifiedChanged (false); });
}

void VeltAudioProcessor::beginPreview()
{
    previewStash = createCurrentProgramXml();
    previewing = true;
}

void VeltAudioProcessor::previewProgram (int index, bool fromUserPresets)
{
    const auto* entry = fromUserPresets ? getUserPreset (index) : getBankProgram (index);

    if (entry != nullptr)
        applyProgramXml (*entry, false);
}

void VeltAudioProcessor::endPreview (bool restore)
{
    if (! previewing)
        return;

    if (restore && previewStash != nullptr)
        applyProgramXml (*previewStash, true);
    else
    {
        // Keeping the auditioned program: the host parameters and the views learn what the
        // engine now plays, even when the caller's following selection applies nothing.
        syncHostParameters();
        callListeners ([] (Listener& l) { l.programLoaded(); });
    }

    previewStash.reset();
    previewing = false;
    updateModifiedState();
}

bool VeltAudioProcessor::updateModifiedState()
{
    size_t index = 0;

    for (int i = 0; i < numCoreParameters && index < (size_t) numHostParameters; ++i, ++index)
        parameterChanged[index] = core->getParameterValue ((uint32_t) i) != parameterSnapshot[index];

    for (int e = 0; e < numEffects; ++e)
    {
        const auto& effect = effects->getEffect (e);

        for (uint32_t k = 0; k < effect.getNumParameters() && index < (size_t) numHostParameters; ++k, ++index)
            parameterChanged[index] = effect.getParameter (k) != parameterSnapshot[index];
    }

    nameChanged = getCurrentProgramName() != rememberedProgramName;
    recomputeModified();
    return modified;
}

juce::String VeltAudioProcessor::getCurrentProgramName() const
{
    if (previewing)
        return ProgramTree::getProgramField (previewStash.get(), "Name");

    return juce::String::fromUTF8 (core->getProgramName().c_str());
}

void VeltAudioProcessor::setCurrentProgramName (const juce::String& name)
{
    if (previewing)
        return;

    core->setProgramName (name.toStdString());
    nameChanged = name != rememberedProgramName;
    modified = nameChanged || parametersModified;
    const bool isModified = modified;

    callListeners ([] (Listener& l) { l.programLoaded(); });
    callListeners ([isModified] (Listener& l) { l.programModifiedChanged (isModified); });
}

bool VeltAudioProcessor::isCurrentProgramUnchanged() const
{
    const auto* entry = getBankProgram (currentProgramIndex);

    if (entry == nullptr)
        return false;

    const auto current = createCurrentProgramXml();
    return PatchHash::hashProgramTree (current.get()) == PatchHash::hashProgramTree (entry);
}

void VeltAudioProcessor::setProgramComment (const juce::String& text)
{
    core->setProgramComment (text.toStdString());
}

juce::String VeltAudioProcessor::getProgramComment() const
{
    return juce::String::fromUTF8 (core->getProgramComment().c_str());
}

void VeltAudioProcessor::setProgramAuthor (const juce::String& text)
{
    core->setProgramAuthor (text.toStdString());
}

//==============================================================================
// Bank

void VeltAudioProcessor::loadPresetBank (bool force)
{
    bank->load (force);
}

void VeltAudioProcessor::savePresetBank()
{
    bank->save();
}

void VeltAudioProcessor::createDefaultBank()
{
    bank->createDefault();
}

const juce::XmlElement* VeltAudioProcessor::getPresetBankTree() const
{
    return bank->getTree();
}

void VeltAudioProcessor::replacePresetBankTree (std::unique_ptr<juce::XmlElement> tree)
{
    bank->replaceTree (std::move (tree));
}

void VeltAudioProcessor::upgradePresetBank()
{
    bank->upgrade();
}

void VeltAudioProcessor::completeProgramTree (juce::XmlElement& tree) const
{
    completer->completeProgramTree (tree);
}

void VeltAudioProcessor::completeCoreParameters (juce::XmlElement& parameters) const
{
    ProgramCompleter::completeCoreParameters (parameters);
}

void VeltAudioProcessor::completeFxEntry (juce::XmlElement& entry) const
{
    completer->completeFxEntry (entry);
}

const juce::XmlElement* VeltAudioProcessor::getBankProgram (int index) const
{
    return bank != nullptr ? bank->getProgram (index) : nullptr;
}

juce::String VeltAudioProcessor::getBankProgramComment (int index) const
{
    return ProgramTree::getProgramField (getBankProgram (index), "Comment");
}

juce::String VeltAudioProcessor::getBankProgramAuthor (int index) const
{
    return ProgramTree::getProgramField (getBankProgram (index), "Author");
}

juce::URL VeltAudioProcessor::getPresetBankUrl() const
{
    return bank->getUrl();
}

bool VeltAudioProcessor::storeCurrentProgram (int index)
{
    if (! bank->isSlot (index))
        return false;

    auto tree = createCurrentProgramXml();
    const auto loadedHash = PatchHash::getPatchMD5 (tree.get());

    if (PatchHash::computePatchMD5 (tree.get()) != loadedHash)
    {
        core->setProgramAuthor (getUserName().toStdString());
        tree = createCurrentProgramXml();
        PatchHash::computePatchMD5 (tree.get());
    }

    return bank->storeProgram (index, *tree);
}

juce::SparseSet<int> VeltAudioProcessor::moveBankPrograms (const juce::SparseSet<int>& rows, int insertIndex)
{
    const auto selection = bank->move (rows, insertIndex, currentProgramIndex);
    callListeners ([] (Listener& l) { l.programListChanged(); });
    bank->save();
    return selection;
}
