// CurlFunctions: the table filled from the library opened on first use, or from the linked
// functions where the build links libcurl (VEG_LINKED_LIBRARIES). libcurl's global state is
// started once, when the table is filled, on whichever thread asks first (the client's
// worker), before any transfer.
#ifndef __EMSCRIPTEN__
#include "CurlFunctions.h"

#include "engine/SharedLibrary.h"

namespace eng {

namespace {
#if VEG_LINKED_LIBRARIES
CurlFunctions linkedFunctions() {
    CurlFunctions f;
#define VEG_CURL_LINKED(name) f.name = &::curl_##name;
    VEG_CURL_FUNCTIONS(VEG_CURL_LINKED)
#undef VEG_CURL_LINKED
    f.global_init(CURL_GLOBAL_DEFAULT);
    return f;
}
#else
bool findFunctions(CurlFunctions& f, SharedLibrary& lib) {
#define VEG_CURL_FIND(name) &&lib.find(f.name, "curl_" #name)
    if (!(true VEG_CURL_FUNCTIONS(VEG_CURL_FIND))) return false;
#undef VEG_CURL_FIND
    f.global_init(CURL_GLOBAL_DEFAULT);
    return true;
}
#endif
}  // namespace

const CurlFunctions* CurlFunctions::get(const std::string& library) {
#if VEG_LINKED_LIBRARIES
    (void)library;
    static const CurlFunctions linked = linkedFunctions();
    return &linked;
#else
    return SharedLibrary::table<CurlFunctions>(library, "HttpClient", "playing offline",
                                               findFunctions);
#endif
}

}  // namespace eng
#endif
