#pragma once
// A movement whose behaviour lives in a module object that it hosts and forwards to (movement
// type 14). No module exists in the player: the holder never makes one, and a type-14
// definition runs as a static movement. This is the contract a module would plug into.

#include <memory>

#include "movements/CMove.h"

class CFile;
class CRun;

// The base of movement modules; every operation does nothing and answers 0 by default.
class CRunMvtExtension {
  public:
    virtual ~CRunMvtExtension() = default;
    virtual void initialize(CFile& data) {}
    virtual void kill() {}
    // True when the object moved.
    virtual bool move() { return false; }
    virtual void setPosition(int32_t x, int32_t y) {}
    virtual void setXPosition(int32_t x) {}
    virtual void setYPosition(int32_t y) {}
    // own: the call answers the object's own collision.
    virtual void stop(bool own) {}
    virtual void bounce(bool own) {}
    virtual void reverse() {}
    virtual void start() {}
    virtual void setSpeed(int32_t speed) {}
    virtual void setMaxSpeed(int32_t speed) {}
    virtual void setDir(int32_t dir) {}
    virtual void setAcc(int32_t acc) {}
    virtual void setDec(int32_t dec) {}
    virtual void setRotSpeed(int32_t speed) {}
    virtual void set8Dirs(int32_t dirs) {}
    virtual void setGravity(int32_t gravity) {}
    virtual int32_t extension(int32_t function, int32_t param) { return 0; }
    // The answer of an action or expression code (number << 8).
    virtual double actionEntry(int32_t code) { return 0; }
    virtual int32_t getSpeed() { return 0; }
    virtual int32_t getAcceleration() { return 0; }
    virtual int32_t getDeceleration() { return 0; }
    virtual int32_t getGravity() { return 0; }
    virtual int32_t getDir();

    CObject* ho = nullptr;  // not owned
    CRun* rh = nullptr;     // not owned
};

class CMoveExtension : public CMove {
  public:
    explicit CMoveExtension(std::unique_ptr<CRunMvtExtension> module);
    void initMovement(CObject* ho, const CMoveDef* def) override;
    void kill() override;
    void move() override;
    void stop() override;
    void start() override;
    void bounce() override;
    void reverse() override;
    void setXPosition(int32_t x) override;
    void setYPosition(int32_t y) override;
    void setSpeed(int32_t speed) override;
    void setMaxSpeed(int32_t speed) override;
    void setDir(int32_t dir) override;
    void setAcc(int32_t acc) override;
    void setDec(int32_t dec) override;
    void setRotSpeed(int32_t speed) override;
    void set8Dirs(int32_t dirs) override;
    void setGravity(int32_t gravity) override;
    int32_t getSpeed() override { return movement->getSpeed(); }
    int32_t getDir() override { return movement->getDir(); }
    int32_t getAcc() override { return movement->getAcceleration(); }
    int32_t getDec() override { return movement->getDeceleration(); }
    int32_t getGravity() override { return movement->getGravity(); }
    // The physics actions and expressions: the parameters are kept for the module to read.
    double callMovement(int32_t code, double param);
    double callMovement2(int32_t code, double param1, double param2);

    std::unique_ptr<CRunMvtExtension> movement;  // never null
    double callParam1 = 0, callParam2 = 0;

  private:
    // Whether a stop or bounce now answers the object's own collision.
    bool ownCollision() const;
    void markChanged();
};
