// The answer to one HTTP request.
#include "engine/HttpResponse.h"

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

}  // namespace eng
