// CurlFunctions: the functions of libcurl the HTTP client calls, as one table. On the desktop
// libcurl is opened by the client's worker when it performs its first request
// (engine/SharedLibrary.h), so a run that sends none never loads libcurl and the TLS, name
// and authentication libraries it pulls in, and the first frame never waits for them. Where
// the build links libcurl (the phone) the table holds the linked functions; the browser has
// no libcurl (its requests are the browser's fetch).
#pragma once

#include <curl/curl.h>

#include <string>

namespace eng {

// curl_<name> for each name.
// clang-format off
#define VEG_CURL_FUNCTIONS(X)                                                     \
    X(global_init) X(easy_init) X(easy_setopt) X(easy_perform) X(easy_getinfo)    \
    X(easy_cleanup) X(easy_strerror) X(slist_append) X(slist_free_all)
// clang-format on

struct CurlFunctions {
#define VEG_CURL_POINTER(name) decltype(&::curl_##name) name = nullptr;
    VEG_CURL_FUNCTIONS(VEG_CURL_POINTER)
#undef VEG_CURL_POINTER

    // Debian's (and most desktops') name of libcurl 7 and 8.
    static constexpr const char* kLibrary = "libcurl.so.4";
    // The table, opening `library` (and starting libcurl) on the first call for it; null (and
    // one log line, the first time) when it cannot be opened: requests then fail at once and
    // the game plays offline. Any thread.
    static const CurlFunctions* get(const std::string& library = kLibrary);
};

}  // namespace eng
