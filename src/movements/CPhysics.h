#pragma once
// The contract between the runtime and a physics engine, should one be provided: the engine's
// operations, the per-object movement base and the physics movement. No engine exists in the
// player, so nothing implements these; the run's lookups answer none and every caller skips the
// physics work. The engine is reached through these abstract classes only, never through a
// table of functions, and never loaded by a name from the application file.

#include <cstdint>

class CObject;
class CRunMBase;

// A physics body of the engine, opaque to the runtime.
class CPhysicsBody;

// The engine of a frame.
class IPhysicsEngine {
  public:
    virtual ~IPhysicsEngine() = default;
    // Once per frame, when the bodies are created.
    virtual void start() = 0;
    // A shot's body (type 9), or null; speed and friction in the engine's units.
    virtual CPhysicsBody* createBulletBody(CRunMBase* base, CObject* shot, int32_t type,
                                           float angle, float speed, float friction) = 0;
    virtual void getBodyPosition(CPhysicsBody* body, int32_t& x, int32_t& y, float& angle) = 0;
    virtual void destroyBody(CPhysicsBody* body) = 0;
    // The body of an obstacle (1) or platform (2) backdrop pasted at run time.
    virtual CPhysicsBody* addBackdrop(int32_t x, int32_t y, int16_t image, int32_t obstacle) = 0;
    uint32_t identifier = 0;
};

// The physics movement of an object.
class CRunMvtPhysics {
  public:
    // The angle a physics movement answers when it keeps none (the object's own angle applies).
    static constexpr float NO_ANGLE = 123456792.0f;
    virtual ~CRunMvtPhysics() = default;
    virtual void CreateBody(CObject* object) = 0;
    CRunMBase* m_base = nullptr;  // not owned
};

// The per-object movement base: what the runtime reads of a physics object.
class CRunMBase {
  public:
    CRunMBase(IPhysicsEngine* engine, CObject* object, int32_t type)
        : m_identifier(engine ? engine->identifier : 0),
          m_engine(engine),
          m_object(object),
          m_type(type) {}
    uint32_t m_identifier;
    IPhysicsEngine* m_engine;              // not owned
    CObject* m_object;                     // not owned
    CPhysicsBody* m_body = nullptr;        // the engine's
    float m_currentAngle = 0;              // degrees
    int32_t m_type;                        // 9 for a shot
    CRunMvtPhysics* m_movement = nullptr;  // not owned
};
