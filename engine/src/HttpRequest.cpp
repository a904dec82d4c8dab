// One HTTP request's description; the client performs it.
#include "engine/HttpRequest.h"

namespace eng {

HttpRequest* HttpRequest::create() {
    return createAutoreleased<HttpRequest>();
}

std::string HttpRequest::getUrlForLog() const {
    std::string url = url_.substr(0, url_.find_first_of("?#"));
    // "scheme://user:password@host/..." -> "scheme://host/..."
    size_t start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    size_t hostEnd = url.find('/', start);
    size_t at = url.rfind('@', hostEnd == std::string::npos ? url.size() : hostEnd);
    if (at != std::string::npos && at >= start) url.erase(start, at + 1 - start);
    return url;
}

}  // namespace eng
