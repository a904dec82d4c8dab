// LoopbackServer: poll-driven accept loop on one thread; each connection is read, answered
// (or held until the client hangs up) and closed before the next is taken, which keeps the
// order of requests the order of answers.
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace vt {

namespace {

const char* reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            // Any other code still gets a phrase, so the status line keeps its usual three parts.
            return "Status";
    }
}

// One send may take only part of the data, so this goes on from where the last one stopped.
// MSG_NOSIGNAL turns a client that has hung up into an error return; without it SIGPIPE could end
// the whole test program. After an error the rest is dropped.
void sendAll(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += std::size_t(n);
    }
}

}  // namespace

LoopbackServer::LoopbackServer() {
    // Until a test sets an answer, requests get a plain 200 with an empty body.
    handler_ = [](const Request&) { return Response{}; };
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listenFd_ < 0) return;
    int one = 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;  // any free port
    socklen_t len = sizeof addr;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 16) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(listenFd_);
        // Makes ok() false and keeps the destructor from closing the descriptor a second time.
        listenFd_ = -1;
        return;
    }
    // The system chose the port at bind, and getsockname put it into addr in network byte order.
    port_ = ntohs(addr.sin_port);
    // Started last, because the thread uses the listening socket and the handler at once.
    thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
    stop_ = true;
    // The thread must be finished before the socket it polls is closed. Its polls are short, but a
    // handler or a delayed answer in progress is waited for.
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) ::close(listenFd_);
}

std::string LoopbackServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackServer::respond(Response response) {
    respondWith([response](const Request&) { return response; });
}

// Applies to requests whose handler has not been picked yet; one already being answered keeps its
// own copy.
void LoopbackServer::respondWith(Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    handler_ = std::move(handler);
}

std::vector<LoopbackServer::Request> LoopbackServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

// The count is a total since the server started, not of new requests. A held request is never
// counted: after one, this times out waiting for 1 while waitForArrivals(1) succeeds.
bool LoopbackServer::waitForRequests(std::size_t count, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return seen_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                          [&] { return answered_ >= count; });
}

bool LoopbackServer::waitForArrivals(std::size_t count, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return seen_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                          [&] { return requests_.size() >= count; });
}

// Occupies the only serving thread, so other clients wait in the listen queue meanwhile. The short
// poll lets stop_ be noticed within about 20 ms, and bytes that still arrive are thrown away.
void LoopbackServer::holdOpen(int fd) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    char buf[4096];
    while (!stop_ && std::chrono::steady_clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        if (::recv(fd, buf, sizeof buf, 0) <= 0) return;  // the client hung up
    }
}

void LoopbackServer::serve() {
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        answer(fd);
        ::close(fd);
    }
}

void LoopbackServer::answer(int fd) {
    std::string data;
    std::size_t headerEnd = std::string::npos, need = 0;
    char buf[4096];
    // Read until the headers and the announced body are in, or the client goes quiet.
    while (!stop_) {
        pollfd p{fd, POLLIN, 0};
        // Two seconds of silence drop the connection: the request is neither recorded nor
        // answered.
        if (::poll(&p, 1, 2000) <= 0) return;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        data.append(buf, std::size_t(n));
        if (headerEnd == std::string::npos) {
            headerEnd = data.find("\r\n\r\n");
            if (headerEnd == std::string::npos) continue;
            // Header names may come in any case, so the search runs on a lower-case copy; the
            // request keeps the text as sent.
            std::string lower = data.substr(0, headerEnd);
            for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
            auto cl = lower.find("content-length:");
            // The 15 is the length of "content-length:", and strtoul skips the space that follows
            // it. Without the header the body counts as empty.
            need = cl == std::string::npos ? 0 : std::strtoul(lower.c_str() + cl + 15, nullptr, 10);
        }
        // The 4 is the blank line's "\r\n\r\n". With headers ending at 60 and a body of 5, reading
        // stops once 69 bytes are in.
        if (data.size() >= headerEnd + 4 + need) break;
    }
    if (headerEnd == std::string::npos) return;
    Request req;
    std::istringstream head(data.substr(0, headerEnd));
    std::string line;
    std::getline(head, line);
    std::istringstream first(line);
    first >> req.method >> req.path;
    while (std::getline(head, line)) {
        // getline cuts at the newline and leaves the carriage return on the line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) req.headers.push_back(line);
    }
    req.body = data.substr(headerEnd + 4, need);

    Handler handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The handler is copied under the lock but called outside it, so it may itself call
        // respond() or requests() without deadlock. The request is recorded first, which lets
        // waitForArrivals see it while the handler still runs.
        handler = handler_;
        requests_.push_back(req);
    }
    seen_.notify_all();
    Response r = handler(req);
    // Returns before the count below, so a held request stays unanswered in the books.
    if (r.hold) return holdOpen(fd);
    if (r.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(r.delayMs));
    std::string out = "HTTP/1.1 " + std::to_string(r.status) + " " + reason(r.status) +
                      "\r\nContent-Type: " + r.contentType +
                      "\r\nContent-Length: " + std::to_string(r.body.size()) +
                      "\r\nConnection: close\r\n\r\n" + r.body;
    sendAll(fd, out);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Raised only after sendAll has returned, so waiters are not woken while the answer is
        // still being sent.
        ++answered_;
    }
    seen_.notify_all();
}

}  // namespace vt
