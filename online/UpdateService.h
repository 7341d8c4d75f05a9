#pragma once

#include "orvojuce/net/HttpClient.h"

#include <juce_core/juce_core.h>

/** What the update service says about the latest release. */
struct UpdateReleaseInfo
{
    juce::String version, productPageUrl, downloadPageUrl;
};

/** The update service: which one to ask, the one request, and the version comparison.

    From the service configuration (orvojuce::ServiceConfiguration): "releaseChannel" ("dev",
    the shipped setting when none is given, picks "updateApiBaseDev"; "beta" picks
    "updateApiBaseBeta"; anything else "updateApiBase") and "productCode" (the product's name
    at the service, "VELT3" when none is given). A base that is missing or refused by
    orvojuce::EndpointGuard makes the check end silently.
*/
struct UpdateService
{
    struct Configuration
    {
        juce::String releaseChannel, updateApiBaseDev, updateApiBaseBeta, updateApiBase, productCode;

        /** The base address of the configured channel. */
        juce::String selectBase() const;
    };

    static Configuration loadConfiguration();

    /** The application's version text, as the application reports it. */
    static juce::String getInstalledVersion();

    /** GET <base without trailing "/">/products/<productCode>/release. True when a 2xx JSON
        object named a version under "latest" > "windows" > "version"; the page addresses are
        taken trimmed, the text "null" counting as none. */
    static bool fetchLatestRelease (orvojuce::HttpClient& client, const juce::String& baseUrl,
                                    const juce::String& productCode, UpdateReleaseInfo& info);

    /** True when latest is a later version than installed: both split at every ".", each
        part read as C's atoi reads it (no digits: 0), a missing part counting as 0, and the
        first differing part decides. */
    static bool isNewerVersion (const juce::String& installed, const juce::String& latest);
};
