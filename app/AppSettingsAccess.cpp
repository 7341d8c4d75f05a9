#include "app/AppSettingsAccess.h"

#include "app/VeltStandAloneApp.h"

bool isStandaloneHost()
{
    return juce::StandalonePluginHolder::getInstance() != nullptr;
}

juce::PropertiesFile* getAppProperties()
{
    if (! isStandaloneHost())
        return nullptr;

    if (auto* app = dynamic_cast<juce::VeltStandAloneApp*> (juce::JUCEApplicationBase::getInstance()))
        return app->getApplicationSettings().getUserSettings();

    return nullptr;
}

bool getAppPropertyBool (const juce::String& key)
{
    if (auto* settings = getAppProperties())
        return settings->getBoolValue (key, true);

    return true;
}

void setAppProperty (const juce::String& key, const juce::var& value)
{
    if (auto* settings = getAppProperties())
    {
        settings->setValue (key, value);
        const juce::ScopedLock lock (settings->getLock());
        settings->saveIfNeeded();
    }
}
