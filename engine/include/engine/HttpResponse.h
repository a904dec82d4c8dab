// HttpResponse: what came back for one request: the status code, the body, and on failure
// a readable error text. Succeeded means the exchange completed with a 2xx status.
#pragma once

#include <cstddef>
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

    // How one exchange ended as its transport (libcurl on the desktop and the phone, the
    // browser's fetch) saw it; settle() draws the one result from it, so every transport
    // reports failures alike.
    struct Transfer {
        bool completed = false;  // an answer arrived, whatever its status
        long code = 0;
        std::string body;
        std::string error;  // the transport's reason when no answer arrived
        bool tooLarge = false;
    };
    void settle(Transfer transfer);
    // The game only ever asks for small answers; a server sending without end must not eat
    // the memory.
    static constexpr std::size_t kMaxBody = std::size_t(16) << 20;

  private:
    HttpRequest* request_;
    bool succeeded_ = false;
    long code_ = 0;
    std::string body_;
    std::string error_;
};

}  // namespace eng
