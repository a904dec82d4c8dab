// ParticleSystem: an emitter loaded from the property lists particle designers write
// (gravity or radial emitters, variances, colours, sizes, spins, blend factors, the texture
// by file name or embedded as base64 of a gzip'd image). It simulates in update(dt) while
// it runs; ParticleSystemQuad draws the particles.
//
// Position types: Free particles stay where they were emitted in the world when the
// emitter moves; Relative ones follow the emitter's parent; Grouped ones follow the emitter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/PlistValue.h"
#include "engine/Renderer.h"

namespace eng {

class Texture2D;

class ParticleSystem : public Node {
  public:
    enum class EmitterMode { Gravity = 0, Radius = 1 };
    enum class PositionType { Free, Relative, Grouped };
    static constexpr float kDurationInfinity = -1.f;
    static constexpr float kStartSizeEqualToEndSize = -1.f;
    static constexpr float kStartRadiusEqualToEndRadius = -1.f;
    // A list asking for more is capped (and logged): outside data must not exhaust memory.
    static constexpr int kMaxParticles = 10000;

    struct Particle {
        Vec2 pos;       // offset from the emission point
        Vec2 startPos;  // emitter reference point when emitted (see position types)
        Color4F color, deltaColor;
        float size = 0.f, deltaSize = 0.f;
        float rotation = 0.f, deltaRotation = 0.f;
        float timeToLive = 0.f;
        // gravity mode
        Vec2 dir;
        float radialAccel = 0.f, tangentialAccel = 0.f;
        // radius mode
        float angle = 0.f, degreesPerSecond = 0.f, radius = 0.f, deltaRadius = 0.f;
    };

    // Loads the list through FileUtils; false and a log line when it is missing or damaged.
    virtual bool initWithFile(const std::string& plist);
    // `dir` is the folder texture file names are relative to ("" for the search path).
    virtual bool initWithDictionary(const PlistValue& dict, const std::string& dir);
    virtual bool initWithTotalParticles(int count);
    ~ParticleSystem() override;

    // --- running ------------------------------------------------------------------------
    void resetSystem();  // starts emitting from scratch
    void stopSystem();   // stops emitting; living particles finish their lives
    bool isActive() const { return active_; }
    bool isFull() const { return int(particles_.size()) >= totalParticles_; }
    int getParticleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    void setAutoRemoveOnFinish(bool v) { autoRemoveOnFinish_ = v; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

    // --- parameters ---------------------------------------------------------------------
    void setTexture(Texture2D* texture);  // retained
    Texture2D* getTexture() const { return texture_; }
    void setBlendFunc(const BlendFunc& f) { blend_ = f; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    void setPositionType(PositionType t) { positionType_ = t; }
    PositionType getPositionType() const { return positionType_; }
    EmitterMode getEmitterMode() const { return mode_; }
    void setEmitterMode(EmitterMode m) { mode_ = m; }
    void setTotalParticles(int n);
    int getTotalParticles() const { return totalParticles_; }
    void setDuration(float d) { duration_ = d; }
    float getDuration() const { return duration_; }
    void setEmissionRate(float r) { emissionRate_ = r; }
    float getEmissionRate() const { return emissionRate_; }
    void setLife(float l, float var = 0.f) {
        life_ = l;
        lifeVar_ = var;
    }
    float getLife() const { return life_; }
    void setAngle(float a, float var = 0.f) {
        angle_ = a;
        angleVar_ = var;
    }
    void setSpeed(float s, float var = 0.f) {
        speed_ = s;
        speedVar_ = var;
    }
    void setGravity(const Vec2& g) { gravity_ = g; }
    const Vec2& getGravity() const { return gravity_; }
    void setStartSize(float s, float var = 0.f) {
        startSize_ = s;
        startSizeVar_ = var;
    }
    void setEndSize(float s, float var = 0.f) {
        endSize_ = s;
        endSizeVar_ = var;
    }
    void setStartColor(const Color4F& c, const Color4F& var = {0, 0, 0, 0}) {
        startColor_ = c;
        startColorVar_ = var;
    }
    void setEndColor(const Color4F& c, const Color4F& var = {0, 0, 0, 0}) {
        endColor_ = c;
        endColorVar_ = var;
    }
    void setSourcePosition(const Vec2& p) { sourcePosition_ = p; }
    void setPosVar(const Vec2& v) { posVar_ = v; }

  protected:
    ParticleSystem() = default;
    bool addParticle();
    void initParticle(Particle& p);
    // The emitter's reference point for new particles, by position type.
    Vec2 referencePoint() const;
    // Where a particle is drawn, in the emitter's own space.
    Vec2 drawPosition(const Particle& p, const Vec2& currentRef) const;
    // Uniform in [0, 1), from the particles' own stream of eng::Random (seeded with the game).
    static float random01();
    static float randomMinus1To1() { return random01() * 2.f - 1.f; }

    std::vector<Particle> particles_;
    Texture2D* texture_ = nullptr;  // retained
    BlendFunc blend_;
    bool active_ = true;
    bool autoRemoveOnFinish_ = false;
    PositionType positionType_ = PositionType::Free;
    EmitterMode mode_ = EmitterMode::Gravity;
    int totalParticles_ = 0;
    float duration_ = kDurationInfinity;
    float elapsed_ = 0.f;
    float emitCounter_ = 0.f;
    float emissionRate_ = 0.f;
    Vec2 sourcePosition_, posVar_;
    float life_ = 1.f, lifeVar_ = 0.f;
    float angle_ = 0.f, angleVar_ = 0.f;
    float startSize_ = 1.f, startSizeVar_ = 0.f, endSize_ = kStartSizeEqualToEndSize,
          endSizeVar_ = 0.f;
    Color4F startColor_, startColorVar_{0, 0, 0, 0}, endColor_, endColorVar_{0, 0, 0, 0};
    float startSpin_ = 0.f, startSpinVar_ = 0.f, endSpin_ = 0.f, endSpinVar_ = 0.f;
    // gravity mode
    Vec2 gravity_;
    float speed_ = 0.f, speedVar_ = 0.f;
    float radialAccel_ = 0.f, radialAccelVar_ = 0.f, tangentialAccel_ = 0.f,
          tangentialAccelVar_ = 0.f;
    // radius mode
    float startRadius_ = 0.f, startRadiusVar_ = 0.f, endRadius_ = kStartRadiusEqualToEndRadius,
          endRadiusVar_ = 0.f, rotatePerSecond_ = 0.f, rotatePerSecondVar_ = 0.f;
};

}  // namespace eng
