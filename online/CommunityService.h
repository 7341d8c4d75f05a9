#pragma once

#include "orvojuce/net/HttpClient.h"

#include <juce_core/juce_core.h>

/** The requests of the community patch exchange: the list, a patch file, a delete and an
    upload, each built exactly as the service expects and sent through an HttpClient the
    caller owns (so that the caller can cancel it).

    The addresses and the list token come from the service configuration
    (orvojuce::ServiceConfiguration): "communityApiBase" (no trailing "/"; the paths "/patches",
    "/delete/<uuid>" and "/upload" follow it), "communityApiToken" (sent only with the list
    request, never logged) and "patchFileBase" (ending in "/", the patch files' host). A
    missing or refused base (see orvojuce::EndpointGuard) makes every request that needs it
    fail as if there were no connection, with nothing sent.
*/
class CommunityService
{
public:
    struct Configuration
    {
        juce::String communityApiBase, communityApiToken, patchFileBase;
    };

    explicit CommunityService (Configuration configuration);

    /** Reads the service configuration file afresh. */
    static CommunityService fromConfiguration();

    /** GET /patches with the JSON content type and the bearer token. The body whatever the
        status (the caller's JSON check rejects error pages); empty on any failure. */
    juce::String fetchPatchList (orvojuce::HttpClient& client) const;

    struct Download
    {
        bool downloaded = false;
        juce::String text;      // the body read as UTF-8, when downloaded
        juce::String message;   // the listeners' failure message otherwise
    };

    /** GET of patchFileBase + storagePath. A path that could leave the file host's folder or
        name another host ("..", "?", "#", an escaped dot, a scheme, "@", "//", blanks) is
        refused unsent; an answer without a 2xx status is a failure, never a patch. */
    Download downloadPatch (orvojuce::HttpClient& client, const juce::String& storagePath) const;

    struct Outcome
    {
        bool succeeded = false;
        juce::String title;     // uploads only
        juce::String message;
    };

    /** DELETE /delete/<escaped uuid> with {"tripKey": "<key>"}. Success needs a 2xx answer
        whose body is not an object with an "error" member. */
    Outcome deletePatch (orvojuce::HttpClient& client, const juce::String& uuid, const juce::String& tripKey) const;

    struct Upload
    {
        juce::String uuid;          // 32 lower-case hex digits, used as file-uuid and in file-name
        juce::String programName, authorName, tripKey, comment, patchMD5;
        juce::String xmlText;       // the body, sent as its UTF-8 bytes
    };

    /** POST /upload with the eight header fields of the service in their order. Failures carry
        the title and text to show ("Upload Error" and the service's or our reason). */
    Outcome uploadPatch (orvojuce::HttpClient& client, const Upload& upload) const;

    /** The UTF-8 bytes of text with every byte other than an ASCII letter, digit or one of
        _ - . ~ ( ) written as %XX (upper-case hex). */
    static juce::String escapeFieldText (const juce::String& text);

    /** text as the inside of a JSON string: quotation marks, backslashes and control
        characters escaped, everything else as it is. */
    static juce::String escapeJsonText (const juce::String& text);

private:
    static juce::MemoryBlock utf8 (const juce::String& text);

    Configuration configuration;
};
