// The answer to one HTTP request.
#include "engine/HttpResponse.h"

#include <utility>

namespace eng {

HttpResponse::HttpResponse(HttpRequest* request) : request_(request) {
    if (request_) request_->retain();
}

HttpResponse::~HttpResponse() {
    if (request_) request_->release();
}

void HttpResponse::setResult(bool succeeded, long code, std::string body, std::string error) {
    succeeded_ = succeeded;
    code_ = code;
    body_ = std::move(body);
    error_ = std::move(error);
}

void HttpResponse::settle(Transfer t) {
    if (t.tooLarge)
        setResult(false, t.code, "", "the answer is larger than the client accepts");
    else if (!t.completed)
        setResult(false, t.code, std::move(t.body), t.error.empty() ? "no answer" : t.error);
    else if (t.code < 200 || t.code > 299)
        setResult(false, t.code, std::move(t.body), "HTTP status " + std::to_string(t.code));
    else
        setResult(true, t.code, std::move(t.body), "");
}

}  // namespace eng
