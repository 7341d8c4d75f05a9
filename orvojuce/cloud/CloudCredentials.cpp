#include "orvojuce/cloud/CloudCredentials.h"

#include "orvojuce/net/ServiceConfiguration.h"

namespace orvojuce
{

CloudCredentials CloudCredentials::fromProperties (const juce::PropertySet& properties)
{
    CloudCredentials credentials;
    credentials.googleClientId = properties.getValue ("googleClientId").trim();
    credentials.googleClientSecret = properties.getValue ("googleClientSecret").trim();
    credentials.oneDriveClientId = properties.getValue ("oneDriveClientId").trim();
    credentials.oneDriveClientSecret = properties.getValue ("oneDriveClientSecret").trim();
    return credentials;
}

CloudCredentials CloudCredentials::load()
{
    return fromProperties (ServiceConfiguration::load());
}

}
