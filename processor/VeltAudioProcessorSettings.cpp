#include "processor/VeltAudioProcessor.h"

#include "processor/ControllerNames.h"
#include "processor/ProcessorSettings.h"

void VeltAudioProcessor::loadSettings()
{
    settings = std::make_unique<ProcessorSettings>();
}

void VeltAudioProcessor::saveSettings()
{
    settings->save();
}

void VeltAudioProcessor::setUserName (const juce::String& name)          { settings->setUserName (name); }
const juce::String& VeltAudioProcessor::getUserName() const             { return settings->getUserName(); }
void VeltAudioProcessor::setTripKey (const juce::String& key)           { settings->setTripKey (key); }
const juce::String& VeltAudioProcessor::getTripKey() const              { return settings->getTripKey(); }
const juce::String& VeltAudioProcessor::getTripKeyHash() const          { return settings->getTripKeyHash(); }
void VeltAudioProcessor::setSaveStatusOnIcloud (bool on)                { settings->setSaveStatusOnIcloud (on); }
bool VeltAudioProcessor::getSaveStatusOnIcloud() const                  { return settings->getSaveStatusOnIcloud(); }
void VeltAudioProcessor::setLanguage (const juce::String& lang, bool store) { settings->setLanguage (lang, store); }
const juce::String& VeltAudioProcessor::getLanguage() const             { return settings->getLanguage(); }
juce::String VeltAudioProcessor::getControllerName (int index) const    { return ::getControllerName (index); }
