// HttpResponse: what came back for one request: the status code, the body, and on failure
// a readable error text. Succeeded means the exchange completed with a 2xx status.
#pragma once

#include <string>

#include "engine/HttpRequest.h"
#include "engine/Ref.h"

namespace eng {

class HttpResponse : public Ref {
  public:
    // Retains the request for the response's lifetime.
    explicit HttpResponse(HttpRequest* request);
    ~HttpResponse() override;

    HttpRequest* getHttpRequest() const { return request_; }
    bool isSucceed() const { return succeeded_; }
    // The HTTP status; 0 when no answer arrived (refused, timed out, bad address).
    long getResponseCode() const { return code_; }
    const std::string& getResponseData() const { return body_; }
    const std::string& getErrorBuffer() const { return error_; }

    // Filled by the client's worker before the response is handed to the game thread.
    void setResult(bool succeeded, long code, std::string body, std::string error);

  private:
    HttpRequest* request_;
    bool succeeded_ = false;
    long code_ = 0;
    std::string body_;
    std::string error_;
};

}  // namespace eng
