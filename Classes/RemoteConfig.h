// RemoteConfig: the client of the remote configuration service. At every start the logo
// scene asks it for the switches of a named model and for the server's clock; it builds the
// signed request (the address, the application id and the model name, signed with the shared
// secret), hands it to the engine's HTTP client and, later, the answer to its caller on the
// game thread. The three settings come from the launcher at start-up; the secret never
// reaches a log line.
//
// The answer is outside data: parseModelConf reads it strictly (a size limit, JSON that must
// be an object with "ret" 1000, switches and a clock kept only when they have a sane form) so
// that a broken or hostile service cannot change anything but what a good answer would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Ref.h"

namespace eng {
class HttpResponse;
class Node;
}  // namespace eng

class RemoteConfig : public eng::Ref {
  public:
    static constexpr const char* kPath = "/serviceconf/getModelConf/";
    static constexpr int kSuccess = 1000;
    // Answers longer than this are not read at all: a switch list is a few hundred bytes.
    static constexpr std::size_t kMaxAnswerBytes = 64 * 1024;
    // Switch names longer than this are dropped (they are only ever logged).
    static constexpr std::size_t kMaxNameBytes = 128;
    // The request gives up after this long, so a dead service costs nothing but a log line.
    static constexpr double kTimeoutSeconds = 10.0;

    struct Switch {
        std::string name;
        bool on = false;
    };
    // What a good answer says. A missing "data" is no switches; a missing, zero or
    // implausible "timestamp" is 0 (no clock).
    struct ModelConf {
        std::vector<Switch> switches;
        int64_t timestamp = 0;
    };

    using ConfCallback = std::function<void(eng::Node* target, eng::HttpResponse* response)>;

    static RemoteConfig* getInstance();
    static void destroyInstance();

    void setupServiceAddress(const std::string& address) { address_ = address; }
    void setupSecretKey(const std::string& secret) { secret_ = secret; }
    void setupAppID(const std::string& appId) { appId_ = appId; }
    const std::string& serviceAddress() const { return address_; }
    const std::string& appID() const { return appId_; }

    // The address of a model's switches, and the request body that signs it.
    std::string modelConfUrl(const std::string& modelName) const;
    std::string signatureOf(const std::string& url) const;

    // Sends the signed POST; `callback(target, response)` runs on the game thread when the
    // answer (or the failure) is in. The target is retained until then.
    void getModelConf(const std::string& modelName, eng::Node* target, ConfCallback callback);
    template <class T>
    void getModelConf(const std::string& modelName, T* target,
                      void (T::*callback)(eng::Node*, eng::HttpResponse*)) {
        getModelConf(modelName, target, [target, callback](eng::Node* node, eng::HttpResponse* r) {
            (target->*callback)(node, r);
        });
    }

    // Reads an answer body. Nothing when it is too long, not JSON, not an object, or its
    // "ret" is missing or other than 1000.
    static std::optional<ModelConf> parseModelConf(std::string_view body);

    // Seconds since 1970-01-01 UTC as the calendar date "YYYYMMDD" in UTC.
    static std::string utcDateOf(int64_t secondsSinceEpoch);

  private:
    RemoteConfig() = default;
    std::string address_;
    std::string appId_;
    std::string secret_;
};
