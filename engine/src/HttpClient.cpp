// The HTTP client: one worker thread runs libcurl transfers one after the other; finished
// responses wait in a queue until the game thread collects them in dispatchResponses().
// Reference counts are only ever touched on the game thread: the worker fills responses in
// but never retains or releases anything. In a browser the exchanges are the browser's own
// (HttpClientFetch.cpp) and no thread is started.
#include "engine/HttpClient.h"

#ifdef __ANDROID__
#include <unistd.h>
#endif

#ifndef __EMSCRIPTEN__
#include <SDL.h>

#include "CurlFunctions.h"
#endif

#include <algorithm>

#include "engine/Director.h"
#include "engine/HttpRequest.h"
#include "engine/HttpResponse.h"
#include "engine/Log.h"

namespace eng {

namespace {
HttpClient* gInstance = nullptr;
std::uint64_t gGeneration = 0;

#ifndef __EMSCRIPTEN__
// Returning short makes curl stop with a write error.
size_t appendBody(char* data, size_t size, size_t count, void* out) {
    auto* body = static_cast<std::string*>(out);
    if (body->size() + size * count > HttpResponse::kMaxBody) return 0;
    body->append(data, size * count);
    return size * count;
}

// Lets destroyInstance() cut a slow transfer short instead of waiting for its timeout.
int checkAbort(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

long toMs(double seconds) {
    return static_cast<long>(std::max(seconds, 0.001) * 1000.0);
}
#endif

const char* methodName(HttpRequest::Type type) {
    return type == HttpRequest::Type::POST ? "POST" : "GET";
}
}  // namespace

HttpClient* HttpClient::getInstance() {
    if (!gInstance) gInstance = new HttpClient();
    return gInstance;
}

void HttpClient::destroyInstance() {
    delete gInstance;
    gInstance = nullptr;
}

HttpClient::HttpClient() : generation_(++gGeneration) {
#ifndef __EMSCRIPTEN__
    library_ = CurlFunctions::kLibrary;
#endif
}

HttpClient::~HttpClient() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        abort_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    size_t dropped = toSend_.size() + done_.size() + fetches_.size();
#ifdef __EMSCRIPTEN__
    closeFetches();
#endif
    for (HttpResponse* r : toSend_) r->release();
    for (HttpResponse* r : done_) r->release();
    if (dropped) ENG_LOG("HttpClient: %zu request(s) dropped at shutdown", dropped);
}

void HttpClient::setTimeoutForConnect(double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    connectTimeout_ = seconds;
}

void HttpClient::setTimeoutForRead(double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    readTimeout_ = seconds;
}

void HttpClient::setLibrary(std::string soname) {
    std::lock_guard<std::mutex> lock(mutex_);
    library_ = std::move(soname);
}

void HttpClient::setSendObserver(SendObserver observer) {
    observer_ = std::move(observer);
}

std::size_t HttpClient::pendingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_;
}

std::size_t HttpClient::readyCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return done_.size();
}

void HttpClient::send(HttpRequest* request) {
    if (!request) {
        ENG_LOG("HttpClient: send() without a request");
        return;
    }
    if (observer_) observer_(*request);
    ENG_INFO("HttpClient: %s %s", methodName(request->getRequestType()),
            request->getUrlForLog().c_str());
    auto* response = new HttpResponse(request);
#ifdef __EMSCRIPTEN__
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++pending_;
    }
    startFetch(response);
#else
    {
        std::lock_guard<std::mutex> lock(mutex_);
        toSend_.push_back(response);
        ++pending_;
        if (!worker_.joinable()) worker_ = std::thread([this] { workerLoop(); });
    }
    wake_.notify_one();
#endif
    postPump();
}

// Runs on the game thread once per frame while anything is pending, re-queuing itself.
void HttpClient::postPump() {
    const std::uint64_t generation = generation_;
    Director::getInstance()->performInMainThread([generation] {
        if (!gInstance || gInstance->generation_ != generation) return;
        gInstance->dispatchResponses();
        if (gInstance && gInstance->generation_ == generation && gInstance->pendingCount() > 0)
            gInstance->postPump();
    });
}

#ifndef __EMSCRIPTEN__
void HttpClient::workerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !toSend_.empty(); });
        if (stopping_) {
            // Opening libcurl goes through SDL, which keeps state (its error text) for a
            // thread it did not start until that thread gives it back.
            SDL_TLSCleanup();
            return;
        }
        inFlight_ = toSend_.front();
        toSend_.pop_front();
        lock.unlock();
        perform(inFlight_);
        lock.lock();
        done_.push_back(inFlight_);
        inFlight_ = nullptr;
    }
}

void HttpClient::perform(HttpResponse* response) {
    const HttpRequest& request = *response->getHttpRequest();
    double connectTimeout, totalTimeout;
    std::string library;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        connectTimeout = connectTimeout_;
        totalTimeout = readTimeout_;
        library = library_;
    }
    if (request.getTimeout() > 0) {
        totalTimeout = request.getTimeout();
        connectTimeout = std::min(connectTimeout, totalTimeout);
    }

    // libcurl is opened here, by the first request, off the game thread; without it every
    // request fails at once (said once) and the game goes on offline.
    const CurlFunctions* lib = CurlFunctions::get(library);
    if (!lib) {
        response->setResult(false, 0, "", "no HTTP library");
        return;
    }
    CURL* curl = lib->easy_init();
    if (!curl) {
        response->setResult(false, 0, "", "cannot start a transfer");
        return;
    }
    std::string body;
    curl_slist* headers = nullptr;
    for (const std::string& h : request.getHeaders())
        headers = lib->slist_append(headers, h.c_str());

    lib->easy_setopt(curl, CURLOPT_URL, request.getUrl().c_str());
    lib->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
#ifdef __ANDROID__
    // A phone has no CA bundle file; its trusted certificates are a folder in OpenSSL's
    // hashed form, updatable since Android 14 (the conscrypt module), fixed before.
    static const char* const caFolder = access("/apex/com.android.conscrypt/cacerts", R_OK) == 0
                                            ? "/apex/com.android.conscrypt/cacerts"
                                            : "/system/etc/security/cacerts";
    lib->easy_setopt(curl, CURLOPT_CAPATH, caFolder);
#endif
    lib->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib->easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    lib->easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    lib->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, toMs(connectTimeout));
    lib->easy_setopt(curl, CURLOPT_TIMEOUT_MS, toMs(totalTimeout));
    lib->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkAbort);
    lib->easy_setopt(curl, CURLOPT_XFERINFODATA, &abort_);
    if (headers) lib->easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (request.getRequestType() == HttpRequest::Type::POST) {
        lib->easy_setopt(curl, CURLOPT_POST, 1L);
        lib->easy_setopt(curl, CURLOPT_POSTFIELDSIZE,
                         static_cast<long>(request.getRequestData().size()));
        lib->easy_setopt(curl, CURLOPT_POSTFIELDS, request.getRequestData().data());
    }

    CURLcode rc = lib->easy_perform(curl);
    long code = 0;
    lib->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    lib->slist_free_all(headers);
    lib->easy_cleanup(curl);

    HttpResponse::Transfer transfer;
    transfer.completed = rc == CURLE_OK;
    transfer.code = code;
    transfer.tooLarge = rc == CURLE_WRITE_ERROR;
    transfer.body = std::move(body);
    // curl's own message names the host and port; its code's text names neither, and
    // callers log the error at the default level.
    if (rc != CURLE_OK) transfer.error = lib->easy_strerror(rc);
    response->settle(std::move(transfer));
}
#endif

int HttpClient::dispatchResponses() {
    std::deque<HttpResponse*> ready;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ready.swap(done_);
        pending_ -= ready.size();
    }
    // From here on nothing of the client is touched: a completion may destroy it.
    for (HttpResponse* response : ready) {
        HttpRequest* request = response->getHttpRequest();
        // The address identifies the build's service: at the default level only the tag.
        if (!response->isSucceed()) {
            ENG_LOG("HttpClient: the request \"%s\" failed: %s", request->getTag().c_str(),
                    response->getErrorBuffer().c_str());
            ENG_INFO("HttpClient: %s failed", request->getUrlForLog().c_str());
        }
        // A copy: the completion may replace the request's callback while it runs.
        if (auto callback = request->getResponseCallback()) callback(response);
        response->release();
    }
    return static_cast<int>(ready.size());
}

}  // namespace eng
