#include "orvojuce/net/ServiceConfiguration.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstdlib>

using orvojuce::ServiceConfiguration;

namespace
{
const char* const propertyFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="communityApiBase" val="https://community.example.org/v1"/>
  <VALUE name="communityApiToken" val="demo-stub-value"/>
</PROPERTIES>
)";
}

TEST (ServiceConfiguration, ReadsThePropertyFileBesideTheApplicationSettings)
{
    const velt::test::TemporaryHome home;
    EXPECT_EQ (ServiceConfiguration::getFile(), home.getFolder().getChildFile (".VELT3/VELT3Services.settings"));
    EXPECT_TRUE (ServiceConfiguration::load().getAllProperties().size() == 0);

    ServiceConfiguration::getFile().create();
    ServiceConfiguration::getFile().replaceWithText (propertyFile);
    const auto values = ServiceConfiguration::load();
    EXPECT_EQ (values.getValue ("communityApiBase"), "https://community.example.org/v1");
    EXPECT_EQ (values.getValue ("communityApiToken"), "demo-stub-value");
    EXPECT_EQ (values.getValue ("CommunityApiToken"), "");

    ServiceConfiguration::getFile().replaceWithText (juce::String ("<!DOCTYPE x [<!ENTITY e SYSTEM \"/etc/passwd\">]>\n") + propertyFile);
    EXPECT_EQ (ServiceConfiguration::load().getAllProperties().size(), 0);
}

TEST (ServiceConfiguration, TheEnvironmentCanNameAnotherFile)
{
    const velt::test::TemporaryHome home;
    const auto other = home.getFolder().getChildFile ("elsewhere.settings");
    other.replaceWithText (propertyFile);

    ::setenv ("VELT3_SERVICES_FILE", other.getFullPathName().toRawUTF8(), 1);
    EXPECT_EQ (ServiceConfiguration::getFile(), other);
    EXPECT_EQ (ServiceConfiguration::load().getValue ("communityApiToken"), "demo-stub-value");
    ::unsetenv ("VELT3_SERVICES_FILE");
}
