// The HTTP client's browser transport: each request becomes one emscripten_fetch, which the
// browser performs on its own and answers through callbacks on the game thread's event loop
// (the game loop yields to it every frame). An answer is settled like libcurl's and queued for
// dispatchResponses(), so the game sees no difference. No thread is needed.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/HttpClient.h"
#include "engine/HttpRequest.h"
#include "engine/HttpResponse.h"

namespace {
// node (where the engine's tests run) has no XMLHttpRequest, which emscripten_fetch uses.
EM_JS(int, vegCanFetch, (), { return typeof XMLHttpRequest != 'undefined' ? 1 : 0; });
}  // namespace

namespace eng {

struct HttpFetch {
    static void done(emscripten_fetch_t* fetch) {
        auto* client = static_cast<HttpClient*>(fetch->userData);
        auto& list = client->fetches_;
        // The entry without a handle is the one being started (answered inside the call).
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& entry) {
            return entry.first == fetch || !entry.first;
        });
        // Not listed: the client is closing it and drops the response itself.
        if (it == list.end()) return;
        HttpResponse* response = it->second;
        list.erase(it);

        HttpResponse::Transfer transfer;
        // A browser reports a refused, failed or timed-out exchange as status 0 (and an
        // aborted one as 65535); only a real status means an answer arrived.
        const bool answered = fetch->status > 0 && fetch->status < 600;
        transfer.completed = answered;
        transfer.code = answered ? fetch->status : 0;
        if (fetch->numBytes > HttpResponse::kMaxBody)
            transfer.tooLarge = true;
        else if (fetch->data && fetch->numBytes > 0)
            transfer.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
        if (!answered)
            transfer.error = fetch->statusText[0] ? fetch->statusText : "the exchange failed";
        response->settle(std::move(transfer));
        {
            std::lock_guard<std::mutex> lock(client->mutex_);
            client->done_.push_back(response);
        }
        emscripten_fetch_close(fetch);
    }
};

void HttpClient::startFetch(HttpResponse* response) {
    const HttpRequest& request = *response->getHttpRequest();
    if (!vegCanFetch()) {
        HttpResponse::Transfer transfer;
        transfer.error = "this environment cannot send HTTP requests";
        response->settle(std::move(transfer));
        std::lock_guard<std::mutex> lock(mutex_);
        done_.push_back(response);
        return;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod,
                request.getRequestType() == HttpRequest::Type::POST ? "POST" : "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.onsuccess = HttpFetch::done;
    attr.onerror = HttpFetch::done;
    attr.userData = this;
    double total = request.getTimeout() > 0 ? request.getTimeout() : readTimeout_;
    attr.timeoutMSecs = static_cast<unsigned long>(std::max(total, 0.001) * 1000.0);

    // "Name: value" lines become the name, value, ..., null list the browser takes; both are
    // read before emscripten_fetch returns.
    std::vector<std::string> parts;
    for (const std::string& h : request.getHeaders()) {
        const std::size_t colon = h.find(':');
        if (colon == std::string::npos) continue;
        std::size_t value = h.find_first_not_of(' ', colon + 1);
        parts.push_back(h.substr(0, colon));
        parts.push_back(value == std::string::npos ? "" : h.substr(value));
    }
    std::vector<const char*> headers;
    for (const std::string& p : parts) headers.push_back(p.c_str());
    headers.push_back(nullptr);
    if (!parts.empty()) attr.requestHeaders = headers.data();
    if (request.getRequestType() == HttpRequest::Type::POST) {
        attr.requestData = request.getRequestData().data();
        attr.requestDataSize = request.getRequestData().size();
    }

    // Listed before the call: a fetch that fails at once answers inside emscripten_fetch.
    fetches_.emplace_back(nullptr, response);
    const std::size_t slot = fetches_.size() - 1;
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, request.getUrl().c_str());
    if (slot < fetches_.size() && fetches_[slot].second == response && !fetches_[slot].first)
        fetches_[slot].first = fetch;
}

void HttpClient::closeFetches() {
    std::vector<std::pair<void*, HttpResponse*>> open;
    open.swap(fetches_);
    for (auto& [fetch, response] : open) {
        emscripten_fetch_close(static_cast<emscripten_fetch_t*>(fetch));
        response->release();
    }
}

}  // namespace eng

#endif
