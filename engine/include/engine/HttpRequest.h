// HttpRequest: one HTTP request as the game describes it (address, method, body, headers,
// a tag and the completion to run with the answer). Reference counted: the HTTP client keeps
// the request alive from send() until its completion has run on the game thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"

namespace eng {

class HttpResponse;

class HttpRequest : public Ref {
  public:
    enum class Type { GET, POST };
    // Runs on the game thread with the answer (or the failure).
    using Callback = std::function<void(HttpResponse*)>;

    HttpRequest() = default;
    // An autoreleased request (kept by whoever retains it, the client once sent).
    static HttpRequest* create();
    bool init() { return true; }

    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }
    void setRequestType(Type type) { type_ = type; }
    Type getRequestType() const { return type_; }
    void setRequestData(const char* data, size_t length) { body_.assign(data, length); }
    void setRequestData(const std::string& body) { body_ = body; }
    const std::string& getRequestData() const { return body_; }
    // Whole header lines, e.g. "Content-Type: text/plain".
    void setHeaders(const std::vector<std::string>& headers) { headers_ = headers; }
    const std::vector<std::string>& getHeaders() const { return headers_; }
    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& getTag() const { return tag_; }
    void setResponseCallback(Callback callback) { callback_ = std::move(callback); }
    const Callback& getResponseCallback() const { return callback_; }
    // Whole-request limit in seconds; 0 uses the client's timeouts.
    void setTimeout(double seconds) { timeout_ = seconds; }
    double getTimeout() const { return timeout_; }

    // The address fit for a log line: no user info, no query, no fragment (they may carry
    // keys or personal data). Only the verbose log shows it.
    std::string getUrlForLog() const;
    // The address as the log may show it, when the path itself holds what must not be
    // logged (an application id); the rules above still apply to it.
    void setUrlForLog(const std::string& url) { logUrl_ = url; }

  private:
    std::string url_;
    std::string logUrl_;
    Type type_ = Type::GET;
    std::string body_;
    std::vector<std::string> headers_;
    std::string tag_;
    Callback callback_;
    double timeout_ = 0;
};

}  // namespace eng
