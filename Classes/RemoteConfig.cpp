// RemoteConfig: the signed configuration request and the strict reading of its answer (see
// the header).
#include "RemoteConfig.h"

#include <cjson/cJSON.h>

#include <cmath>
#include <cstdio>

#include "Crypto.h"
#include "engine/HttpClient.h"
#include "engine/HttpRequest.h"
#include "engine/HttpResponse.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace {

// Asks a remote service for a model's switches and clock, and reads the answer. getModelConf
// builds the URL from the stored settings, signs that same URL and sends it, so the setup calls
// must come first. The callback gets the raw response; its body is read by a separate call to
// parseModelConf, whose timestamp utcDateOf can turn into a date. Those two static readers touch
// no shared state, while the settings live in the instance gInstance points to.
RemoteConfig* gInstance = nullptr;

// 9999-12-31T23:59:59Z: a later clock is not a clock.
constexpr double kLatestTimestamp = 253402300799.0;

// Owns a parsed document.
struct Json {
    cJSON* root;
    ~Json() { cJSON_Delete(root); }
};

}  // namespace

RemoteConfig* RemoteConfig::getInstance() {
    if (!gInstance) gInstance = new RemoteConfig();
    return gInstance;
}

void RemoteConfig::destroyInstance() {
    if (gInstance) gInstance->release();
    gInstance = nullptr;
}

std::string RemoteConfig::modelConfUrl(const std::string& modelName) const {
    return address_ + kPath + appId_ + "/" + modelName;
}

std::string RemoteConfig::signatureOf(const std::string& url) const {
    // The secret follows the URL directly, with no separator, and only the digest is returned.
    const std::string signedText = url + secret_;
    return Crypto::md5(signedText.data(), signedText.size());
}

void RemoteConfig::getModelConf(const std::string& modelName, eng::Node* target,
                                ConfCallback callback) {
    eng::HttpRequest* request = eng::HttpRequest::create();
    const std::string url = modelConfUrl(modelName);
    request->setUrl(url);
    request->setUrlForLog(address_ + kPath + "<app id>/" + modelName);
    request->setRequestType(eng::HttpRequest::Type::POST);
    request->setRequestData("sign=" + signatureOf(url));
    request->setTag("getModelConf");
    request->setTimeout(kTimeoutSeconds);
    // The target stays alive until its answer has been handed over, even when its scene has
    // gone meanwhile.
    eng::RefPtr<eng::Node> keep(target);
    request->setResponseCallback([keep, callback](eng::HttpResponse* response) {
        if (callback) callback(keep.get(), response);
    });
    eng::HttpClient::getInstance()->send(request);
}

std::optional<RemoteConfig::ModelConf> RemoteConfig::parseModelConf(std::string_view body) {
    if (body.size() > kMaxAnswerBytes) {
        ENG_LOG("RemoteConfig: an answer of %zu bytes is too long; ignored", body.size());
        return std::nullopt;
    }
    // The view need not end in a zero byte, so its length is passed. The guard frees the tree on
    // each return below; cJSON_Delete accepts the null left by a failed parse.
    Json json{cJSON_ParseWithLength(body.data(), body.size())};
    if (!json.root || !cJSON_IsObject(json.root)) return std::nullopt;

    const cJSON* ret = cJSON_GetObjectItemCaseSensitive(json.root, "ret");
    // A missing "ret" is a null item, which cJSON_IsNumber refuses; the text "1000" is refused
    // too.
    if (!cJSON_IsNumber(ret) || ret->valuedouble != kSuccess) return std::nullopt;

    ModelConf conf;
    const cJSON* data = cJSON_GetObjectItemCaseSensitive(json.root, "data");
    if (cJSON_IsArray(data)) {
        const cJSON* entry = nullptr;
        cJSON_ArrayForEach(entry, data) {
            const cJSON* name = cJSON_GetObjectItemCaseSensitive(entry, "name");
            if (!cJSON_IsString(name) || !name->valuestring) continue;
            const std::string_view text(name->valuestring);
            if (text.empty() || text.size() > kMaxNameBytes) continue;
            const cJSON* status = cJSON_GetObjectItemCaseSensitive(entry, "status");
            // Only the exact text "On" counts: "on", true or a missing status keep the entry with
            // on = false.
            const bool on = cJSON_IsString(status) && status->valuestring &&
                            std::string_view(status->valuestring) == "On";
            conf.switches.push_back({std::string(text), on});
        }
    }

    const cJSON* stamp = cJSON_GetObjectItemCaseSensitive(json.root, "timestamp");
    // Checked before the cast, because converting an out-of-range double to int64_t is undefined.
    // The fraction is cut off, so 1.9 becomes 1; a refused stamp stays 0 and the switches are
    // kept.
    if (cJSON_IsNumber(stamp) && std::isfinite(stamp->valuedouble) && stamp->valuedouble >= 1.0 &&
        stamp->valuedouble <= kLatestTimestamp) {
        conf.timestamp = static_cast<int64_t>(stamp->valuedouble);
    }
    return conf;
}

std::string RemoteConfig::utcDateOf(int64_t seconds) {
    // Whole days since the epoch (rounded towards the past), then the proleptic Gregorian
    // date of that day number, counted in 400-year eras that start on 1 March.
    int64_t days = seconds / 86400;
    // Division truncates towards zero, so -1 second gives day 0 with remainder -1 and must step
    // back to day -1, 31 December 1969.
    if (seconds % 86400 < 0) --days;
    // Moves day 0 from 1970-01-01 to 0000-03-01, so that a leap day comes last in its year. Day
    // 11016 (2000-02-29) becomes 730484: era 4, dayOfEra 146096, yearOfEra 399, dayOfYear 365.
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Counted from March, five months span 153 days: dayOfYear 365 gives 1827 / 153 = 11, which is
    // February, and the day is 365 - 337 + 1 = 29.
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    // January and February end the shifted year but belong to the next calendar year: 399 + 1600 +
    // 1 = 2000.
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    char text[32] = {};
    std::snprintf(text, sizeof text, "%04lld%02d%02d", static_cast<long long>(year), month, day);
    return text;
}
